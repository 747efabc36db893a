/*
 * Checks which file a template or media name leads to, and what the loaders do with bad names, bad
 * contents and files that change under them. Most tests describe a small tree as text entries,
 * have makeLayout build it in a temporary directory, aim a FileSystemTemplateLoader at it with
 * pointAt, and compare canLoadTemplate, loadByName and getMediaUri with the row. Expected strings
 * distinguish null, meaning nothing is found, from empty, meaning an empty file. Further tests
 * record the catalog calls of the loader, and cover the in-memory loader, a null engine and a
 * default engine.
 */
#include "testengine.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/localizer.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <memory>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vorlin;

namespace
{

// Builds a directory tree under root from entries, all paths relative to root:
// "path=text" writes UTF-8 text, "path=latin1:text" writes Latin-1 bytes,
// "path->target" makes a symbolic link, "path/" makes a directory, "path|"
// makes a named pipe.
bool makeLayout(const QString &root, const QStringList &entries)
{
    const QDir rootDir(root);
    for (const QString &entry : entries) {
        // The last character is looked at before anything else, so an entry with text must not end
        // in '/' or '|'.
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!rootDir.mkpath(entry))
                return false;
            continue;
        }
        if (entry.endsWith(QLatin1Char('|'))) {
            const QString path = rootDir.filePath(entry.chopped(1));
            // mkfifo does not create parent directories and fails if the path already exists.
            if (!rootDir.mkpath(QFileInfo(path).path()) || mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                return false;
            continue;
        }
        // "->" is searched for in the whole entry and wins over '=', so file text must not contain
        // it.
        const int link = entry.indexOf(QLatin1String("->"));
        const int assign = entry.indexOf(QLatin1Char('='));
        const QString path = rootDir.filePath(entry.left(link >= 0 ? link : assign));
        // Parents are made as needed: "A/T/x=text" works without an entry "A/T/". A directory
        // entry is needed only where the directory would otherwise be empty or absent.
        if (!rootDir.mkpath(QFileInfo(path).path()))
            return false;
        if (link >= 0) {
            // The target is taken relative to root, not to the link's own directory, and stored as
            // a full path. It need not exist yet.
            if (!QFile::link(rootDir.filePath(entry.mid(link + 2)), path))
                return false;
            continue;
        }
        const QString text = entry.mid(assign + 1);
        // In Latin-1 an accented letter is one byte above 127, which gives contents that are not
        // valid UTF-8. The marker itself is 7 characters long.
        const QByteArray bytes = text.startsWith(QLatin1String("latin1:")) ? text.mid(7).toLatin1() : text.toUtf8();
        QFile file(path);
        // The file is closed when it goes out of scope at the end of this pass, so its bytes are
        // on disk before the next entry is handled.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Points the loader at the directories dirs under root, with the theme.
void pointAt(FileSystemTemplateLoader &loader, const QString &root, const QStringList &dirs,
             const QString &theme = QStringLiteral("T"))
{
    // With directory A and the default theme, the name "x" stands for root/A/T/x, which is why
    // most layouts put their files under "T/".
    QStringList paths;
    for (const QString &dir : dirs)
        paths << QDir(root).filePath(dir);
    loader.setTemplateDirs(paths);
    loader.setTheme(theme);
}

// The order counts: A is searched before B.
const QStringList twoDirs{QStringLiteral("A"), QStringLiteral("B")};
const QStringList oneDir{QStringLiteral("A")};

// Renders with an empty context, enough for templates of plain text.
QString rendered(const Template &t)
{
    Context c;
    return t->render(&c);
}

// Records the catalog calls a loader makes; everything else passes through.
class RecordingLocalizer : public AbstractLocalizer
{
public:
    QString currentLocale() const override { return {}; }
    void pushLocale(const QString &) override { }
    void popLocale() override { }

    void loadCatalog(const QString &path, const QString &catalog) override
    {
        // Passing both values to one arg call replaces them in a single step, so a '%' in the path
        // cannot be mistaken for a place marker.
        calls << QStringLiteral("load %1 as %2").arg(path, catalog);
    }

    void unloadCatalog(const QString &catalog) override
    {
        calls << QStringLiteral("unload %1").arg(catalog);
    }

    QString localizeNumber(int number) const override { return QString::number(number); }
    QString localizeNumber(qreal number) const override { return QString::number(number); }
    QString localizeMonetaryValue(qreal value, const QString &) const override { return QString::number(value); }
    QString localizeDate(const QDate &date, QLocale::FormatType) const override { return date.toString(); }
    QString localizeTime(const QTime &time, QLocale::FormatType) const override { return time.toString(); }
    QString localizeDateTime(const QDateTime &dateTime, QLocale::FormatType) const override
    {
        return dateTime.toString();
    }
    QString localizeString(const QString &string, const QVariantList &) const override { return string; }
    QString localizeContextString(const QString &string, const QString &, const QVariantList &) const override
    {
        return string;
    }
    QString localizePluralString(const QString &string, const QString &, const QVariantList &) const override
    {
        return string;
    }
    QString localizePluralContextString(const QString &string, const QString &, const QString &,
                                        const QVariantList &) const override
    {
        return string;
    }

    // Kept in call order; the catalog test compares the whole list, so an extra, absent or
    // reordered call fails.
    QStringList calls;
};

} // namespace

class TestTemplateLoaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTemplateFiles_data();
    void findsTemplateFiles();
    void mediaUri_data();
    void mediaUri();
    void badInput_data();
    void badInput();
    void fileReplacedAfterCanLoad_data();
    void fileReplacedAfterCanLoad();
    void fileSwappedWhileLoading_data();
    void fileSwappedWhileLoading();
    void catalogsFollowDirectoriesAndTheme();
    void nullLocalizerIsReplaced();
    void inMemoryLoader();
    void loadingWithoutEngine_data();
    void loadingWithoutEngine();
    void freshEngineLoadsByName_data();
    void freshEngineLoadsByName();
};

