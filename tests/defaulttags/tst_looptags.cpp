/*
 * Tests the for, cycle, resetcycle and regroup tags by rendering short templates and comparing the
 * output or the error. The table-driven slots add a name, a template text, context values and the
 * expected outcome per row, and checkTagRow() from the fixtures verifies it. Slots that need more
 * than one template, a second rendering or a look at the Context afterwards call renderPage(), an
 * Engine or renderTags() themselves. The team and people built in initTestCase() are shared by the
 * rows that loop over objects.
 */
#include "loaderfixture.h"
#include "tagfixture.h"

#include <vorlin/exception.h>

#include <QtTest/QTest>

using namespace Vorlin;

// A list property that counts how often it is read.
class Counted : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items CONSTANT)
public:
    QVariantList items() const
    {
        ++reads;
        return {1, 2, 3};
    }
    // Mutable because the property getter that counts is const.
    mutable int reads = 0;
};

class TestLoopTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test and before its _data slot, so the rows can use
    // m_team and m_people.
    void initTestCase();

    void forTag_data();
    void forTag() { checkTagRow(); }
    void forResolvesTheSequenceOnce();
    void forloopReadUnseen_data();
    void forloopReadUnseen() { checkTagRow(); }
    void forloopOverTurnsAndLoops_data();
    void forloopOverTurnsAndLoops() { checkTagRow(); }
    void forloopReadInOtherTemplates_data();
    void forloopReadInOtherTemplates();
    void cycle_data();
    void cycle() { checkTagRow(); }
    void cycleStartsOverWithEachRendering();
    void resetcycle_data();
    void resetcycle() { checkTagRow(); }
    void regroup_data();
    void regroup() { checkTagRow(); }
    void scopesArePoppedWhenTheBodyThrows_data();
    void scopesArePoppedWhenTheBodyThrows();

private:
    // Child of the test object and parent of each Person, so the objects live as long as the tests
    // and are deleted with them. m_people wraps the same objects.
    QObject *m_team = nullptr;
    QVariantList m_people;
};

void TestLoopTags::initTestCase()
{
    m_team = new QObject(this);
    // Di comes after Cy on purpose of order: Oslo then appears in two separate runs, which the
    // regroup rows rely on.
    const char *const people[][2] = {{"Ann", "Oslo"}, {"Bo", "Oslo"}, {"Cy", "Rome"}, {"Di", "Oslo"}};
    for (const auto &person : people) {
        m_people.append(objectValue(new Person(QString::fromLatin1(person[0]),
                                               QString::fromLatin1(person[1]), 30, m_team)));
    }
}

