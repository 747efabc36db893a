/*
 * Puts an engine, its compiled templates and its template cache to work on eight threads at once,
 * and checks that output, errors and load counts come out as they would on one thread. Except for
 * the test that reads objects, each test builds a Site, where the engine asks a caching decorator
 * that in turn asks a counting in-memory loader. onManyThreads() then runs the test's lambda on
 * all the threads and joins them. Workers only bump atomics or fill a slot of their own; the
 * QtTest macros stay on the main thread, because a failing QCOMPARE returns from the enclosing
 * function, which in a worker is just the lambda.
 */
#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/renderlimits.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtTest/QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace Vorlin;

namespace
{

constexpr int threadCount = 8;

// Counts the loads that reach the wrapped loader, from any thread.
class CountingLoader : public InMemoryTemplateLoader
{
public:
    Template loadByName(const QString &name, const Engine *engine) const override
    {
        {
            // Held only for the count: the inner braces release the lock before the real load, so
            // the counter does not put concurrent loads in a queue and hide a race.
            const QMutexLocker lock(&m_mutex);
            ++m_loads[name];
        }
        return InMemoryTemplateLoader::loadByName(name, engine);
    }

    int loads(const QString &name) const
    {
        const QMutexLocker lock(&m_mutex);
        // value() gives 0 for a name that was never loaded and, unlike operator[], adds no entry.
        return m_loads.value(name);
    }

private:
    mutable QMutex m_mutex;
    mutable QHash<QString, int> m_loads;
};

// The site every thread renders: inheritance, includes by name and by
// variable, loops, conditions, scopes, cycles and the escaping filters.
const QHash<QString, QString> siteTemplates{
    {QStringLiteral("base.html"),
     QStringLiteral("<title>{% block title %}Base{% endblock %}</title>\n{% block body %}{% endblock %}")},
    {QStringLiteral("row.html"),
     QStringLiteral("<li class=\"{% cycle 'odd' 'even' %}\">{{ item.name }}|{{ item.name|escape }}</li>")},
    {QStringLiteral("last.html"), QStringLiteral("<li>last: {{ item.name|force_escape }}</li>")},
    {QStringLiteral("page.html"),
     QStringLiteral("{% extends \"base.html\" %}"
                    "{% block title %}{{ block.super }} {{ title|upper }}{% endblock %}"
                    "{% block body %}{% spaceless %}<ul>\n"
                    "{% for item in items %}{% include \"row.html\" %}"
                    "{% if forloop.last %}{% include lastName %}{% endif %}{% endfor %}\n</ul>{% endspaceless %}"
                    "{% with n=items|length %}{{ n }} item{{ n|pluralize }}{% endwith %}\n"
                    "{% filter lower %}{{ note|linebreaksbr }}{% endfilter %}\n"
                    "{{ note|escapejs }} {{ note|addslashes|safe }}"
                    "{% for i in items %}{% cycle 'a' 'b' as c %}{% endfor %}{% endblock %}")},
    {QStringLiteral("filter.html"), QStringLiteral("{% filter lower %}{{ note|linebreaksbr }}{% endfilter %}")},
};

// The values of render number @p n; a few shapes, so that threads render
// different output at the same time.
QVariantHash pageValues(int n)
{
    // The list holds n % 5 items, so it is empty for n = 0 and 5 and has at most four. For n = 7
    // the names are <item 0 & "7"> and <item 1 & "7">, with characters that the escaping filters
    // must change.
    QVariantList items;
    for (int i = 0; i < n % 5; ++i)
        items << QVariantHash{{QStringLiteral("name"), QStringLiteral("<item %1 & \"%2\">").arg(i).arg(n)}};
    return {
        {QStringLiteral("title"), QStringLiteral("Straße <%1>").arg(n)},
        {QStringLiteral("items"), items},
        {QStringLiteral("lastName"), QStringLiteral("last.html")},
        {QStringLiteral("note"), QStringLiteral("Line 'one'\nLINE <two> %1\n\\ & ß").arg(n)},
    };
}

// Renders use n from 0 to 9. Each item count from 0 to 4 comes up twice, but title and note
// contain n, so no two shapes share an output and a mix-up between threads shows.
constexpr int valueShapes = 10;

// Runs @p work(thread, round) on threadCount threads released together.
void onManyThreads(int rounds, const std::function<void(int, int)> &work)
{
    // Start gate: each thread counts itself down and spins until the count is 0, so that early
    // threads don't finish before late ones exist.
    std::atomic<int> waiting{threadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop goes on changing it. The other captures are
        // references to locals, which stay valid because the threads are joined before the
        // function returns.
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < rounds; ++round)
                work(t, round);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

struct Site {
    Site()
        : loader(new CountingLoader)
        , cache(new CachingLoaderDecorator(loader))
    {
        // The templates are stored before the engine gets the loader and before a thread starts,
        // so workers never meet a half-filled loader.
        for (auto it = siteTemplates.cbegin(); it != siteTemplates.cend(); ++it)
            loader->setTemplate(it.key(), it.value());
        engine.addTemplateLoader(cache);
    }

    // Members are initialised in this order, and cache is built from loader, so loader must stay
    // declared before it.
    Engine engine;
    QSharedPointer<CountingLoader> loader;
    QSharedPointer<CachingLoaderDecorator> cache;
};

// A value type and an object with an enumeration, read by their meta-objects.
struct Badge {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
public:
    QString label;
};

class Member : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name CONSTANT)
    Q_PROPERTY(Rank rank MEMBER m_rank CONSTANT)
    Q_PROPERTY(Badge badge MEMBER m_badge CONSTANT)
public:
    enum Rank {
        Guest,
        Owner
    };
    // Gives the meta-object the names of the values: {{ m.rank }} prints 1, and {{ m.rank.key }}
    // can print Owner.
    Q_ENUM(Rank)