void TestTemplateLoaders::findsTemplateFiles_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("canLoad");
    QTest::addColumn<QString>("expected"); // null: no template

    const QString theme = QStringLiteral("T");
    const QString x = QStringLiteral("x");
    QTest::newRow("first directory wins") << QStringList{QStringLiteral("A/T/x=from A"), QStringLiteral("B/T/x=from B")}
                                          << theme << x << true << QStringLiteral("from A");
    QTest::newRow("later directory") << QStringList{QStringLiteral("A/T/"), QStringLiteral("B/T/x=from B")} << theme
                                     << x << true << QStringLiteral("from B");
    // The theme directory is the starting point of the search; a file directly in A is not a
    // fallback for it.
    QTest::newRow("outside the theme") << QStringList{QStringLiteral("A/x=top"), QStringLiteral("A/T/")} << theme << x
                                       << false << QString();
    QTest::newRow("empty theme") << QStringList{QStringLiteral("A/x=top")} << QString() << x << true
                                 << QStringLiteral("top");
    // A/T/../x is A/x: outside the theme but inside the template directory, which is the boundary
    // that counts.
    QTest::newRow("dot-dot staying inside")
        << QStringList{QStringLiteral("A/x=top"), QStringLiteral("A/T/")} << theme << QStringLiteral("../x") << true
        << QStringLiteral("top");
    // The file exists, so canLoadTemplate says true, yet loadByName refuses it because it lies
    // outside A and B. A true answer is therefore no promise of a template.
    QTest::newRow("dot-dot leaving the directory")
        << QStringList{QStringLiteral("secret=secret"), QStringLiteral("A/T/"), QStringLiteral("B/T/")} << theme
        << QStringLiteral("../../secret") << true << QString();
    // B has a good file of the same name, but a file leading outside ends the search instead of
    // being passed over.
    QTest::newRow("link out ends the search")
        << QStringList{QStringLiteral("secret=secret"), QStringLiteral("A/T/x->secret"), QStringLiteral("B/T/x=from B")}
        << theme << x << true << QString();
    // The path of AB/x begins with the path of A, so comparing the two as plain strings, without
    // the separator, would let this link through.
    QTest::newRow("link into a sibling sharing the prefix")
        << QStringList{QStringLiteral("AB/x=sibling"), QStringLiteral("A/T/x->AB/x")} << theme << x << true << QString();
    // Here the last part of the path is an ordinary file and a directory above it is the link, so
    // checking the file alone would not be enough.
    QTest::newRow("directory link out")
        << QStringList{QStringLiteral("outside/x=secret"), QStringLiteral("A/T/sub->outside")} << theme
        << QStringLiteral("sub/x") << true << QString();
    QTest::newRow("link staying inside")
        << QStringList{QStringLiteral("A/real=real"), QStringLiteral("A/T/x->A/real")} << theme << x << true
        << QStringLiteral("real");
    // The boundary has to be the resolved path of the template directory. Measured against the
    // unresolved A, its own files would seem to lie outside.
    QTest::newRow("template directory is a link")
        << QStringList{QStringLiteral("realA/T/x=through link"), QStringLiteral("A->realA")} << theme << x << true
        << QStringLiteral("through link");
    // The last character lies beyond the 16-bit range: four bytes in UTF-8, two QChars in the
    // string.
    QTest::newRow("non-ASCII UTF-8") << QStringList{QStringLiteral("A/T/grüße.html=Grüße – 日本語 ✓ 𝄞")} << theme
                                     << QStringLiteral("grüße.html") << true << QStringLiteral("Grüße – 日本語 ✓ 𝄞");
    QTest::newRow("missing") << QStringList{QStringLiteral("A/T/"), QStringLiteral("B/T/")} << theme << x << false
                             << QString();
    QTest::newRow("directory of that name") << QStringList{QStringLiteral("A/T/x/")} << theme << x << false
                                            << QString();
    // A non-null empty string: an empty file is a valid template that renders to nothing.
    QTest::newRow("empty file") << QStringList{QStringLiteral("A/T/x=")} << theme << x << true << QStringLiteral("");
    // Opening a pipe would wait for a writer that never comes.
    QTest::newRow("named pipe ends the search")
        << QStringList{QStringLiteral("A/T/x|"), QStringLiteral("B/T/x=from B")} << theme << x << false << QString();
}