void TestLoopTags::forTag_data()
{
    addTagColumns();
    // The comma after each item shows where one item ends, so "ab" as a single item could not pass
    // for a and b.
    const QString each = QStringLiteral("{% for x in l %}{{ x }},{% endfor %}");
    addRow("QVariantList", each, {{"l", QVariantList{1, "a", 2.5}}}, QStringLiteral("1,a,2.5,"));
    addRow("QStringList", each, {{"l", QStringList{"a", "b"}}}, QStringLiteral("a,b,"));
    addRow("QList<int>", each, {{"l", QVariant::fromValue(QList<int>{3, 4})}},
           QStringLiteral("3,4,"));
    // QVariantMap sorts its keys, so b and a come out as a,b. QVariantHash has no fixed order,
    // which is why the next row holds a single entry.
    addRow("QVariantMap gives its keys", each, {{"l", QVariantMap{{"b", 1}, {"a", 2}}}},
           QStringLiteral("a,b,"));
    addRow("QVariantHash gives its keys", each, {{"l", QVariantHash{{"k", 1}}}},
           QStringLiteral("k,"));
    addRow("string gives its characters", each, {{"l", QStringLiteral("ab")}},
           QStringLiteral("a,b,"));
    // The emoji takes two UTF-16 units but must come out as one item. The literal is split before
    // the b because a hex escape takes in every hex digit that follows, and \x80b would be read as
    // one number.
    addRow("characters outside the BMP", each, {{"l", QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                        "b")}},
           QString::fromUtf8("a,\xF0\x9F\x98\x80,b,"));
    // children() lists the objects in the order they were created, the order of the table in
    // initTestCase().
    addRow("QList<QObject *>", QStringLiteral("{% for p in l %}{{ p.name }}{% endfor %}"),
           {{"l", QVariant::fromValue(m_team->children())}}, QStringLiteral("AnnBoCyDi"));
    addRow("objects", QStringLiteral("{% for p in l %}{{ p.name }} {% endfor %}"), {{"l", m_people}},
           QStringLiteral("Ann Bo Cy Di "));
    addRow("children of an object", QStringLiteral("{% for p in team.children %}{{ p.name }}{% endfor %}"),
           {{"team", objectValue(m_team)}}, QStringLiteral("AnnBoCyDi"));
    addRow("items are escaped", each, {{"l", QStringList{"<"}}}, QStringLiteral("&lt;,"));
    addRow("filtered sequence", QStringLiteral("{% for x in s|upper %}{{ x }}{% endfor %}"),
           {{"s", QStringLiteral("ab")}}, QStringLiteral("AB"));
    // Only the items are turned round; the counters still follow the turns, so c gets 1 and a gets
    // 3.
    addRow("reversed", QStringLiteral("{% for x in l reversed %}{{ x }}{{ forloop.counter }} {% endfor %}"),
           {{"l", QStringList{"a", "b", "c"}}}, QStringLiteral("c1 b2 a3 "));
    addRow("unpacking items", QStringLiteral("{% for k, v in m.items %}{{ k }}={{ v }};{% endfor %}"),
           {{"m", QVariantMap{{"a", 1}, {"b", 2}}}}, QStringLiteral("a=1;b=2;"));
    // Each item is itself a list with one value per name. QVariantList and QStringList both
    // unpack, even side by side in one sequence.
    addRow("unpacking without spaces", QStringLiteral("{% for a,b,c in l %}{{ c }}{{ b }}{{ a }}{% endfor %}"),
           {{"l", QVariantList{QVariantList{1, 2, 3}, QStringList{"x", "y", "z"}}}},
           QStringLiteral("321zyx"));
    addRow("unpacking with spaces", QStringLiteral("{% for a , b in l %}{{ a }}{{ b }}{% endfor %}"),
           {{"l", QVariantList{QVariantList{1, 2}}}}, QStringLiteral("12"));
    // The order of the pairs is reversed, not the order inside a pair: 3 4 comes before 1 2.
    addRow("unpacking reversed", QStringLiteral("{% for a, b in l reversed %}{{ a }}{{ b }}{% endfor %}"),
           {{"l", QVariantList{QVariantList{1, 2}, QVariantList{3, 4}}}}, QStringLiteral("3412"));
    // For three items the first turn writes counter 1, counter0 0, revcounter 3, revcounter0 2 and
    // F, hence "1032F". The middle turn writes 2121 with neither flag, and the last 3210 with L.
    addRow("forloop", QStringLiteral("{% for x in l %}{{ forloop.counter }}{{ forloop.counter0 }}"
                                     "{{ forloop.revcounter }}{{ forloop.revcounter0 }}"
                                     "{% if forloop.first %}F{% endif %}{% if forloop.last %}L{% endif %} "
                                     "{% endfor %}"),
           {{"l", QStringList{"a", "b", "c"}}}, QStringLiteral("1032F 2121 3210L "));
    addRow("single element is first and last",
           QStringLiteral("{% for x in l %}{% if forloop.first and forloop.last %}FL{% endif %}{% endfor %}"),
           {{"l", QStringList{"a"}}}, QStringLiteral("FL"));
    addRow("parentloop",
           QStringLiteral("{% for o in l %}{% for i in l %}{{ forloop.parentloop.counter }}.{{ forloop.counter }} "
                          "{% endfor %}{% endfor %}"),
           {{"l", QStringList{"a", "b"}}}, QStringLiteral("1.1 1.2 2.1 2.2 "));
    // Each turn of the outermost loop runs the innermost body 2 x 2 = 4 times, so its counter is
    // written four times before it changes.
    addRow("grandparent loop",
           QStringLiteral("{% for a in l %}{% for b in l %}{% for c in l %}"
                          "{{ forloop.parentloop.parentloop.counter }}{% endfor %}{% endfor %}{% endfor %}"),
           {{"l", QStringList{"x", "y"}}}, QStringLiteral("11112222"));
    // When the inner loop ends, forloop must mean the outer loop again.
    addRow("outer loop after an inner one",
           QStringLiteral("{% for o in l %}{% for i in l %}{% endfor %}{{ forloop.counter }}{% endfor %}"),
           {{"l", QStringList{"a", "b"}}}, QStringLiteral("12"));
    // Without an enclosing loop parentloop is false in a condition, and an entry read from it
    // writes nothing.
    addRow("no parentloop at the top",
           QStringLiteral("{% for x in l %}{% if forloop.parentloop %}y{% else %}n{% endif %}"
                          "[{{ forloop.parentloop.counter }}]{% endfor %}"),
           {{"l", QStringList{"a"}}}, QStringLiteral("n[]"));
    // The loop hides an outer x in a scope of its own, so the old value is back once that scope is
    // popped.
    addRow("loop variable is restored", QStringLiteral("{{ x }}{% for x in l %}{{ x }}{% endfor %}{{ x }}"),
           {{"x", QStringLiteral("o")}, {"l", QVariantList{1, 2}}}, QStringLiteral("o12o"));
    addRow("forloop is gone after the loop",
           QStringLiteral("{% for x in l %}{% endfor %}[{{ forloop.counter }}{{ x }}]"),
           {{"l", QVariantList{1, 2}}}, QStringLiteral("[]"));
    // cycle stores the whole forloop value under saved in the first turn. Later turns must not
    // alter that stored value, so its counter is 1 in all three.
    addRow("a kept forloop keeps its turn, the next loop counts afresh",
           QStringLiteral("{% for x in l %}{% if forloop.first %}{% cycle forloop as saved silent %}{% endif %}"
                          "{{ saved.counter }}{% endfor %}|{% for y in l %}{{ forloop.counter }}{% endfor %}"),
           {{"l", QVariantList{1, 2, 3}}}, QStringLiteral("111|123"));
    // The same list is looped over three times; the reversed pass in the middle must not change
    // what the last one sees.
    addRow("loops written again",
           QStringLiteral("{% for x in l %}{{ x }}{% endfor %}{% for x in l reversed %}{{ x }}{% endfor %}"
                          "{% for x in l %}{{ x }}{% endfor %}"),
           {{"l", QStringList{"a", "b"}}}, QStringLiteral("abbaab"));
    // The first outer loop has another loop inside it and the second has none; the second still
    // runs over a and b by itself.
    addRow("loop written again after one with another loop inside",
           QStringLiteral("{% for o in l %}{% for i in m %}{{ o }}{{ i }}{% endfor %}{% endfor %}"
                          "{% for o in l %}{{ o }}{% endfor %}"),
           {{"l", QStringList{"a", "b"}}, {"m", QVariantList{1}}}, QStringLiteral("a1b1ab"));
    addRow("outer value seen in the body", QStringLiteral("{% for x in l %}{{ y }}{% endfor %}"),
           {{"y", QStringLiteral("y")}, {"l", QVariantList{1, 2}}}, QStringLiteral("yy"));

    // The empty part is rendered for a missing value, for the empty containers and for a number,
    // which is not a sequence and is treated like an empty one.
    const QString withEmpty = QStringLiteral("{% for x in l %}{{ x }}{% empty %}none{% endfor %}");
    addRow("empty: missing", withEmpty, {}, QStringLiteral("none"));
    addRow("empty: empty QVariantList", withEmpty, {{"l", QVariantList()}}, QStringLiteral("none"));
    addRow("empty: empty QStringList", withEmpty, {{"l", QStringList()}}, QStringLiteral("none"));
    addRow("empty: empty QVariantMap", withEmpty, {{"l", QVariantMap()}}, QStringLiteral("none"));
    addRow("empty: not a sequence", withEmpty, {{"l", 5}}, QStringLiteral("none"));
    addRow("empty: not taken", withEmpty, {{"l", QVariantList{1}}}, QStringLiteral("1"));
    addRow("nothing for an empty list without empty", each, {{"l", QVariantList()}}, QString());

    // The header rows fail while the tag is parsed, so they need no context. This row gives the
    // whole hint; the next two give just its beginning.
    addErrorRow("no in", QStringLiteral("{% for x %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: should look like 'for x in y [reversed]'"));
    addErrorRow("no sequence", QStringLiteral("{% for x in %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: should look like"));
    addErrorRow("words after the sequence", QStringLiteral("{% for x in l r %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: should look like"));
    addErrorRow("two names without comma", QStringLiteral("{% for x y in l %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: received an invalid loop variable"));
    addErrorRow("trailing comma", QStringLiteral("{% for x, in l %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: received an invalid loop variable"));
    // Loop variables are plain names that a variable can reach again.
    const auto invalidName = [](const char *name) {
        // The message quotes the name exactly as written, with its quotes, bar or dot.
        return QStringLiteral("'for' tag: received an invalid loop variable \"%1\"").arg(QString::fromUtf8(name));
    };
    addErrorRow("quoted loop variable", QStringLiteral("{% for \"x\" in l %}{% endfor %}"), ErrSyntax,
                invalidName("\"x\""));
    // Every name in the list is checked, not just the first.
    addErrorRow("single-quoted loop variable", QStringLiteral("{% for a, 'x' in l %}{% endfor %}"), ErrSyntax,
                invalidName("'x'"));
    addErrorRow("loop variable with a filter", QStringLiteral("{% for x|upper in l %}{% endfor %}"), ErrSyntax,
                invalidName("x|upper"));
    addErrorRow("loop variable with a bar", QStringLiteral("{% for x| in l %}{% endfor %}"), ErrSyntax,
                invalidName("x|"));
    addErrorRow("dotted loop variable", QStringLiteral("{% for x.y in l %}{% endfor %}"), ErrSyntax,
                invalidName("x.y"));
    addErrorRow("loop variable with an underscore first", QStringLiteral("{% for _x in l %}{% endfor %}"),
                ErrSyntax, invalidName("_x"));
    addRow("plain names", QStringLiteral("{% for key_1, v2 in l %}{{ key_1 }}{{ v2 }}{% endfor %}"),
           {{"l", QVariantList{QVariantList{1, 2}}}}, QStringLiteral("12"));
    // Before an empty tag either empty or endfor may follow; after it, endfor alone is accepted,
    // as the next row shows.
    addErrorRow("missing endfor", QStringLiteral("{% for x in l %}x"), ErrUnclosedBlockTag,
                QStringLiteral("'for' tag: Unclosed tag in template tagtest. Expected one of: (empty endfor)"));
    addErrorRow("missing endfor after empty", QStringLiteral("{% for x in l %}x{% empty %}"),
                ErrUnclosedBlockTag, QStringLiteral("'for' tag: Unclosed tag in template tagtest. Expected one of: (endfor)"));
    // The endfor meets the open if tag, whose own list of expected tags goes into the message.
    addErrorRow("unclosed inner tag names the inner tag",
                QStringLiteral("{% for x in l %}{% if x %}{% endfor %}"), ErrInvalidBlockTag,
                QStringLiteral("'endfor', expected 'elif', 'else', 'endif'"));
    addErrorRow("line of an error in the body", QStringLiteral("{% for x in l %}\n{% if %}{% endif %}{% endfor %}"),
                ErrSyntax, QStringLiteral("'if' tag: requires a condition, line 1, tagtest"));
    addErrorRow("unknown filter", QStringLiteral("{% for x in l|nosuchfilter %}{% endfor %}"),
                ErrUnknownFilter, QStringLiteral("'for' tag: Unknown filter: nosuchfilter"));
    // This one fails during rendering, when the number of values in an item is known, so the row
    // passes a context: an item of three values meets two names.
    addErrorRow("unpacking the wrong number", QStringLiteral("{% for a, b in l %}{% endfor %}"), ErrSyntax,
                QStringLiteral("'for' tag: needs 2 values to unpack, got 3"),
                {{"l", QVariantList{QVariantList{1, 2, 3}}}});
}

