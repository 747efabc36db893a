/*
 * Exercises a caching template loader that wraps a file loader and compiles a template again once
 * its files change. Each test writes templates to a temporary directory, loads them by name, then
 * edits files and loads again. Two kinds of evidence are checked: the rendered text, and whether
 * the wrapped loader was asked to compile, seen from its counter or from getting the same template
 * back. The last two tests share the one caching loader between threads that each have their own
 * engine.
 */
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/reloadingloaderdecorator.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtCore/QAtomicInt>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Vorlin;
using namespace std::chrono_literals;
using Files = QMap<QString, QString>;

namespace
{

// A file-system loader that counts the templates it compiles.
class CountingFileLoader : public FileSystemTemplateLoader
{
public:
    Template loadByName(const QString &name, const Engine *engine) const override
    {
        // Counted before the base class runs, so a load that fails counts too. The counter is
        // atomic because several threads can get here, and mutable because the method is const.
        loads.ref();
        return FileSystemTemplateLoader::loadByName(name, engine);
    }

    mutable QAtomicInt loads;
};

void writeFile(const QDir &dir, const QString &name, const QString &text)
{
    QFile file(dir.filePath(name));
    // A failed check returns from this helper only; the calling test runs on, though it is marked
    // as failed.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
    file.write(text.toUtf8());
}

// The engine's output for a page, or its error message.
QString renderOf(const Template &t)
{
    // Errors are looked for twice, since a template can fail to compile or fail while rendering.
    // The template is dereferenced at once, so it must not be null.
    if (t->error())
        return t->errorString();
    Context context;
    const QString output = t->render(&context);
    return t->error() ? t->errorString() : output;
}

} // namespace

class TestReloadingLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reloadsWhatChanged_data();
    void reloadsWhatChanged();
    void looksNoMoreThanOncePerInterval();
    void dependenciesFollowTheParents();
    void nullResultIsNotKept();
    void concurrentLoadsCompileOnce();
    void loadsWhileFilesChange();

private:
    Template load(const QString &name) { return m_engine->loadByName(name); }

    // Members are destroyed in reverse order, so the engine goes first and the directory, which
    // deletes its files, goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<CountingFileLoader> m_files;
    QSharedPointer<ReloadingLoaderDecorator> m_loader;
    std::unique_ptr<Engine> m_engine;
};

// Qt Test calls this before each test function and before each data row, so no kept template,
// count or file carries over.
void TestReloadingLoader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_files = QSharedPointer<CountingFileLoader>::create();
    m_files->setTemplateDirs({m_dir->path()});
    m_loader = QSharedPointer<ReloadingLoaderDecorator>::create(m_files);
    // With a zero interval an edit is expected to show on the very next load, so the tests need no
    // waiting.
    m_loader->setCheckInterval(0ms);
    m_engine = std::make_unique<Engine>();
    m_engine->addTemplateLoader(m_loader);
}