void TestTemplateLoaders::findsTemplateFiles()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, theme);
    QFETCH(QString, name);
    QFETCH(bool, canLoad);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), layout));
    FileSystemTemplateLoader loader;
    pointAt(loader, root.path(), twoDirs, theme);
    QCOMPARE(loader.themeName(), theme);

    // Asked separately from loading, as the two answers differ in rows where the file leads
    // outside.
    QCOMPARE(loader.canLoadTemplate(name), canLoad);
    // Declared before the template, so that the engine is destroyed after it.
    auto engine = bareEngine();
    const Template t = loader.loadByName(name, engine.get());
    // isNull rather than isEmpty, or the row with the empty file would be taken for one without a
    // template.
    if (expected.isNull()) {
        QVERIFY(!t);
        return;
    }
    QVERIFY(t);
    QCOMPARE(t->error(), int(ErrNone));
    // The template carries the name as requested, not the path of the file found.
    QCOMPARE(t->objectName(), name);
    QCOMPARE(rendered(t), expected);
}

void TestTemplateLoaders::mediaUri_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedBase"); // relative to the root; null: not found

    const QString logo = QStringLiteral("img/logo.png");
    QTest::newRow("found") << QStringList{QStringLiteral("A/T/img/logo.png=png")} << logo << QStringLiteral("A/T/");
    QTest::newRow("second directory") << QStringList{QStringLiteral("A/T/"), QStringLiteral("B/T/img/logo.png=png")}
                                      << logo << QStringLiteral("B/T/");
    // As with templates, a link leading out of A stops the search before B is tried.
    QTest::newRow("outside ends the search")
        << QStringList{QStringLiteral("logo.png=png"), QStringLiteral("A/T/img/logo.png->logo.png"),
                       QStringLiteral("B/T/img/logo.png=png")}
        << logo << QString();
    QTest::newRow("missing") << QStringList{QStringLiteral("A/T/")} << logo << QString();
    // The base stays A/T/ and the name keeps its dots; joined they give A/T/../logo.png, which is
    // A/logo.png.
    QTest::newRow("dot-dot name still completes the base")
        << QStringList{QStringLiteral("A/logo.png=png"), QStringLiteral("A/T/")} << QStringLiteral("../logo.png")
        << QStringLiteral("A/T/");
    // The directory in A also stops the search: the regular file of that name in B is not
    // returned.
    QTest::newRow("directory is no media file")
        << QStringList{QStringLiteral("A/T/img/"), QStringLiteral("B/T/img=file")} << QStringLiteral("img") << QString();
    // The name brings its own slash, so the base comes back without one and the two can still be
    // joined directly.
    QTest::newRow("script path with leading slash")
        << QStringList{QStringLiteral("A/T/zeph6/vorlin/lib.qs=;")} << QStringLiteral("/zeph6/vorlin/lib.qs")
        << QStringLiteral("A/T");
}