    Member(int i, QObject *parent)
        : QObject(parent)
        , m_name(QStringLiteral("<member %1>").arg(i))
        , m_rank(Rank(i % 2))
        , m_badge{QStringLiteral("badge %1").arg(i % 3)}
    {
    }

private:
    // The fields are const and set in the constructor, so threads can read the same Member without
    // a lock.
    const QString m_name;
    const Rank m_rank;
    const Badge m_badge;
};

} // namespace

class TestThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersOneTemplateFromManyThreads_data();
    void rendersOneTemplateFromManyThreads();
    void readsObjectsFromManyThreads();
    void compilesEachNameOnceWhenThreadsRace();
    void clearWhileOtherThreadsLoad();
    void eachThreadSeesItsOwnRenderError();
};

void TestThreads::rendersOneTemplateFromManyThreads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("limited");
    QTest::newRow("filter tag around an escaping filter") << QStringLiteral("filter.html") << 2000 << false;
    QTest::newRow("site page") << QStringLiteral("page.html") << 300 << false;
    // Each render keeps its own account against the engine's limits.
    QTest::newRow("site page under limits") << QStringLiteral("page.html") << 300 << true;
}

void TestThreads::rendersOneTemplateFromManyThreads()
{
    QFETCH(QString, name);
    QFETCH(int, rounds);
    QFETCH(bool, limited);
    Site site;
    if (limited) {
        RenderLimits limits;
        limits.maxOutputBytes = 4000;
        // A page loops over its items twice, at most 2 * 4 = 8 iterations. In round 0 the threads
        // render n = 0 to 7, together 2 * 13 = 26, so an account shared between them could pass
        // 20.
        limits.maxLoopIterations = 20;
        limits.maxValueSize = 200;
        limits.maxMilliseconds = 60000;
        site.engine.setRenderLimits(limits);
    }
    const Template t = site.engine.loadByName(name);
    QCOMPARE(t->errorString(), QString());

    // Expected outputs, rendered on the main thread before the workers start; reference.at(n)
    // belongs to pageValues(n).
    QStringList reference;
    for (int n = 0; n < valueShapes; ++n) {
        Context c(pageValues(n));
        reference << t->render(&c);
        QCOMPARE(t->errorString(), QString());
    }
    // Both templates run linebreaksbr inside a filter tag. A literal <br> shows that the tag kept
    // this markup instead of escaping it, so the reference is worth comparing with.
    QVERIFY(reference.first().contains(QLatin1String("<br>")));

    std::atomic<int> mismatches{0};
    std::atomic<int> errors{0};
    onManyThreads(rounds, [&](int thread, int round) {
        // Threads in the same round take different shapes: in round 9, thread 0 renders shape 9
        // and thread 1 shape 0.
        const int n = (thread + round) % valueShapes;
        Context c(pageValues(n));
        // at() never detaches the list that the threads share, as a non-const operator[] might.
        if (t->render(&c) != reference.at(n))
            ++mismatches;
        if (t->error() != 0)
            ++errors;
    });
    QCOMPARE(mismatches.load(), 0);
    QCOMPARE(errors.load(), 0);
}

