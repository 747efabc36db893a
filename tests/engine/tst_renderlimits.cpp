/*
 * Renders templates that would loop, grow or recurse out of hand and checks that the render ends
 * with ErrRenderLimit and a message telling which bound was passed. A test row supplies template
 * texts by name; Site puts them in an in-memory loader behind a cache, compiles "page" in its
 * constructor, and its render returns output and error together as an Outcome. Limits go into the
 * engine before the page is loaded. Other tests fix the exact boundary of the byte count, the
 * behaviour on a 512 KiB thread stack, and that a template still renders after running out of
 * memory.
 */
#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/renderlimits.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <new>

using namespace Vorlin;

// Needed so that a RenderLimits can be a QtTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Vorlin::RenderLimits)

namespace
{

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// A page whose blocks write {{ block.super }} twice, over a chain of
// templates each extending the one before: the output doubles per level.
QVariantHash doublingChain(int levels)
{
    // level0 gives "x", level1 "xx", level2 "xxxx": level n writes 2^n characters, although the
    // texts themselves grow only linearly.
    QVariantHash texts{{QStringLiteral("level0"), QStringLiteral("{% block b %}x{% endblock %}")}};
    for (int i = 1; i <= levels; ++i) {
        texts.insert(QStringLiteral("level%1").arg(i),
                     QStringLiteral("{% extends \"level%1\" %}{% block b %}{{ block.super }}{{ block.super }}{% endblock %}")
                         .arg(i - 1));
    }
    // The page is a copy of the last level's text, so it extends level(levels - 1) and is itself
    // the last doubling. With levels = 60 it would write 2^60 characters.
    texts.insert(QStringLiteral("page"), texts.value(QStringLiteral("level%1").arg(levels)));
    return texts;
}

QVariantHash pageOnly(const QString &text)
{
    return {{QStringLiteral("page"), text}};
}

QString nestedLoops(int depth)
{
    QString text;
    // Each loop gets a variable of its own, i0, i1 and so on. Over the ten items, depth 10 means
    // 10^10 passes of the innermost loop, with no output at all.
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("{% for i%1 in items %}").arg(i);
    return text + repeated(QStringLiteral("{% endfor %}"), depth);
}

// Templates that include themselves through a variable, each time inside
// @p depth levels of the tag @p open ... @p close.
QVariantHash selfIncludeInside(const QString &open, const QString &close, int depth)
{
    // The name to include comes from the variable self, which values sets to "page". It is known
    // only while rendering, so compiling the page does not recurse.
    return pageOnly(repeated(open, depth) + QStringLiteral("{% include self %}") + repeated(close, depth));
}

// Holds copies of the results, so it can outlive the Site and be handed from one thread to
// another.
struct Outcome {
    QString output;
    int error = ErrNone;
    QString errorString;
};

// An engine whose templates come from @p texts, each compiled once.
struct Site {
    Site(const QVariantHash &texts, const RenderLimits &limits)
    {
        engine.setRenderLimits(limits);
        auto loader = QSharedPointer<InMemoryTemplateLoader>::create();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            loader->setTemplate(it.key(), it.value().toString());
        engine.addTemplateLoader(QSharedPointer<CachingLoaderDecorator>::create(loader));
        // Loading here means the page is compiled on the thread that constructs the Site,
        // whichever thread calls render later.
        page = engine.loadByName(QStringLiteral("page"));
    }

    Outcome render(const QVariantHash &values) const
    {
        Outcome outcome;
        // A page that failed to compile is not rendered, so its load error is what the Outcome
        // reports.
        if (page->error() == ErrNone) {
            Context c(values);
            outcome.output = page->render(&c);
        }
        // Read after rendering, because a render leaves its own error in the template.
        outcome.error = page->error();
        outcome.errorString = page->errorString();
        return outcome;
    }

    Engine engine;
    Template page;
};

Outcome renderPage(const QVariantHash &texts, const QVariantHash &values, const RenderLimits &limits)
{
    // The temporary Site lives until the end of this statement, long enough for the Outcome to be
    // returned by value.
    return Site(texts, limits).render(values);
}

// The values every row renders with.
const QVariantHash values{
    {QStringLiteral("items"), QVariantList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {QStringLiteral("x"), QStringLiteral("\\")},
    {QStringLiteral("self"), QStringLiteral("page")},
};

// A value whose text cannot be allocated.
class Exhausting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    // Stands in for a real allocation failure in the middle of a render, without using up any
    // memory.
    QString text() const { throw std::bad_alloc(); }
};

} // namespace

class TestRenderLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init and cleanup around each data row too, so the filter is in force for one
    // row at a time and the default rules return after it.
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("zeph.vorlin.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void runawayTemplatesStop_data();
    void runawayTemplatesStop();
    void withinLimitsRendersAsWithout();
    void outputLimitCountsWrittenBytes_data();
    void outputLimitCountsWrittenBytes();
    void deepTemplatesEndWithAnError_data();
    void deepTemplatesEndWithAnError();
    void outOfMemoryEndsTheRender();
};

