/*
 * Checks the stack of variable scopes in Context and the per-node storage in RenderContext,
 * calling them directly except for one test that renders a template. Where a test has a _data
 * method, Qt Test runs that first to fill a table, then runs the test once per row with a newly
 * built context, so no row depends on another. Scope depths count outwards from the innermost,
 * which is 0. MarkingLocalizer and isDefaultLocalizer let the copy and localizer tests tell which
 * localizer a context holds. RenderContext works in frames opened by push and closed by pop, and
 * its data belongs to the outermost one.
 */
#include "context.h"
#include "engine.h"
#include "localizer.h"
#include "node.h"
#include "rendercontext.h"
#include "safestring.h"
#include "template.h"
#include "testengine.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Vorlin::AbstractLocalizer;
using Vorlin::Context;
using Vorlin::RenderContext;
using Vorlin::SafeString;
using Vorlin::TextNode;

using MediaList = QList<std::pair<QString, QString>>;

// Marks every text it formats, so it can be told from the default localizer.
class MarkingLocalizer : public AbstractLocalizer
{
public:
    // A locale name that is not empty is already enough for isDefaultLocalizer to reject this
    // localizer.
    QString currentLocale() const override { return u"xx"_s; }
    void pushLocale(const QString &) override { }
    void popLocale() override { }
    void loadCatalog(const QString &, const QString &) override { }
    void unloadCatalog(const QString &) override { }
    QString localizeNumber(int) const override { return u"#int"_s; }
    QString localizeNumber(qreal) const override { return u"#real"_s; }
    QString localizeMonetaryValue(qreal, const QString &) const override { return u"#money"_s; }
    QString localizeDate(const QDate &, QLocale::FormatType) const override { return u"#date"_s; }
    QString localizeTime(const QTime &, QLocale::FormatType) const override { return u"#time"_s; }
    QString localizeDateTime(const QDateTime &, QLocale::FormatType) const override { return u"#datetime"_s; }
    // The source text stays visible behind the mark, so a test sees both who formatted it and what
    // was passed: hi gives #hi.
    QString localizeString(const QString &s, const QVariantList &) const override { return u"#"_s + s; }
    QString localizeContextString(const QString &s, const QString &, const QVariantList &) const override
    {
        return u"#"_s + s;
    }
    QString localizePluralString(const QString &s, const QString &, const QVariantList &) const override
    {
        return u"#"_s + s;
    }
    QString localizePluralContextString(const QString &s, const QString &, const QString &,
                                        const QVariantList &) const override
    {
        return u"#"_s + s;
    }
};

// Recognises the default localizer by what it does: an empty locale name, 12 written as plain
// digits, and %1 of %2 filled with 3 and 7. A null pointer gives false, because the first operand
// stops the chain before anything is dereferenced.
static bool isDefaultLocalizer(const QSharedPointer<AbstractLocalizer> &localizer)
{
    return localizer && localizer->currentLocale().isEmpty()
        && localizer->localizeNumber(12) == "12"_L1
        && localizer->localizeString(u"%1 of %2"_s, {3, 7}) == "3 of 7"_L1;
}

class TestContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshContext();
    void lookupReturnsStoredValues_data();
    void lookupReturnsStoredValues();
    void innerScopeShadowsOuter();
    void invalidValueHidesOuterBinding();
    void namesAreLookedUpWhole_data();
    void namesAreLookedUpWhole();
    void stackHashDepths_data();
    void stackHashDepths();
    void insertWhereDefined_data();
    void insertWhereDefined();
    void lookupAfterChange_data();
    void lookupAfterChange();
    void manyNamesInOneScope();
    void insertedObjectsAreNotOwned();
    void externalMedia();
    void renderingClearsExternalMedia();
    void copyTakesValuesButNotLocalizer();
    void copiesAreIndependent();
    void selfAssignment();
    void localizer();
    void unbalancedPopKeepsContextUsable_data();
    void unbalancedPopKeepsContextUsable();

    void renderContextData();
    void renderContextAddressesOutermostFrame();
    void renderContextNodesAreIndependent();
    void renderContextWithoutFrame();
};