// Each render keeps what it learns about the objects' classes to itself.
void TestThreads::readsObjectsFromManyThreads()
{
    // Parent of all the members; it is declared first and so outlives the workers that read them.
    QObject owner;
    QVariantList members;
    for (int i = 0; i < 20; ++i)
        members << QVariant::fromValue(new Member(i, &owner));
    Engine engine;
    const Template t = engine.newTemplate(
        QStringLiteral("{% for m in members %}{{ m.name }} {{ m.rank }} {{ m.rank.key }} {{ m.badge.label }}|{% endfor %}"),
        QStringLiteral("members"));
    const QVariantHash values{{QStringLiteral("members"), members}};
    Context first(values);
    const QString reference = t->render(&first);
    // Traces the last member, i = 19: the name is escaped, the rank is 19 % 2 = 1 (Owner) and the
    // badge is 19 % 3 = 1.
    QVERIFY(reference.contains(QLatin1String("&lt;member 19&gt; 1 Owner badge 1|")));

    std::atomic<int> mismatches{0};
    onManyThreads(200, [&](int, int) {
        Context c(values);
        if (t->render(&c) != reference)
            ++mismatches;
    });
    QCOMPARE(mismatches.load(), 0);
}

void TestThreads::compilesEachNameOnceWhenThreadsRace()
{
    Site site;
    // Sized up front, so each thread writes only its own element and the vector never reallocates.
    std::vector<Template> loaded(threadCount);
    onManyThreads(1, [&](int thread, int) { loaded[thread] = site.engine.loadByName(QStringLiteral("page.html")); });

    for (const Template &t : loaded) {
        // Equal pointers mean that all threads got the one compiled template, not equal copies.
        QCOMPARE(t.data(), loaded.front().data());
        QCOMPARE(t->errorString(), QString());
    }
    // Nothing is rendered here, yet base.html must have been loaded too: it comes in as the parent
    // of page.html.
    for (const QString &name : {QStringLiteral("page.html"), QStringLiteral("base.html")})
        QCOMPARE(site.loader->loads(name), 1);
}

void TestThreads::clearWhileOtherThreadsLoad()
{
    Site site;
    std::atomic<int> broken{0};
    onManyThreads(300, [&](int thread, int round) {
        // Thread 0 only clears while the other seven alternate between two names. Load counts are
        // not checked, since a clear makes further loads legitimate.
        if (thread == 0) {
            site.cache->clear();
            return;
        }
        const Template t = site.engine.loadByName(round % 2 ? QStringLiteral("page.html") : QStringLiteral("row.html"));
        if (!t || t->error() != 0)
            ++broken;
    });
    QCOMPARE(broken.load(), 0);
}

void TestThreads::eachThreadSeesItsOwnRenderError()
{
    // Mutes the warnings of this category, as the four odd threads make 4 * 300 = 1200 renders
    // fail on purpose.
    QLoggingCategory::setFilterRules(QStringLiteral("zeph.vorlin.warning=false"));
    Site site;
    // The included name is a variable, so one shared template succeeds or fails depending on each
    // render's values.
    const Template t = site.engine.newTemplate(QStringLiteral("{% include lastName %}"), QStringLiteral("switch"));
    std::atomic<int> wrong{0};
    onManyThreads(300, [&](int thread, int) {
        // Odd threads include a template that does not exist.
        QVariantHash values = pageValues(1);
        if (thread % 2)
            values.insert(QStringLiteral("lastName"), QStringLiteral("missing.html"));
        Context c(values);
        t->render(&c);
        const bool failed = t->error() != 0;
        const bool named = t->errorString().contains(QLatin1String("missing.html"));
        // An even thread that saw a neighbour's error would have failed set, and an odd thread
        // whose error was overwritten by a success would have it clear. An error that does not
        // name missing.html counts as wrong too.
        if (failed != bool(thread % 2) || named != failed)
            ++wrong;
    });
    // The rules apply to the whole process, so they are reset before QCOMPARE, which may return
    // early.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(wrong.load(), 0);
}

// Runs on a QCoreApplication without a GUI. The .moc file is included below because Q_OBJECT
// classes are defined in this source file.
QTEST_GUILESS_MAIN(TestThreads)

#include "tst_threads.moc"