void TestTemplateLoaders::mediaUri()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, name);
    QFETCH(QString, expectedBase);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), layout));
    FileSystemTemplateLoader loader;
    pointAt(loader, root.path(), twoDirs);

    const std::pair<QString, QString> uri = loader.getMediaUri(name);
    if (expectedBase.isNull()) {
        QCOMPARE(uri, (std::pair<QString, QString>()));
        return;
    }
    // The base is a full path, so the expectation is completed with the temporary root.
    QCOMPARE(uri.first, root.path() + QLatin1Char('/') + expectedBase);
    QCOMPARE(uri.second, name);
    // Callers join the two parts with nothing in between, so that is what has to name a file.
    QVERIFY(QFileInfo(uri.first + uri.second).isFile());
}

void TestTemplateLoaders::badInput_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("canLoad");
    QTest::addColumn<QString>("expectedError"); // null: no template at all
    QTest::addColumn<bool>("mediaFound"); // media files need be neither text nor readable

    const QStringList plain{QStringLiteral("A/T/x=fine")};
    QTest::newRow("NUL in the name") << plain << QStringLiteral("x") + QChar(0) + QStringLiteral("y") << false
                                     << QString() << false;
    // As a C string this name would end before the NUL and match the existing file x, so it has to
    // be rejected before it reaches the system.
    QTest::newRow("NUL at the end") << plain << QStringLiteral("x") + QChar(0) << false << QString() << false;
    QTest::newRow("very long name") << plain << QString(100000, QLatin1Char('x')) << false << QString() << false;
    // 10001 characters in short components: here the whole path is too long, while in the row
    // above it is a single component.
    QTest::newRow("very deep name") << plain << QStringLiteral("d/").repeated(5000) + QStringLiteral("x") << false
                                    << QString() << false;
    // An empty name would stand for the theme directory itself.
    QTest::newRow("empty name") << plain << QString() << false << QString() << false;
    // The last byte, 0xE9, opens a three-byte sequence that never continues. The error shows only
    // if the decoder is also asked about its state at the end of the input.
    QTest::newRow("not UTF-8, cut off at the end") << QStringList{QStringLiteral("A/T/x=latin1:caf\u00e9")}
                                                   << QStringLiteral("x") << true
                                                   << QStringLiteral("is not valid UTF-8") << true;
    // Here a space follows the opening byte, so the sequence is broken in the middle of the text.
    QTest::newRow("not UTF-8 inside") << QStringList{QStringLiteral("A/T/x=latin1:caf\u00e9 au lait")}
                                      << QStringLiteral("x") << true << QStringLiteral("is not valid UTF-8") << true;
    // The layout is an ordinary one; the test itself takes the permissions away, going by this
    // row's tag.
    QTest::newRow("unreadable") << plain << QStringLiteral("x") << false << QString() << true;
}