// revcounter needs the length of the sequence before the first turn. Taking it from a second read
// of the property would raise reads to 2. The output pairs each item with its revcounter: 1 3, 2
// 2, 3 1.
void TestLoopTags::forResolvesTheSequenceOnce()
{
    // Declared before the Context that refers to it, so it is destroyed after it.
    Counted counted;
    Context c({{"o", objectValue(&counted)}});
    const RenderResult result = renderTags(QStringLiteral("{% for x in o.items %}{{ x }}{{ forloop.revcounter }}{% endfor %}"), &c);
    QCOMPARE(result.output, QStringLiteral("132231"));
    QCOMPARE(counted.reads, 1);
}

// A loop binds forloop only when its body may read it; these bodies read it
// in ways a plain {{ forloop.counter }} does not show.
void TestLoopTags::forloopReadUnseen_data()
{
    addTagColumns();
    // Two items, so a body that reaches the counter once per turn writes 1 and then 2.
    const QVariantHash two = {{"l", QStringList{"a", "b"}}};
    addRow("inside with and if",
           QStringLiteral("{% for x in l %}{% with y=x %}{% if y %}{{ forloop.counter }}{% endif %}{% endwith %}{% endfor %}"),
           two, QStringLiteral("12"));
    // The body names forloop as a whole value and reads revcounter through another name, which
    // gives 2 and then 1.
    addRow("as a with value", QStringLiteral("{% for x in l %}{% with f=forloop %}{{ f.revcounter }}{% endwith %}{% endfor %}"),
           two, QStringLiteral("21"));
    addRow("as a filter argument", QStringLiteral("{% for x in l %}{{ 10|add:forloop.counter }},{% endfor %}"),
           two, QStringLiteral("11,12,"));
    // 1 of 2 scaled to 10 is 5, and 2 of 2 is 10.
    addRow("as a tag argument", QStringLiteral("{% for x in l %}{% widthratio forloop.counter 2 10 %},{% endfor %}"),
           two, QStringLiteral("5,10,"));
    // The outer loop's own body reads no counter; the read sits in the inner loop, which runs once
    // for the single character of 'x'.
    addRow("only in an inner loop's parentloop",
           QStringLiteral("{% for o in l %}{% for i in 'x' %}{{ forloop.parentloop.counter }}{% endfor %}{% endfor %}"),
           two, QStringLiteral("12"));
    // e is missing, so the inner loop has no turns and forloop in its empty part still belongs to
    // the outer loop.
    addRow("in the empty body of an inner loop",
           QStringLiteral("{% for o in l %}{% for i in e %}{% empty %}{{ forloop.counter }}{% endfor %}{% endfor %}"),
           two, QStringLiteral("12"));
    addRow("by a compiled tag", QStringLiteral("{% load vorlin_testtags %}{% for x in l %}{% outer %}{{ forloop.counter }}{% endouter %}{% endfor %}"),
           two, QStringLiteral("[1][2]"));
    addRow("by a script tag", QStringLiteral("{% load scripttags %}{% for x in l %}{% echo forloop.counter %}{% endfor %}"),
           two, QStringLiteral("12"));
    // The template text does not mention forloop at all, yet the loaded now tag writes the
    // counter. The name of a standard tag is therefore no proof that the body leaves forloop
    // alone.
    addRow("by a script tag under a standard name",
           QStringLiteral("{% load standardnames %}{% for x in l %}{% now %}{% endfor %}"), two,
           QStringLiteral("12"));
    // A cycle sets its name where it is bound: in the loop's own scope.
    addRow("a cycle of that name stays in the loop",
           QStringLiteral("{% for x in l %}{% cycle 'p' 'q' as forloop %}{% endfor %}[{{ forloop }}]"),
           {{"l", QStringList{"a", "b"}}, {"forloop", QStringLiteral("outside")}}, QStringLiteral("pq[outside]"));
    // The inner loop has its own forloop, and the cycle replaces that one; the outer counter is
    // read after the inner scope is gone.
    addRow("a cycle of that name in an inner loop leaves the outer counters",
           QStringLiteral("{% for o in l %}{% for i in 'x' %}{% cycle 'p' as forloop silent %}{% endfor %}"
                          "{{ forloop.counter }}{% endfor %}"),
           two, QStringLiteral("12"));
    // firstof with a name writes nothing itself, so a and b come from the output tag that follows
    // it.
    addRow("a name bound in the body hides the counters",
           QStringLiteral("{% for x in l %}{% firstof x as forloop %}{{ forloop }}{% endfor %}"), two,
           QStringLiteral("ab"));
}