void TestReloadingLoader::reloadsWhatChanged_data()
{
    // The values of each row must follow this column order, and the names must match those fetched
    // in the test.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("recompiled");

    // The page fills block b, the section passes it through and the base puts brackets round it,
    // which gives "[page]".
    const Files chain{{u"page"_qs, u"{% extends \"section\" %}{% block b %}page{% endblock %}"_qs},
                      {u"section"_qs, u"{% extends \"base\" %}"_qs},
                      {u"base"_qs, u"[{% block b %}{% endblock %}]"_qs},
                      {u"other base"_qs, u"<{% block b %}{% endblock %}>"_qs},
                      {u"unused"_qs, u"unused"_qs}};
    QTest::newRow("own file") << chain << u"page"_qs
                              << u"{% extends \"section\" %}{% block b %}edited{% endblock %}"_qs
                              << u"[page]"_qs << u"[edited]"_qs << true;
    // Only the middle file changes, yet the page ends up in a different base: its block now lands
    // between angle brackets, "<page>".
    QTest::newRow("parent") << chain << u"section"_qs << u"{% extends \"other base\" %}"_qs
                            << u"[page]"_qs << u"<page>"_qs << true;
    QTest::newRow("grandparent") << chain << u"base"_qs << u"(({% block b %}{% endblock %}))"_qs
                                 << u"[page]"_qs << u"((page))"_qs << true;
    QTest::newRow("unrelated file") << chain << u"unused"_qs << u"edited, unused"_qs << u"[page]"_qs
                                    << u"[page]"_qs << false;
    // The page is kept; the include loads the part by name while rendering.
    QTest::newRow("included while rendering")
        << Files{{u"page"_qs, u"<{% include \"part\" %}>"_qs}, {u"part"_qs, u"part"_qs}} << u"part"_qs
        << u"edited part"_qs << u"<part>"_qs << u"<edited part>"_qs << false;
    // The parent has no file at first, so the first result is an error. Its later appearance must
    // count as a change to the page.
    QTest::newRow("missing parent appears")
        << Files{{u"page"_qs, u"{% extends \"base\" %}"_qs}} << u"base"_qs << u"base"_qs
        << u"Template not found, base, line 0, page"_qs << u"base"_qs << true;
}

// A template is compiled again when a file it depends on changed, and kept
// when only other files did.
void TestReloadingLoader::reloadsWhatChanged()
{
    QFETCH(Files, files);
    QFETCH(QString, edited);
    QFETCH(QString, newText);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, recompiled);

    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(QDir(m_dir->path()), it.key(), it.value());
    const Template first = load(u"page"_qs);
    QCOMPARE(renderOf(first), before);

    writeFile(QDir(m_dir->path()), edited, newText);
    const Template second = load(u"page"_qs);
    QCOMPARE(renderOf(second), after);
    // Compares the templates themselves, not their output: in the include row the text changes
    // while the template must stay the same.
    QCOMPARE(second != first, recompiled);
}

void TestReloadingLoader::looksNoMoreThanOncePerInterval()
{
    writeFile(QDir(m_dir->path()), u"page"_qs, u"one"_qs);
    m_loader->setCheckInterval(1h);
    const Template first = load(u"page"_qs);
    writeFile(QDir(m_dir->path()), u"page"_qs, u"two, longer"_qs);
    // The edit falls within the hour, so the old template is still expected and the count stays at
    // 1.
    QCOMPARE(load(u"page"_qs), first);
    QCOMPARE(m_files->loads.loadRelaxed(), 1);

    m_loader->setCheckInterval(0ms);
    QCOMPARE(renderOf(load(u"page"_qs)), u"two, longer"_qs);
    QCOMPARE(m_files->loads.loadRelaxed(), 2);
}

void TestReloadingLoader::dependenciesFollowTheParents()
{
    const QDir dir(m_dir->path());
    writeFile(dir, u"page"_qs, u"{% extends \"section\" %}{% include \"part\" %}"_qs);
    writeFile(dir, u"section"_qs, u"{% extends \"base\" %}{% include \"missing\" %}"_qs);
    writeFile(dir, u"base"_qs, u"{% extends \"missing\" %}"_qs);
    writeFile(dir, u"part"_qs, u"part"_qs);
    // A name that was never loaded has an empty list; the load below fills it without any
    // rendering.
    QCOMPARE(m_loader->dependencies(u"page"_qs), QStringList());
    load(u"page"_qs);
    // Includes run only while rendering: they are no dependencies; a parent
    // that is missing is one.
    QCOMPARE(m_loader->dependencies(u"page"_qs), (QStringList{u"section"_qs, u"base"_qs, u"missing"_qs}));
}