void TestTemplateLoaders::badInput()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, name);
    QFETCH(bool, canLoad);
    QFETCH(QString, expectedError);
    QFETCH(bool, mediaFound);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), layout));
    const QString file = root.filePath(QStringLiteral("A/T/x"));
    if (QByteArray(QTest::currentDataTag()) == "unreadable") {
        QVERIFY(QFile::setPermissions(file, {}));
        QFile probe(file);
        // Some users, root among them, can read a file without any permission bits; the row would
        // prove nothing then.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("file permissions do not stop this user from reading");
    }

    FileSystemTemplateLoader loader;
    pointAt(loader, root.path(), oneDir);
    auto engine = bareEngine();

    // Bad names are turned away before Qt's file layer complains about them.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QCOMPARE(loader.canLoadTemplate(name), canLoad);
    const Template t = loader.loadByName(name, engine.get());
    const std::pair<QString, QString> media = loader.getMediaUri(name);
    // Finding a media file takes no look at its contents, so files that are unreadable or not
    // UTF-8 are still found.
    if (mediaFound)
        QCOMPARE(media, std::make_pair(root.filePath(QStringLiteral("A/T/")), name));
    else
        QCOMPARE(media, (std::pair<QString, QString>()));
    if (expectedError.isNull()) {
        QVERIFY(!t);
        return;
    }
    // Bad encoding yields a template carrying an error, not a null one, so that the caller learns
    // the reason.
    QVERIFY(t);
    QCOMPARE(t->error(), int(ErrSyntax));
    QCOMPARE(t->objectName(), name);
    QVERIFY2(t->errorString().contains(expectedError), qPrintable(t->errorString()));
    // The message gives the full path, which tells the reader in which template directory the bad
    // file is.
    QVERIFY2(t->errorString().contains(file), qPrintable(t->errorString()));
}

void TestTemplateLoaders::fileReplacedAfterCanLoad_data()
{
    QTest::addColumn<QStringList>("replacement");
    QTest::addColumn<QString>("expected"); // null: no template

    // An empty layout creates nothing, so the file stays removed.
    QTest::newRow("removed") << QStringList() << QString();
    QTest::newRow("link out") << QStringList{QStringLiteral("A/T/x->secret")} << QString();
    QTest::newRow("directory") << QStringList{QStringLiteral("A/T/x/")} << QString();
    // The new text must appear: canLoadTemplate may not leave contents behind for the later load.
    QTest::newRow("other text") << QStringList{QStringLiteral("A/T/x=second")} << QStringLiteral("second");
}

void TestTemplateLoaders::fileReplacedAfterCanLoad()
{
    QFETCH(QStringList, replacement);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), {QStringLiteral("A/T/x=first"), QStringLiteral("secret=secret")}));
    FileSystemTemplateLoader loader;
    pointAt(loader, root.path(), oneDir);
    // This answer is out of date after the next two steps; loadByName has to judge the file it
    // finds by itself.
    QVERIFY(loader.canLoadTemplate(QStringLiteral("x")));

    QVERIFY(QFile::remove(root.filePath(QStringLiteral("A/T/x"))));
    QVERIFY(makeLayout(root.path(), replacement));

    auto engine = bareEngine();
    const Template t = loader.loadByName(QStringLiteral("x"), engine.get());
    if (expected.isNull()) {
        QVERIFY(!t);
        return;
    }
    QVERIFY(t);
    QCOMPARE(rendered(t), expected);
}