// A loop whose body reads only the entries of forloop changes one value in
// place; a value that may be kept is never changed after it was bound.
void TestLoopTags::forloopOverTurnsAndLoops_data()
{
    addTagColumns();
    const QVariantHash three = {{"l", QVariantList{1, 2, 3}}};
    addRow("loops one after another count afresh",
           QStringLiteral("{% for x in l %}{{ forloop.counter }}{% endfor %}|{% for x in l %}{{ forloop.revcounter }}{% endfor %}"),
           three, QStringLiteral("123|321"));
    // saved is already held by the with tag, so the cycle sets it there and the value survives the
    // loop. The second loop writes 12, then the stored last turn of the first loop gives 3 and
    // true: "123true".
    addRow("kept in one loop, unchanged by the next",
           QStringLiteral("{% with saved=0 %}{% for x in l %}{% if forloop.last %}{% cycle forloop as saved silent %}"
                          "{% endif %}{% endfor %}{% for y in 'ab' %}{{ forloop.counter }}{% endfor %}"
                          "{{ saved.counter }}{{ saved.last }}{% endwith %}"),
           three, QStringLiteral("123true"));
    // The name set in the first turn stays for the later turns, because the loop keeps one scope
    // for all of them; its counter must remain 1.
    addRow("kept by firstof, unchanged by later turns",
           QStringLiteral("{% for x in l %}{% if forloop.first %}{% firstof forloop as first %}{% endif %}"
                          "{{ first.counter }}{% endfor %}"),
           three, QStringLiteral("111"));
    // Each turn has to bind forloop afresh: the counter comes first, then firstof replaces forloop
    // by x until the turn ends.
    addRow("bound to another value in the body, the counters again next turn",
           QStringLiteral("{% for x in l %}{{ forloop.counter }}{% firstof 'x' as forloop %}{{ forloop }} {% endfor %}"),
           three, QStringLiteral("1x 2x 3x "));
    // Three outer turns with two inner turns each write every outer counter twice.
    addRow("an inner loop's parent seen as a whole",
           QStringLiteral("{% for o in l %}{% for i in 'ab' %}{% with p=forloop.parentloop %}{{ p.counter }}"
                          "{% endwith %}{% endfor %}{% endfor %}"),
           three, QStringLiteral("112233"));
}