void TestContext::freshContext()
{
    const Context context;
    QVERIFY(!context.lookup(u"anything"_s).isValid());
    // Depths 0, 1 and -1 all give an empty hash, so an empty result does not tell an empty scope
    // from one that does not exist.
    QVERIFY(context.stackHash(0).isEmpty());
    QVERIFY(context.stackHash(1).isEmpty());
    QVERIFY(context.stackHash(-1).isEmpty());
    QCOMPARE(context.urlType(), Context::AbsoluteUrls);
    // The number is pinned along with the name, so reordering the enumeration fails here.
    QCOMPARE(int(context.urlType()), 0);
    QVERIFY(context.relativeMediaPath().isEmpty());
    QVERIFY(context.autoEscape());
    QVERIFY(!context.isMutating());
    QVERIFY(context.externalMedia().isEmpty());
    QVERIFY(context.renderContext());
    QVERIFY(isDefaultLocalizer(context.localizer()));
}

void TestContext::lookupReturnsStoredValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    // A plain string changes type on its way through the context: it goes in as a QString and
    // lookup returns a SafeString marked as not safe. The rows below show which values pass
    // through unchanged.
    QTest::newRow("plain string becomes unsafe SafeString")
        << QVariant(u"<b>"_s) << QVariant::fromValue(SafeString(u"<b>"_s, SafeString::NotSafe));
    QTest::newRow("safe SafeString stays safe")
        << QVariant::fromValue(SafeString(u"<b>"_s, SafeString::Safe))
        << QVariant::fromValue(SafeString(u"<b>"_s, SafeString::Safe));
    QTest::newRow("empty string") << QVariant(QString()) << QVariant::fromValue(SafeString(QString()));
    QTest::newRow("integer") << QVariant(42) << QVariant(42);
    QTest::newRow("string list stays a list") << QVariant(QStringList{u"a"_s}) << QVariant(QStringList{u"a"_s});
    QTest::newRow("byte array is not a string") << QVariant(QByteArray("x")) << QVariant(QByteArray("x"));
}

void TestContext::lookupReturnsStoredValues()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    Context context;
    context.insert(u"value"_s, stored);
    const QVariant result = context.lookup(u"value"_s);
    // Variants of different numeric types can compare equal, so the type is checked separately
    // from the value.
    QCOMPARE(result.metaType(), expected.metaType());
    // Text and mark are compared one by one, so a lost or added safe mark fails even when the text
    // is right.
    if (expected.metaType() == QMetaType::fromType<SafeString>()) {
        const SafeString got = result.value<SafeString>();
        const SafeString want = expected.value<SafeString>();
        QCOMPARE(QString(got.string()), QString(want.string()));
        QCOMPARE(got.isSafe(), want.isSafe());
    } else {
        QCOMPARE(result, expected);
    }
}

void TestContext::innerScopeShadowsOuter()
{
    const QVariantHash initial{{u"x"_s, 1}, {u"y"_s, 9}};
    Context context(initial);
    context.push();
    context.insert(u"x"_s, 2);

    QCOMPARE(context.lookup(u"x"_s), QVariant(2));
    QCOMPARE(context.lookup(u"y"_s), QVariant(9));
    // The inner scope holds its own x and nothing else: y was found by searching outwards, not by
    // copying it in.
    QCOMPARE(context.stackHash(0), QVariantHash({{u"x"_s, 2}}));
    QCOMPARE(context.stackHash(1), initial);

    // Popping discards the inner 2 and uncovers the outer 1, which the insert never touched.
    context.pop();
    QCOMPARE(context.lookup(u"x"_s), QVariant(1));
    QCOMPARE(context.stackHash(0), initial);
    QVERIFY(context.stackHash(1).isEmpty());
}

void TestContext::invalidValueHidesOuterBinding()
{
    Context context(QVariantHash{{u"x"_s, 1}});
    context.push();
    // A stored invalid variant still counts as a binding, so the search stops here. Judging by the
    // value's validity instead of the key's presence would go on to the outer x and return 1.
    context.insert(u"x"_s, QVariant());
    QVERIFY(!context.lookup(u"x"_s).isValid());
    context.pop();
    QCOMPARE(context.lookup(u"x"_s), QVariant(1));
}

void TestContext::namesAreLookedUpWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // A dot means nothing to this lookup: a.b is one key, and a alone is not found. Splitting a
    // path into parts has to happen before the context is asked.
    QTest::newRow("dotted key as stored") << u"a.b"_s << QVariant(1);
    QTest::newRow("first part of a dotted key") << u"a"_s << QVariant();
    QTest::newRow("keys are case-sensitive") << u"Name"_s << QVariant();
    QTest::newRow("exact key") << u"name"_s << QVariant(2);
    QTest::newRow("empty name") << QString() << QVariant();
}