void TestTemplateLoaders::fileSwappedWhileLoading_data()
{
    QTest::addColumn<QString>("intruder"); // what keeps replacing the template

    // A link to a file outside, then a pipe nobody writes to (opening it
    // for reading would wait for ever).
    QTest::newRow("link out") << QStringLiteral("A/T/x.link->secret");
    QTest::newRow("named pipe") << QStringLiteral("pipe|");
}

// The file is swapped under the loader as fast as possible: whatever was
// checked, only what was opened may be used.
void TestTemplateLoaders::fileSwappedWhileLoading()
{
    QFETCH(QString, intruder);
    // Upper bound for the loads; the time budget inside the thread may end them earlier.
    constexpr int rounds = 20000;

    QTemporaryDir root;
    // The intruder is made here under a name of its own; for the pipe row that is "pipe" in the
    // root, not yet next to the template.
    QVERIFY(makeLayout(root.path(), {QStringLiteral("A/T/x.file=inside"), QStringLiteral("secret=secret"), intruder}));
    const QByteArray pipe = QFile::encodeName(root.filePath(QStringLiteral("pipe")));
    const QByteArray target = QFile::encodeName(root.filePath(QStringLiteral("A/T/x")));
    const QByteArray inside = QFile::encodeName(root.filePath(QStringLiteral("A/T/x.file")));
    const QByteArray other = QFile::encodeName(root.filePath(QStringLiteral("A/T/x.link")));
    // Gives the pipe the name x.link as well, so the swapping loop can use the same path in both
    // rows.
    if (intruder.endsWith(QLatin1Char('|')))
        QVERIFY(::link(pipe.constData(), other.constData()) == 0);
    // The template name must exist before the thread starts. As a hard link it can be replaced
    // while x.file stays.
    QVERIFY(::link(inside.constData(), target.constData()) == 0);

    // Counts loads that gave text other than "inside". Written by the loading thread and read here
    // once that has ended.
    std::atomic<int> outside{0};
    std::atomic<bool> done{false};
    QThread *loads = QThread::create([&] {
        // Loader and engine are created and used in this thread alone; only the files are shared
        // with the swapping loop.
        FileSystemTemplateLoader loader;
        pointAt(loader, root.path(), oneDir);
        auto engine = bareEngine();
        // Bounded in time too, so that a slow build (sanitizers, a loaded
        // machine) ends well before the watchdog: only a stuck load may.
        const QDeadlineTimer budget(std::chrono::seconds(5));
        for (int i = 0; i < rounds && !budget.hasExpired(); ++i) {
            loader.canLoadTemplate(QStringLiteral("x"));
            const Template t = loader.loadByName(QStringLiteral("x"), engine.get());
            // A null template is a proper answer when the intruder was in place, so it is not
            // counted.
            if (t && rendered(t) != QLatin1String("inside"))
                ++outside;
            loader.getMediaUri(QStringLiteral("x"));
        }
        done = true;
    });
    loads->start();
    // Each round renames a fresh hard link of one of the two over the
    // template, so that the name never goes missing.
    QDeadlineTimer watchdog(std::chrono::seconds(20));
    // Ends when the loads are done, or after 20 seconds if one is stuck and "done" never gets set.
    for (int i = 0; !done && !watchdog.hasExpired(); ++i) {
        // Alternates between the good file and the intruder. linkat with flags 0 links a symbolic
        // link itself, not its target, and rename replaces the template in one step. On the first
        // pass both names are already the same file, so rename changes nothing and the spare stays
        // for a later pass.
        const QByteArray &source = i % 2 ? other : inside;
        const QByteArray spare = source + ".spare";
        ::linkat(AT_FDCWD, source.constData(), AT_FDCWD, spare.constData(), 0);
        ::rename(spare.constData(), target.constData());
    }
    // The loads end on their own within their budget unless one is stuck;
    // "done" is set just before the thread returns, so give it that moment.
    const bool finished = loads->wait(QDeadlineTimer(std::chrono::seconds(10)));
    // A reader blocked in opening the pipe continues once a writer opens it; O_NONBLOCK keeps this
    // thread from blocking in turn. The writer stays open until the loading thread has ended.
    if (!finished) {
        // Let a reader stuck on the pipe go, so that the thread can end.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        loads->wait();
        ::close(writer);
    }
    // Deleting a QThread that still runs is fatal, hence the wait above. It also comes before the
    // checks, because a failing QVERIFY returns from the function at once.
    delete loads;
    QVERIFY2(finished, "a load waited on the named pipe");
    QCOMPARE(outside.load(), 0);
}