// Here the text inside the loop does not show the read: it happens in an included template or in a
// child's block. The rows hold the template texts by name, with "page" in each of them.
void TestLoopTags::forloopReadInOtherTemplates_data()
{
    QTest::addColumn<QVariantHash>("texts");
    QTest::addColumn<QString>("output");
    const QString eachItem = QStringLiteral("{% for x in l %}{% include 'item' %}{% endfor %}");
    QTest::newRow("included")
        << QVariantHash{{"page", eachItem}, {"item", QStringLiteral("{{ forloop.counter }}{{ x }}")}}
        << QStringLiteral("1a2b");
    // The included loop runs twice per outer turn, and its parent is the loop around the include
    // tag.
    QTest::newRow("parent of a loop in an included template")
        << QVariantHash{{"page", eachItem},
                        {"item", QStringLiteral("{% for y in l %}{{ forloop.parentloop.counter }}{% endfor %}")}}
        << QStringLiteral("1122");
    // The base template's block holds just a dash, and the child's replacement reads the counter
    // of the loop that stands in the base.
    QTest::newRow("in a block a child overrides")
        << QVariantHash{{"base", QStringLiteral("{% for x in l %}{% block b %}-{% endblock %}{% endfor %}")},
                        {"page", QStringLiteral("{% extends 'base' %}{% block b %}{{ forloop.counter }}{% endblock %}")}}
        << QStringLiteral("12");
}

void TestLoopTags::forloopReadInOtherTemplates()
{
    QFETCH(QVariantHash, texts);
    QFETCH(QString, output);
    // l is the same in every row, and each row must render with error 0 and an empty message.
    verifyRenderResult(renderPage(texts, {{"l", QStringList{"a", "b"}}}), output, 0, QString());
}