void TestContext::namesAreLookedUpWhole()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    const Context context(QVariantHash{{u"a.b"_s, 1}, {u"name"_s, 2}});
    QCOMPARE(context.lookup(name), expected);
}

void TestContext::stackHashDepths_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QVariantHash>("expected");

    QTest::newRow("innermost") << 0 << QVariantHash{{u"inner"_s, 3}};
    QTest::newRow("middle") << 1 << QVariantHash{{u"middle"_s, 2}};
    QTest::newRow("outermost") << 2 << QVariantHash{{u"outer"_s, 1}};
    // The test builds three scopes, so 2 is the last depth that exists. Depths beyond either end
    // give an empty hash rather than an error.
    QTest::newRow("one past the last") << 3 << QVariantHash();
    QTest::newRow("negative") << -1 << QVariantHash();
    QTest::newRow("far out") << 1000 << QVariantHash();
}

void TestContext::stackHashDepths()
{
    QFETCH(int, depth);
    QFETCH(QVariantHash, expected);

    Context context(QVariantHash{{u"outer"_s, 1}});
    context.push();
    context.insert(u"middle"_s, 2);
    context.push();
    context.insert(u"inner"_s, 3);
    QCOMPARE(context.stackHash(depth), expected);
}

void TestContext::insertWhereDefined_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("depth"); // of the scope that ends up holding the new value

    QTest::newRow("held by the outermost scope") << u"outer"_s << 2;
    // Before the call, both is 1 at depth 2 and 2 at depth 1. The search starts at depth 0 and
    // stops at the first holder, so depth 1 is changed and the outermost 1 stays.
    QTest::newRow("held by two scopes: the nearer wins") << u"both"_s << 1;
    QTest::newRow("held by none: the current scope") << u"new"_s << 0;
}

void TestContext::insertWhereDefined()
{
    QFETCH(QString, name);
    QFETCH(int, depth);

    Context context(QVariantHash{{u"outer"_s, 1}, {u"both"_s, 1}});
    context.push();
    context.insert(u"both"_s, 2);
    // The innermost scope is left empty, so the new value belongs at depth 0 only for a name that
    // neither outer scope holds.
    context.push();
    context.insertWhereDefined(name, u"set"_s);
    QCOMPARE(context.stackHash(depth).value(name), QVariant(u"set"_s));
    // The value may be written once only: a name that was set at its proper depth and also added
    // to the current scope would be caught here.
    for (int other = 0; other < 3; ++other) {
        if (other != depth)
            QVERIFY(context.stackHash(other).value(name) != QVariant(u"set"_s));
    }
}

// Where a name was found among the outermost values is remembered; every
// change to the context must be seen by the next lookup.
enum class Change {
    InsertOutermost,
    InsertWhereDefinedFromInner,
    // Removes the scope that held x and y, so neither name may be found afterwards.
    PopOutermost,
    AssignOtherContext,
    // Changes the hash the context was built from, not the context.
    ChangeApplicationHash,
};

void TestContext::lookupAfterChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("insert into the outermost scope") << Change::InsertOutermost << QVariant(2);
    QTest::newRow("insertWhereDefined from an inner scope") << Change::InsertWhereDefinedFromInner << QVariant(3);
    QTest::newRow("outermost scope popped") << Change::PopOutermost << QVariant();
    QTest::newRow("another context assigned") << Change::AssignOtherContext << QVariant(4);
    QTest::newRow("the application's hash changed: the context keeps its copy")
        << Change::ChangeApplicationHash << QVariant(1);
}