void TestRenderLimits::runawayTemplatesStop_data()
{
    QTest::addColumn<QVariantHash>("texts");
    QTest::addColumn<RenderLimits>("limits");
    QTest::addColumn<QString>("message");

    // Each object sets a single field, so a row shows that this one limit suffices to stop its
    // template.
    RenderLimits loops;
    loops.maxLoopIterations = 100000;
    RenderLimits time;
    time.maxMilliseconds = 100;
    RenderLimits output;
    output.maxOutputBytes = 10 << 20;
    RenderLimits smallOutput;
    smallOutput.maxOutputBytes = 1 << 20;
    RenderLimits value;
    value.maxValueSize = 1000000;

    const QString tenNestedLoops = nestedLoops(10);
    QTest::newRow("ten nested loops, iterations") << pageOnly(tenNestedLoops) << loops
                                                  << "Render limit exceeded: over 100000 loop iterations, line 0, page";
    QTest::newRow("ten nested loops, time") << pageOnly(tenNestedLoops) << time
                                            << "Render limit exceeded: took over 100 ms, line 0, page";
    QTest::newRow("addslashes thirty times")
        << pageOnly(QStringLiteral("\n{{ x") + repeated(QStringLiteral("|addslashes"), 30) + QStringLiteral(" }}"))
        << value << "Render limit exceeded: a filter made a value of size 1048576, over 1000000, line 1, page";
    // The expected text stops at "level" because the test compares only a prefix; the row leaves
    // open in which level the output runs over.
    QTest::newRow("block.super twice through sixty levels")
        << doublingChain(60) << smallOutput << "Render limit exceeded: output over 1048576 bytes, line 0, level";
    // The loop has 1000 passes, each writing 1048576 bytes. Ten of them make exactly 10485760,
    // which is still allowed; the eleventh goes over.
    QTest::newRow("wide padding in a loop")
        << pageOnly(QStringLiteral("{% for c in x|ljust:\"1000\"|make_list %}{{ x|ljust:\"1048576\" }}{% endfor %}"))
        << output << "Render limit exceeded: output over 10485760 bytes, line 0, page";
    // Unchecked, the join would put a separator of 1048576 characters between 1048576 elements,
    // about 2^40 characters. The padded string by itself is already over the limit.
    QTest::newRow("a list as long as the padding")
        << pageOnly(QStringLiteral("{% with y=x|ljust:\"1048576\" %}{{ y|make_list|join:y }}{% endwith %}"))
        << value << "Render limit exceeded: a filter made a value of size 1048576, over 1000000, line 0, page";
}

void TestRenderLimits::runawayTemplatesStop()
{
    QFETCH(QVariantHash, texts);
    QFETCH(RenderLimits, limits);
    QFETCH(QString, message);
    const Outcome outcome = renderPage(texts, values, limits);
    QCOMPARE(outcome.error, int(ErrRenderLimit));
    QVERIFY2(outcome.errorString.startsWith(message), qPrintable(outcome.errorString));
}

void TestRenderLimits::withinLimitsRendersAsWithout()
{
    RenderLimits limits;
    // Exactly what the page needs: 10 outer passes plus 10 times 10 inner ones. Reaching a limit
    // is no error.
    limits.maxLoopIterations = 110;
    limits.maxOutputBytes = 1000;
    limits.maxValueSize = 20;
    limits.maxMilliseconds = 60000;
    const QVariantHash texts = pageOnly(QStringLiteral("{% for i in items %}{% for j in items %}{{ j }}{% endfor %}"
                                                       "{% spaceless %}<b> {{ x|addslashes }} </b>{% endspaceless %}"
                                                       "{% endfor %}"));
    const Outcome limited = renderPage(texts, values, limits);
    QCOMPARE(limited.errorString, QString());
    // The second render uses default-constructed limits. Comparing the two outputs shows that
    // counting changes nothing, also inside spaceless, which has to process the text of its body.
    QCOMPARE(limited.output, renderPage(texts, values, {}).output);
}

void TestRenderLimits::outputLimitCountsWrittenBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("expected");

    // Escaped text counts as escaped, in UTF-8; the write that goes over is
    // not made, what came before it stays.
    const QString escaped = QStringLiteral("{{ v }}");
    // 19 characters become 30 bytes: 4 each for the angle brackets, 6 for the quote, and 16
    // letters.
    const QString longText = QStringLiteral("<ab>cdefghijklmnop\"");
    // "&lt;" takes 4 bytes and "&amp;" 5, so 9 is the smallest limit that lets this value through.
    QTest::newRow("escaped, at the limit") << escaped << QStringLiteral("<&") << qint64(9) << false << QStringLiteral("&lt;&amp;");
    QTest::newRow("escaped, one over") << escaped << QStringLiteral("<&") << qint64(8) << true << QString();
    QTest::newRow("escaped long text, at the limit")
        << escaped << longText << qint64(30) << false << QStringLiteral("&lt;ab&gt;cdefghijklmnop&quot;");
    QTest::newRow("escaped long text, one over") << escaped << longText << qint64(29) << true << QString();
    // The accented letter is one QChar but two bytes in UTF-8; with 4 for "&lt;" that makes 6.
    QTest::newRow("non-ASCII, at the limit") << escaped << QStringLiteral("\u00e9<") << qint64(6) << false << QStringLiteral("\u00e9&lt;");
    QTest::newRow("non-ASCII, one over") << escaped << QStringLiteral("\u00e9<") << qint64(5) << true << QString();
    QTest::newRow("nothing to escape") << escaped << QStringLiteral("abc") << qint64(3) << false << QStringLiteral("abc");
    QTest::newRow("safe, as written") << QStringLiteral("{{ v|safe }}") << QStringLiteral("<&") << qint64(2) << false << QStringLiteral("<&");
    // 2 bytes are written, and 4 more would make 6 against a limit of 5.
    QTest::newRow("text before stays") << QStringLiteral("ab{{ v }}") << QStringLiteral("<") << qint64(5) << true << QStringLiteral("ab");
}