void TestReloadingLoader::nullResultIsNotKept()
{
    // The file loader refuses a directory it was asked to load.
    QVERIFY(QDir(m_dir->path()).mkdir(u"page"_qs));
    // Asks the caching loader directly, so the null result is seen as it comes, without an engine
    // in between.
    QVERIFY(!m_loader->loadByName(u"page"_qs, m_engine.get()));
    QVERIFY(m_loader->isEmpty());

    QVERIFY(QDir(m_dir->path()).rmdir(u"page"_qs));
    writeFile(QDir(m_dir->path()), u"page"_qs, u"now a file"_qs);
    QCOMPARE(renderOf(m_loader->loadByName(u"page"_qs, m_engine.get())), u"now a file"_qs);
    QCOMPARE(m_loader->size(), 1);
}

// Threads that ask for the same name at once, each through its own engine,
// get one template compiled once.
void TestReloadingLoader::concurrentLoadsCompileOnce()
{
    const QDir dir(m_dir->path());
    writeFile(dir, u"base"_qs, u"[{% block b %}{% endblock %}]"_qs);
    writeFile(dir, u"page"_qs, u"{% extends \"base\" %}{% block b %}page{% endblock %}"_qs);
    constexpr int threadCount = 8;
    std::vector<std::unique_ptr<Engine>> engines;
    // Sized before the threads start, so each one writes to its own element without a lock and
    // nothing is reallocated.
    std::vector<Template> results(threadCount);
    for (int i = 0; i < threadCount; ++i) {
        engines.push_back(std::make_unique<Engine>());
        engines.back()->addTemplateLoader(m_loader);
    }
    // Standard threads: a thread checker sees their joins, not those of QThread.
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            // Each thread spins until all eight have arrived, so that the loads start as close
            // together as possible.
            while (ready.load() < threadCount) {
            }
            results[i] = engines[i]->loadByName(u"page"_qs);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // One compile for the page and one for its base, where eight separate loads would make 16. The
    // joins above make the results readable here.
    QCOMPARE(m_files->loads.loadRelaxed(), 2);
    for (const Template &t : results)
        QCOMPARE(t, results.front());
    QCOMPARE(renderOf(results.front()), u"[page]"_qs);
}

// Threads keep loading, each through its own engine, while the page and its
// parent are rewritten: every load gets a usable template, and the last one
// the last text.
void TestReloadingLoader::loadsWhileFilesChange()
{
    const QDir dir(m_dir->path());
    writeFile(dir, u"base"_qs, u"[{% block b %}{% endblock %}]"_qs);
    writeFile(dir, u"page"_qs, u"{% extends \"base\" %}{% block b %}0{% endblock %}"_qs);
    constexpr int threadCount = 4;
    std::vector<std::unique_ptr<Engine>> engines;
    for (int i = 0; i < threadCount; ++i) {
        engines.push_back(std::make_unique<Engine>());
        engines.back()->addTemplateLoader(m_loader);
    }
    std::atomic<bool> done{false};
    std::atomic<int> unusable{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            while (!done.load()) {
                const Template t = engines[i]->loadByName(u"page"_qs);
                // Only null or failed templates count. The text is not checked, because a load
                // between the two writes of an edit may pair the new page with the old base, such
                // as "[1]" before "(1)".
                if (!t || t->error())
                    ++unusable;
            }
        });
    }
    for (int edit = 1; edit <= 20; ++edit) {
        // Only "%1" is replaced; the "%" of the template tags is not followed by a digit, so it
        // stays.
        writeFile(dir, u"page"_qs, QStringLiteral("{% extends \"base\" %}{% block b %}%1{% endblock %}").arg(edit));
        writeFile(dir, u"base"_qs, edit % 2 ? u"({% block b %}{% endblock %})"_qs : u"[{% block b %}{% endblock %}]"_qs);
        QThread::msleep(2);
    }
    // Must come before the joins, as the threads loop until they see it.
    done = true;
    for (std::thread &thread : threads)
        thread.join();

    QCOMPARE(unusable.load(), 0);
    // Edit 20 is even, so the last base has square brackets, giving "[20]"; edit 19 would end as
    // "(19)".
    QCOMPARE(renderOf(load(u"page"_qs)), u"[20]"_qs);
}

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestReloadingLoader)
#include "tst_reloadingloader.moc"