void TestLoopTags::cycle_data()
{
    addTagColumns();
    const QVariantHash three = {{"l", QVariantList{1, 2, 3}}};
    // With two values and three turns the cycle wraps round to a.
    addRow("literals", QStringLiteral("{% for x in l %}{% cycle \"a\" 'b' %}{% endfor %}"), three,
           QStringLiteral("aba"));
    // Written values are escaped like any variable, so < becomes &lt;.
    addRow("variables, escaped", QStringLiteral("{% for x in l %}{% cycle v w %}{% endfor %}"),
           {{"l", QVariantList{1, 2}}, {"v", QStringLiteral("<")}, {"w", 7}}, QStringLiteral("&lt;7"));
    addRow("filtered value", QStringLiteral("{% for x in l %}{% cycle \"a\"|upper \"b\" %}{% endfor %}"),
           three, QStringLiteral("AbA"));
    // A missing value still takes its turn: the cycle moves on to b and then back to it.
    addRow("missing value writes nothing", QStringLiteral("{% for x in l %}[{% cycle m \"b\" %}]{% endfor %}"),
           three, QStringLiteral("[][b][]"));
    // Each tag keeps its own position: the letters wrap after two turns, while the digits reach 3.
    addRow("two cycles are independent",
           QStringLiteral("{% for x in l %}{% cycle \"a\" \"b\" %}{% cycle \"1\" \"2\" \"3\" %} {% endfor %}"),
           three, QStringLiteral("a1 b2 a3 "));
    // The tag writes the value and also sets c, so each letter appears twice; with silent in the
    // next row it only sets c.
    addRow("as", QStringLiteral("{% for x in l %}{% cycle \"a\" \"b\" as c %}{{ c }}{% endfor %}"), three,
           QStringLiteral("aabbaa"));
    addRow("as silent", QStringLiteral("{% for x in l %}{% cycle \"a\" \"b\" as c silent %}{{ c }}{% endfor %}"),
           three, QStringLiteral("aba"));
    // A cycle tag with just a known name advances that cycle. The declaration writes r1, the first
    // reference moves to r2, and the second wraps back to r1, with rc following each step.
    addRow("named cycle", QStringLiteral("{% cycle \"r1\" \"r2\" as rc %}{{ rc }}|{% cycle rc %}{{ rc }}|{% cycle rc %}"),
           {}, QStringLiteral("r1r1|r2r2|r1"));
    // The declaration has already taken a, so the three references move to b, c and a. Nothing
    // stands in the brackets, since they inherit silent.
    addRow("references of a silent cycle are silent",
           QStringLiteral("{% cycle \"a\" \"b\" \"c\" as c silent %}{% for x in l %}[{% cycle c %}]{{ c }}{% endfor %}"),
           three, QStringLiteral("[]b[]c[]a"));
    addRow("single value", QStringLiteral("{% for x in l %}{% cycle \"a\" as c %}{% endfor %}"), three,
           QStringLiteral("aaa"));
    // The name is set in the nearest scope that holds it, else the current one.
    addRow("named outside a loop, advanced inside it",
           QStringLiteral("{% cycle \"a\" \"b\" \"c\" as c %}{% for x in 'ab' %}{% cycle c %}{% endfor %}[{{ c }}]"),
           {}, QStringLiteral("abc[c]"));
    addRow("named outside a with, advanced inside it",
           QStringLiteral("{% cycle \"a\" \"b\" as c silent %}{% with y=1 %}{% cycle c %}{% endwith %}[{{ c }}]"),
           {}, QStringLiteral("[b]"));
    // No outer scope holds c here, so it is set in the loop's scope and disappears with it.
    addRow("named inside a loop, gone after it",
           QStringLiteral("{% for x in 'ab' %}{% cycle \"a\" \"b\" as c %}{% endfor %}[{{ c }}]"), {},
           QStringLiteral("ab[]"));
    // The with tag holds c, so the cycle overwrites its z; b is left after the loop, and the name
    // is gone after endwith.
    addRow("name held by an enclosing with",
           QStringLiteral("{% with c='z' %}{% for x in 'ab' %}{% cycle \"a\" \"b\" as c %}{% endfor %}"
                          "[{{ c }}]{% endwith %}[{{ c }}]"),
           {}, QStringLiteral("ab[b][]"));

    addErrorRow("no values", QStringLiteral("{% cycle %}"), ErrSyntax,
                QStringLiteral("'cycle' tag: requires at least one argument"));
    addErrorRow("undeclared name", QStringLiteral("{% cycle rc %}"), ErrSyntax,
                QStringLiteral("'cycle' tag: no cycle named 'rc' was declared before"));
    // References are resolved in the order of the text, so a declaration further on does not help.
    addErrorRow("reference before declaration",
                QStringLiteral("{% cycle rc %}{% cycle \"a\" \"b\" as rc %}"), ErrSyntax,
                QStringLiteral("no cycle named 'rc'"));
    addErrorRow("word after the name", QStringLiteral("{% cycle \"a\" \"b\" as c loud %}"), ErrSyntax,
                QStringLiteral("'cycle' tag: only 'silent' may follow the cycle's name, not 'loud'"));
    addErrorRow("unknown filter", QStringLiteral("{% cycle \"a\"|nosuchfilter \"b\" %}"), ErrUnknownFilter,
                QStringLiteral("'cycle' tag: Unknown filter: nosuchfilter"));
}