void TestRenderLimits::outputLimitCountsWrittenBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(qint64, limit);
    QFETCH(bool, over);
    QFETCH(QString, expected);

    RenderLimits limits;
    limits.maxOutputBytes = limit;
    const Outcome outcome = renderPage(pageOnly(text), {{QStringLiteral("v"), value}}, limits);
    // Compared in failing rows as well: render returns what was written before the limit was hit.
    QCOMPARE(outcome.output, expected);
    QCOMPARE(outcome.error, int(over ? ErrRenderLimit : ErrNone));
}

void TestRenderLimits::deepTemplatesEndWithAnError_data()
{
    QTest::addColumn<QVariantHash>("texts");
    QTest::addColumn<QString>("message");
    const QString tooDeep = QStringLiteral("Templates nested too deeply for the stack of this thread");
    // The depths must stay low enough for the page to compile, which the test checks before
    // rendering. The stack runs out through the includes: each one adds another 250 or 490 levels.
    QTest::newRow("filter around a self-include")
        << selfIncludeInside(QStringLiteral("{% filter lower %}"), QStringLiteral("{% endfilter %}"), 250) << tooDeep;
    // Each loop enters its first pass and descends from there, so depth is exhausted long before
    // the number of passes matters.
    QTest::newRow("for around a self-include")
        << selfIncludeInside(QStringLiteral("{% for i in items %}"), QStringLiteral("{% endfor %}"), 490) << tooDeep;
    QTest::newRow("spaceless around a self-include")
        << selfIncludeInside(QStringLiteral("{% spaceless %}"), QStringLiteral("{% endspaceless %}"), 490) << tooDeep;
    QTest::newRow("ifchanged around a self-include")
        << selfIncludeInside(QStringLiteral("{% ifchanged %}"), QStringLiteral("{% endifchanged %}"), 250) << tooDeep;
    QTest::newRow("if around a self-include")
        << selfIncludeInside(QStringLiteral("{% if self %}"), QStringLiteral("{% endif %}"), 490) << tooDeep;
}

// Nesting limits of tags and of templates hold one at a time; together they
// reach far deeper than a thread's stack. Compiled on the main thread, as a
// server would, and rendered on the smallest stack that is to be supported.
void TestRenderLimits::deepTemplatesEndWithAnError()
{
    QFETCH(QVariantHash, texts);
    QFETCH(QString, message);
    const Site site(texts, {});
    QCOMPARE(site.page->errorString(), QString());
    Outcome outcome;
    // The lambda refers to site and outcome on this stack, so the thread has to be waited for
    // before either is read or destroyed.
    QScopedPointer<QThread> thread(QThread::create([&] { outcome = site.render(values); }));
    // Takes effect only when set before start.
    thread->setStackSize(512 * 1024);
    thread->start();
    QVERIFY(thread->wait());
    QVERIFY2(outcome.error == ErrRenderLimit, qPrintable(outcome.errorString.left(300)));
    QVERIFY2(outcome.errorString.startsWith(message), qPrintable(outcome.errorString.left(300)));
}

void TestRenderLimits::outOfMemoryEndsTheRender()
{
    Engine engine;
    const Template t = engine.newTemplate(QStringLiteral("a{{ value.text }}b"), QStringLiteral("hungry"));
    Exhausting exhausting;
    Context c;
    c.insert(QStringLiteral("value"), &exhausting);
    // The exception must not leave render: it has to come back as an error on the template.
    t->render(&c);
    QCOMPARE(t->error(), int(ErrRenderLimit));
    QCOMPARE(t->errorString(), QStringLiteral("Out of memory while rendering template hungry"));

    // The same template renders again without the value, which then prints as nothing, and the
    // earlier error is cleared.
    Context fine;
    QCOMPARE(t->render(&fine), QStringLiteral("ab"));
    QCOMPARE(t->error(), int(ErrNone));
}

// Provides main with a QCoreApplication. The moc output is included after it because the Q_OBJECT
// classes are declared in this source file.
QTEST_GUILESS_MAIN(TestRenderLimits)

#include "tst_renderlimits.moc"