void TestContext::lookupAfterChange()
{
    QFETCH(Change, change);
    QFETCH(QVariant, expected);

    QVariantHash values{{u"x"_s, 1}, {u"y"_s, 9}};
    Context context(values);
    // This first lookup is what lets the context remember where x is. Without it, the lookup after
    // the change would have nothing stale to return.
    QCOMPARE(context.lookup(u"x"_s), QVariant(1));
    switch (change) {
    case Change::InsertOutermost:
        // Enough new names to make the hash grow and move its values.
        for (int i = 0; i < 100; ++i)
            context.insert(u"n%1"_s.arg(i), i);
        // x is written after the growth: a place remembered from the first lookup would by now
        // hold the old 1 or no longer exist.
        context.insert(u"x"_s, 2);
        break;
    case Change::InsertWhereDefinedFromInner:
        // The pushed scope has no x, so the new value goes to the outermost scope, and the final
        // lookup must walk out from the inner one to find 3.
        context.push();
        context.insertWhereDefined(u"x"_s, 3);
        break;
    case Change::PopOutermost:
        context.pop();
        break;
    case Change::AssignOtherContext:
        // The new values have an x but no y, which shows that the old ones are replaced and not
        // merged.
        context = Context(QVariantHash{{u"x"_s, 4}});
        break;
    case Change::ChangeApplicationHash:
        // QVariantHash shares its data implicitly, so this insert detaches values, and the context
        // goes on seeing 1.
        values.insert(u"x"_s, 5);
        break;
    }
    QCOMPARE(context.lookup(u"x"_s), expected);
    // y was not looked up before the change. It is still 9 where the original outermost values
    // survive, and invalid where they were popped or replaced.
    QCOMPARE(context.lookup(u"y"_s), change == Change::PopOutermost || change == Change::AssignOtherContext ? QVariant() : QVariant(9));
}

void TestContext::manyNamesInOneScope()
{
    // The outer n3 has a value that none of the inner names gets, so a result of 100 always means
    // the outer scope was read.
    Context context(QVariantHash{{u"n3"_s, 100}});
    context.push();
    QVariantHash expected;
    for (int i = 0; i < 20; ++i) {
        context.insert(u"n%1"_s.arg(i), i);
        expected.insert(u"n%1"_s.arg(i), i);
    }
    // Inserting a name that the scope already holds replaces its value. The comparison of the
    // whole hash below also fails if an old entry is left behind or one is lost.
    context.insert(u"n3"_s, 50);
    expected.insert(u"n3"_s, 50);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(context.lookup(u"n%1"_s.arg(i)), expected.value(u"n%1"_s.arg(i)));
    QCOMPARE(context.stackHash(0), expected);
    // With the inner scope gone, n3 falls back to 100, while n4, which was held nowhere else, is
    // not found.
    context.pop();
    QCOMPARE(context.lookup(u"n3"_s), QVariant(100));
    QVERIFY(!context.lookup(u"n4"_s).isValid());
}

void TestContext::insertedObjectsAreNotOwned()
{
    QObject object;
    // QPointer becomes null when its object is destroyed, so it shows after the inner block
    // whether the context deleted the object along with itself.
    QPointer<QObject> guard(&object);
    {
        Context context;
        context.insert(u"object"_s, &object);
        const QVariant result = context.lookup(u"object"_s);
        QCOMPARE(result.typeId(), QMetaType::QObjectStar);
        QCOMPARE(result.value<QObject *>(), &object);
    }
    QVERIFY(guard);
}

void TestContext::externalMedia()
{
    Context context;
    context.addExternalMedia(u"/abs/"_s, u"img.png"_s);
    // The same pair added twice is kept twice, and the order of the calls is kept as well.
    context.addExternalMedia(u"/abs/"_s, u"img.png"_s);
    context.addExternalMedia(u"/other/"_s, u"a.css"_s);
    const MediaList expected{{u"/abs/"_s, u"img.png"_s}, {u"/abs/"_s, u"img.png"_s}, {u"/other/"_s, u"a.css"_s}};
    QCOMPARE(context.externalMedia(), expected);

    context.clearExternalMedia();
    QVERIFY(context.externalMedia().isEmpty());
}

void TestContext::renderingClearsExternalMedia()
{
    Vorlin::Engine engine;
    setDefaultLibraries(engine, {});
    const Vorlin::Template page = engine.newTemplate(u"value {{ x }}"_s, u"page"_s);
    QVERIFY(page);

    Context context(QVariantHash{{u"x"_s, 1}});
    // This entry is left over from before the rendering. The template adds no media of its own, so
    // an empty list afterwards means that render dropped it.
    context.addExternalMedia(u"/abs/"_s, u"left.png"_s);
    QCOMPARE(page->render(&context), u"value 1"_s);
    QVERIFY(context.externalMedia().isEmpty());
}