void TestLoopTags::resetcycle_data()
{
    addTagColumns();
    const QVariantHash four = {{"l", QVariantList{1, 2, 3, 4}}};
    // Without the reset four turns would give abca; resetting after b makes the third turn start
    // at a again.
    addRow("last cycle", QStringLiteral("{% for x in l %}{% cycle 'a' 'b' 'c' %}"
                                        "{% if forloop.counter == 2 %}{% resetcycle %}{% endif %}{% endfor %}"),
           four, QStringLiteral("abab"));
    // Without a name the tag resets the cycle declared last before it, here the digits: they
    // restart at 1 in the third turn while the letters go on to c.
    addRow("only the last of two",
           QStringLiteral("{% for x in l %}{% cycle 'a' 'b' 'c' as x %}{% cycle '1' '2' '3' %}"
                          "{% if forloop.counter == 2 %}{% resetcycle %}{% endif %}{% endfor %}"),
           four, QStringLiteral("a1b2c1a2"));
    // With a name the choice no longer depends on which cycle came last: the letters restart at a.
    addRow("named", QStringLiteral("{% for x in l %}{% cycle 'a' 'b' 'c' as x %}{% cycle '1' '2' as y %}"
                                   "{% if forloop.counter == 2 %}{% resetcycle x %}{% endif %}{% endfor %}"),
           four, QStringLiteral("a1b2a1b2"));
    // The reference to x comes after the digits, but the digits are still the cycle declared last
    // and are the ones reset. The letters move twice per turn and show the second step: b, a, c,
    // b.
    addRow("a reference is not the last cycle",
           QStringLiteral("{% for i in l %}{% cycle 'a' 'b' 'c' as x silent %}{% cycle '1' '2' '3' %}"
                          "{% cycle x %}{{ x }}{% if forloop.counter == 2 %}{% resetcycle %}{% endif %}{% endfor %}"),
           four, QStringLiteral("1b2a1c2b"));
    // A reset moves the position, not the stored value: x is still b in the second turn, and a
    // returns when the cycle next runs.
    addRow("the value stays until the cycle moves",
           QStringLiteral("{% for i in l %}{% cycle 'a' 'b' 'c' as x %}"
                          "{% if forloop.counter == 2 %}{% resetcycle x %}{% endif %}|{{ x }}|{% endfor %}"),
           four, QStringLiteral("a|a|b|b|a|a|b|b|"));
    // "Last" goes by the order of the text, not by scope, so a reset after endfor reaches the
    // cycle inside the inner loop. Otherwise the output would be abca.
    addRow("inner loop's cycle",
           QStringLiteral("{% for i in 'ab' %}{% for j in 'ab' %}{% cycle 'a' 'b' 'c' %}{% endfor %}"
                          "{% resetcycle %}{% endfor %}"),
           {}, QStringLiteral("abab"));
    addErrorRow("no cycle before", QStringLiteral("{% resetcycle %}{% cycle 'a' 'b' %}"), ErrSyntax,
                QStringLiteral("'resetcycle' tag: no cycle was declared before it"));
    addErrorRow("unknown name", QStringLiteral("{% cycle 'a' 'b' as x %}{% resetcycle y %}"), ErrSyntax,
                QStringLiteral("'resetcycle' tag: no cycle named 'y' was declared before"));
    addErrorRow("two names", QStringLiteral("{% cycle 'a' as x %}{% resetcycle x x %}"), ErrSyntax,
                QStringLiteral("'resetcycle' tag: accepts at most one argument"));
}

void TestLoopTags::cycleStartsOverWithEachRendering()
{
    // One template and one Context serve both renderings; in each, the declaration has to write a
    // and the reference b.
    Engine engine;
    const Template t = engine.newTemplate(QStringLiteral("{% cycle \"a\" \"b\" as c %}{% cycle c %}"),
                                          templateName());
    QCOMPARE(t->error(), 0);
    Context c;
    QCOMPARE(t->render(&c), QStringLiteral("ab"));
    QCOMPARE(t->render(&c), QStringLiteral("ab"));
}