void TestTemplateLoaders::catalogsFollowDirectoriesAndTheme()
{
    auto localizer = QSharedPointer<RecordingLocalizer>::create();
    auto loader = std::make_unique<FileSystemTemplateLoader>(localizer);
    // Constructing the loader loads no catalog, as it has no directories yet.
    QVERIFY(localizer->calls.isEmpty());

    loader->setTemplateDirs({QStringLiteral("/a"), QStringLiteral("/b")});
    loader->setTheme(QStringLiteral("old"));
    loader->setTheme(QStringLiteral("new"));
    // The unload calls follow the old directories, two of them, and the single load the new one.
    loader->setTemplateDirs({QStringLiteral("/c")});
    loader->setTheme(QStringLiteral("new"));
    QCOMPARE(loader->templateDirs(), QStringList{QStringLiteral("/c")});
    // The test holds its own reference to the localizer, so the calls made while the loader is
    // destroyed can still be read.
    loader.reset();

    const QStringList expected{
        // The first directories, with the null theme.
        QStringLiteral("load /a/ as "),
        QStringLiteral("load /b/ as "),
        QStringLiteral("unload "),
        QStringLiteral("unload "),
        QStringLiteral("load /a/old as old"),
        QStringLiteral("load /b/old as old"),
        QStringLiteral("unload old"),
        QStringLiteral("unload old"),
        QStringLiteral("load /a/new as new"),
        QStringLiteral("load /b/new as new"),
        QStringLiteral("unload new"),
        QStringLiteral("unload new"),
        QStringLiteral("load /c/new as new"),
        // The same theme again still reloads.
        QStringLiteral("unload new"),
        QStringLiteral("load /c/new as new"),
        // Destruction.
        QStringLiteral("unload new"),
    };
    QCOMPARE(localizer->calls, expected);
}

void TestTemplateLoaders::nullLocalizerIsReplaced()
{
    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), {QStringLiteral("A/T/x=works")}));
    // Braces are needed: with parentheses this line would declare a function. Loading and
    // rendering must work although no localizer was given.
    FileSystemTemplateLoader loader{QSharedPointer<AbstractLocalizer>()};
    pointAt(loader, root.path(), oneDir);

    auto engine = bareEngine();
    const Template t = loader.loadByName(QStringLiteral("x"), engine.get());
    QVERIFY(t);
    QCOMPARE(rendered(t), QStringLiteral("works"));
}

void TestTemplateLoaders::inMemoryLoader()
{
    InMemoryTemplateLoader loader;
    loader.setTemplate(QStringLiteral("page"), QStringLiteral("first"));
    // Setting a name again replaces its text; the render below expects "second".
    loader.setTemplate(QStringLiteral("page"), QStringLiteral("second"));
    QVERIFY(loader.canLoadTemplate(QStringLiteral("page")));
    QVERIFY(!loader.canLoadTemplate(QStringLiteral("other")));
    // The name is known, but there is no file behind it to give a base path for.
    QCOMPARE(loader.getMediaUri(QStringLiteral("page")), (std::pair<QString, QString>()));

    auto engine = bareEngine();
    const Template t = loader.loadByName(QStringLiteral("page"), engine.get());
    QVERIFY(t);
    QCOMPARE(t->objectName(), QStringLiteral("page"));
    QCOMPARE(rendered(t), QStringLiteral("second"));

    // Unlike the file system loader, which returns a null template for an unknown name, this one
    // throws.
    try {
        loader.loadByName(QStringLiteral("other"), engine.get());
        QFAIL("a missing template did not throw");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrSyntax));
        QCOMPARE(e.message(), QStringLiteral("Couldn't load template other. Template does not exist."));
    }
}