void TestContext::copyTakesValuesButNotLocalizer()
{
    Context source(QVariantHash{{u"outer"_s, 1}});
    source.push();
    source.insert(u"inner"_s, 2);
    source.setAutoEscape(false);
    source.setMutating(true);
    source.addExternalMedia(u"a"_s, u"b"_s);
    source.setUrlType(Context::RelativeUrls);
    source.setRelativeMediaPath(u"media/"_s);
    source.setLocalizer(QSharedPointer<AbstractLocalizer>(new MarkingLocalizer));

    // Copy construction takes both scopes, the flags, the media and the URL settings, but starts
    // with the default localizer and a render context of its own.
    const Context copy(source);
    QCOMPARE(copy.stackHash(0), source.stackHash(0));
    QCOMPARE(copy.stackHash(1), source.stackHash(1));
    QVERIFY(copy.stackHash(2).isEmpty());
    QVERIFY(!copy.autoEscape());
    QVERIFY(copy.isMutating());
    QCOMPARE(copy.externalMedia(), MediaList({{u"a"_s, u"b"_s}}));
    QCOMPARE(copy.urlType(), Context::RelativeUrls);
    QCOMPARE(copy.relativeMediaPath(), u"media/"_s);

    QVERIFY(isDefaultLocalizer(copy.localizer()));
    // Two contexts sharing one render context would see each other's node data while rendering.
    QVERIFY(copy.renderContext() != source.renderContext());

    Context assigned;
    assigned.setLocalizer(QSharedPointer<AbstractLocalizer>(new MarkingLocalizer));
    // Both MarkingLocalizer objects behave alike, so only the pointer can tell the target's own
    // localizer from the source's. Assignment keeps the target's, where copy construction falls
    // back to the default.
    const QSharedPointer<AbstractLocalizer> own = assigned.localizer();
    assigned = source;
    QCOMPARE(assigned.lookup(u"inner"_s), QVariant(2));
    QCOMPARE(assigned.localizer(), own);
}

void TestContext::copiesAreIndependent()
{
    Context source(QVariantHash{{u"x"_s, 1}});
    Context copy(source);
    // A write and a push in the copy must not reach the source: x stays 1 there and no second
    // scope appears.
    copy.insert(u"x"_s, 2);
    copy.push();
    QCOMPARE(source.lookup(u"x"_s), QVariant(1));
    QVERIFY(source.stackHash(1).isEmpty());
    QCOMPARE(copy.lookup(u"x"_s), QVariant(2));
}

void TestContext::selfAssignment()
{
    Context context(QVariantHash{{u"x"_s, 1}});
    context.push();
    context.insert(u"y"_s, 2);
    context.addExternalMedia(u"a"_s, u"b"_s);
    context.setRelativeMediaPath(u"m/"_s);
    // The reference makes both sides of the assignment the same object without writing context =
    // context, for which compilers may warn.
    Context &alias = context;
    // An assignment that cleared its target before copying would lose everything checked below.
    context = alias;
    QCOMPARE(context.lookup(u"x"_s), QVariant(1));
    QCOMPARE(context.stackHash(0), QVariantHash({{u"y"_s, 2}}));
    QCOMPARE(context.externalMedia(), MediaList({{u"a"_s, u"b"_s}}));
    QCOMPARE(context.relativeMediaPath(), u"m/"_s);
}

void TestContext::localizer()
{
    Context context;
    QSharedPointer<AbstractLocalizer> marking(new MarkingLocalizer);
    // The weak pointer watches the localizer without keeping it alive, so it shows when the last
    // reference goes.
    QWeakPointer<AbstractLocalizer> watch = marking;
    context.setLocalizer(marking);
    QCOMPARE(context.localizer(), marking);
    // The string variant reaches one of the overridden string methods, which puts # in front of
    // it.
    QCOMPARE(context.localizer()->localize(QVariant(u"hi"_s)), u"#hi"_s);

    marking.reset();
    QVERIFY2(watch, "the context shares the localizer");
    // Passing null restores the default localizer rather than leaving the context without one.
    context.setLocalizer({});
    QVERIFY2(!watch, "replacing the localizer drops the context's reference");
    QVERIFY(isDefaultLocalizer(context.localizer()));
}

void TestContext::unbalancedPopKeepsContextUsable_data()
{
    QTest::addColumn<int>("extraPops");
    // The context starts with a single scope, so one pop already removes x, and three go two
    // beyond the end.
    QTest::newRow("the last scope") << 1;
    QTest::newRow("more than there are") << 3;
}