void TestLoopTags::regroup_data()
{
    addTagColumns();
    // Plain hashes with the same keys that the Person objects offer as name and city.
    const auto hashPerson = [](const char *name, const char *city) {
        return QVariantHash{{"name", QString::fromLatin1(name)}, {"city", QString::fromLatin1(city)}};
    };
    const QVariantList hashes = {hashPerson("Ann", "Oslo"), hashPerson("Bo", "Oslo"),
                                 hashPerson("Cy", "Rome")};
    // Writes each group as its key, a colon, its members' names and a semicolon.
    const QString listing = QStringLiteral(
        "{% regroup l by city as g %}{% for group in g %}{{ group.grouper }}:"
        "{% for p in group.list %}{{ p.name }}{% endfor %};{% endfor %}");
    addRow("hashes", listing, {{"l", hashes}}, QStringLiteral("Oslo:AnnBo;Rome:Cy;"));
    // Only neighbours with an equal key are joined, and the list is not sorted: Di forms a second
    // Oslo group after Rome.
    addRow("objects, groups only of neighbours", listing, {{"l", m_people}},
           QStringLiteral("Oslo:AnnBo;Rome:Cy;Oslo:Di;"));
    // A group also unpacks like a pair, the key first and then the list of members.
    addRow("unpacking a group",
           QStringLiteral("{% regroup l by city as g %}{% for city, members in g %}{{ city }}={{ members|length }}"
                          "{% for p in members %}{{ p.name }}{% endfor %};{% endfor %}"),
           {{"l", hashes}}, QStringLiteral("Oslo=2AnnBo;Rome=1Cy;"));
    addRow("key with a filter",
           QStringLiteral("{% regroup l by city|upper as g %}{% for group in g %}{{ group.grouper }}{% endfor %}"),
           {{"l", hashes}}, QStringLiteral("OSLOROME"));
    // No element has a zip, and the missing keys count as equal: all three land in one group whose
    // key writes nothing.
    addRow("missing key groups together",
           QStringLiteral("{% regroup l by zip as g %}{% for group in g %}[{{ group.grouper }}]"
                          "{{ group.list|length }}{% endfor %}"),
           {{"l", hashes}}, QStringLiteral("[]3"));
    // A missing list gives no groups, so the loop takes its empty part.
    addRow("missing list", QStringLiteral("{% regroup m by city as g %}{% for group in g %}x{% empty %}none{% endfor %}"),
           {}, QStringLiteral("none"));
    // The list is read before the result is stored under the same name, so l can be replaced by
    // its own groups.
    addRow("target shadows the element name",
           QStringLiteral("{% regroup l by city as l %}{% for group in l %}{{ group.grouper }}{% endfor %}"),
           {{"l", hashes}}, QStringLiteral("OsloRome"));

    addErrorRow("no by", QStringLiteral("{% regroup l city as g %}"), ErrSyntax,
                QStringLiteral("'regroup' tag: should look like 'regroup list by key as name'"));
    addErrorRow("no as", QStringLiteral("{% regroup l by city g %}"), ErrSyntax,
                QStringLiteral("'regroup' tag: should look like"));
    addErrorRow("unknown filter", QStringLiteral("{% regroup l by city|nosuchfilter as g %}"),
                ErrUnknownFilter, QStringLiteral("'regroup' tag: Unknown filter: nosuchfilter"));
}

void TestLoopTags::scopesArePoppedWhenTheBodyThrows_data()
{
    // Each row puts the failing loop inside a different tag that changes the Context or wraps its
    // body; the nested row has three of them open at once.
    QTest::addColumn<QString>("text");
    // Unpacking a list of the wrong size throws while the body renders.
    const QString thrower = QStringLiteral("{% for a, b in bad %}{% endfor %}");
    QTest::newRow("for") << QStringLiteral("{% for x in l %}%1{% endfor %}").arg(thrower);
    QTest::newRow("with") << QStringLiteral("{% with x=1 %}%1{% endwith %}").arg(thrower);
    QTest::newRow("old with") << QStringLiteral("{% with 1 as x %}%1{% endwith %}").arg(thrower);
    QTest::newRow("autoescape") << QStringLiteral("{% autoescape off %}%1{% endautoescape %}").arg(thrower);
    QTest::newRow("filter") << QStringLiteral("{% filter lower %}%1{% endfilter %}").arg(thrower);
    QTest::newRow("nested") << QStringLiteral("{% with x=1 %}{% for y in l %}{% autoescape off %}%1"
                                              "{% endautoescape %}{% endfor %}{% endwith %}")
                                   .arg(thrower);
}

void TestLoopTags::scopesArePoppedWhenTheBodyThrows()
{
    QFETCH(QString, text);
    // bad holds one item with a single value, one short of the two names, so the inner loop throws
    // on its first turn. l has an item so that the enclosing for loop reaches its body.
    Context c({{"l", QVariantList{1}}, {"bad", QVariantList{QVariantList{1}}}});
    const RenderResult result = renderTags(text, &c);
    QCOMPARE(result.error, int(ErrSyntax));
    // The caller's Context must be as it was before rendering: escaping is on again even after
    // autoescape off, no inner scope holds names, and the outermost has just l and bad. An x or
    // forloop that could still be found would come from a scope left on the stack.
    QVERIFY(c.autoEscape());
    QVERIFY(c.stackHash(1).isEmpty());
    QCOMPARE(c.stackHash(0).keys().size(), 2);
    QVERIFY(!c.lookup(QStringLiteral("x")).isValid());
    QVERIFY(!c.lookup(QStringLiteral("forloop")).isValid());
}

// Runs without a GUI application. The generated moc code included below belongs in this file
// because Counted and TestLoopTags, both with Q_OBJECT, are declared here and not in a header.
QTEST_GUILESS_MAIN(TestLoopTags)

#include "tst_looptags.moc"