void TestTemplateLoaders::loadingWithoutEngine_data()
{
    QTest::addColumn<bool>("fromFiles");
    QTest::newRow("file system") << true;
    QTest::newRow("in memory") << false;
}

void TestTemplateLoaders::loadingWithoutEngine()
{
    QFETCH(bool, fromFiles);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), {QStringLiteral("A/x=text")}));
    std::unique_ptr<AbstractTemplateLoader> loader;
    // Both branches offer the same name and text, so the checks below are shared by the two
    // loaders.
    if (fromFiles) {
        auto files = std::make_unique<FileSystemTemplateLoader>();
        // The empty theme makes A itself the place to look, matching the file A/x.
        pointAt(*files, root.path(), oneDir, QString());
        loader = std::move(files);
    } else {
        auto memory = std::make_unique<InMemoryTemplateLoader>();
        memory->setTemplate(QStringLiteral("x"), QStringLiteral("text"));
        loader = std::move(memory);
    }

    // Fails the test if no warning mentioning the engine is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("engine")));
    const Template t = loader->loadByName(QStringLiteral("x"), nullptr);
    // The text was found, so the result is a template with a syntax error set, not a null pointer.
    QVERIFY(t);
    QCOMPARE(t->objectName(), QStringLiteral("x"));
    QCOMPARE(t->error(), int(ErrSyntax));
}

void TestTemplateLoaders::freshEngineLoadsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedError");

    // The comment tag disappears from the output and the name is escaped, both with the engine's
    // default settings.
    QTest::newRow("first directory") << QStringLiteral("page.html") << QStringLiteral("Grüße, &lt;Ada&gt;!")
                                     << QString();
    QTest::newRow("later directory") << QStringLiteral("other.html") << QStringLiteral("from B") << QString();
    // The engine turns a failed search into a template with an error, where the loader alone
    // returns a null one.
    QTest::newRow("missing") << QStringLiteral("missing.html") << QString()
                             << QStringLiteral("Template not found, missing.html");
    // The file exists outside the template directories, yet the message has the same form as for a
    // name that does not exist.
    QTest::newRow("leading out") << QStringLiteral("../../secret") << QString()
                                 << QStringLiteral("Template not found, ../../secret");
}

// What an application does: a default engine, no configuration but the loader.
void TestTemplateLoaders::freshEngineLoadsByName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(QString, expectedError);

    QTemporaryDir root;
    QVERIFY(makeLayout(root.path(), {QStringLiteral("A/T/page.html=Grüße, {{ name }}{# greeting #}!"), QStringLiteral("B/T/other.html=from B"), QStringLiteral("secret=secret")}));
    auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
    pointAt(*loader, root.path(), twoDirs);
    Engine engine;
    engine.addTemplateLoader(loader);

    const Template t = engine.loadByName(name);
    QVERIFY(t);
    QCOMPARE(t->objectName(), name);
    QCOMPARE(t->errorString(), expectedError);
    Context c(QVariantHash{{QStringLiteral("name"), QStringLiteral("<Ada>")}});
    // Also run for the two failed rows, where rendering a template with an error must give empty
    // output.
    QCOMPARE(t->render(&c), expected);
}

QTEST_GUILESS_MAIN(TestTemplateLoaders)

#include "tst_templateloaders.moc"