void TestContext::unbalancedPopKeepsContextUsable()
{
    QFETCH(int, extraPops);

    Context context(QVariantHash{{u"x"_s, 1}});
    for (int i = 0; i < extraPops; ++i)
        context.pop();
    QVERIFY(!context.lookup(u"x"_s).isValid());
    QVERIFY(context.stackHash(0).isEmpty());

    // The insert needs a scope to write to even after the excess pops, and y must end up at depth
    // 0 with nothing outside it.
    context.insert(u"y"_s, 2);
    QCOMPARE(context.lookup(u"y"_s), QVariant(2));
    QCOMPARE(context.stackHash(0), QVariantHash({{u"y"_s, 2}}));
    QVERIFY(context.stackHash(1).isEmpty());

    // Later pushes and pops balance as usual: the pop takes z away and leaves y. A count that had
    // gone below zero would show here.
    context.push();
    context.insert(u"z"_s, 3);
    context.pop();
    QCOMPARE(context.lookup(u"y"_s), QVariant(2));
    QVERIFY(!context.lookup(u"z"_s).isValid());
}

void TestContext::renderContextData()
{
    // The node serves just as the key under which data is stored; it is never rendered.
    TextNode node(u"n"_s);
    RenderContext renderContext;
    renderContext.push();
    QVERIFY(!renderContext.contains(&node));
    // Asking for data creates the entry, even if its value is only read. That is why contains is
    // false just before this line and true just after it, and why contains has to be asked first.
    QVERIFY(!renderContext.data(&node).isValid());
    QVERIFY(renderContext.contains(&node));

    // data returns a reference to the stored variant, so assigning to it changes the value in
    // place.
    renderContext.data(&node) = 5;
    QCOMPARE(renderContext.data(&node), QVariant(5));
    renderContext.pop();
}

void TestContext::renderContextAddressesOutermostFrame()
{
    TextNode first(u"a"_s);
    TextNode second(u"b"_s);
    RenderContext renderContext;

    renderContext.push();
    renderContext.data(&first) = 1;
    renderContext.push();
    QCOMPARE(renderContext.data(&first), QVariant(1));
    // Written with two frames open, this value still goes to the outermost one, so it outlives the
    // inner pop.
    renderContext.data(&second) = 2;
    renderContext.pop();
    QVERIFY(renderContext.contains(&second));
    QCOMPARE(renderContext.data(&second), QVariant(2));
    renderContext.pop();

    // The last pop closed the outermost frame and took both values with it, so a new frame starts
    // empty.
    renderContext.push();
    QVERIFY(!renderContext.contains(&first));
    QVERIFY(!renderContext.contains(&second));
    renderContext.pop();
}

void TestContext::renderContextNodesAreIndependent()
{
    TextNode first(u"a"_s);
    TextNode second(u"b"_s);
    Context context;
    RenderContext *renderContext = context.renderContext();
    // Each call gives the same object, so data stored through one call is found through the next.
    QCOMPARE(context.renderContext(), renderContext);

    renderContext->push();
    renderContext->data(&first) = u"one"_s;
    QVERIFY(!renderContext->contains(&second));
    renderContext->data(&second) = u"two"_s;
    QCOMPARE(renderContext->data(&first), QVariant(u"one"_s));
    QCOMPARE(renderContext->data(&second), QVariant(u"two"_s));
    renderContext->pop();
}

void TestContext::renderContextWithoutFrame()
{
    TextNode node(u"n"_s);
    RenderContext renderContext;
    // A pop with no frame open is harmless: the calls after it work as on a new object.
    renderContext.pop();
    QVERIFY(!renderContext.contains(&node));

    // Without a frame, data makes one; a balanced push/pop leaves it alone.
    renderContext.data(&node) = 4;
    QVERIFY(renderContext.contains(&node));
    // The frame that data made counts as the outermost one. This push opens a second, the pop
    // closes that second one, and the 4 stays.
    renderContext.push();
    renderContext.pop();
    QCOMPARE(renderContext.data(&node), QVariant(4));

    // This pop closes the frame that data made, and the 4 goes with it. The next pop has nothing
    // left to close.
    renderContext.pop();
    QVERIFY(!renderContext.contains(&node));
    renderContext.pop();
    QVERIFY(!renderContext.contains(&node));
}

QTEST_GUILESS_MAIN(TestContext)
#include "tst_context.moc"
