/*
 * Checks the if, ifchanged and firstof tags, and how middle and end tags with extra words are
 * treated. Data slots fill tables of templates, values and expected output or errors, and the
 * matching slots check one row per call through the shared fixture. Two Person objects, made once
 * before the tables are filled, serve the rows about properties and identity. Only the test for
 * error positions builds its own engine and template.
 */
#include "tagfixture.h"

#include <vorlin/exception.h>

#include <QtTest/QTest>

using namespace Vorlin;

class TestConditionTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void ifTag_data();
    void ifTag() { checkTagRow(); }
    void ifOperators_data();
    void ifOperators() { checkTagRow(); }
    void ifChanged_data();
    void ifChanged() { checkTagRow(); }
    void firstOf_data();
    void firstOf() { checkTagRow(); }
    void middleAndEndTags_data();
    void middleAndEndTags() { checkTagRow(); }
    void containerTruth_data();
    void containerTruth() { checkTagRow(); }
    void malformedTagErrorPointsAtIt();

private:
    // Both pointers are null until initTestCase() has run. The two people share a city but not an
    // age, and the ifchanged row on p.city relies on that.
    Person *m_adult = nullptr;
    Person *m_child = nullptr;
};

// Qt Test calls this slot by its name, once, before it asks a data slot for rows. The rows need
// that order, as they wrap the pointers while the tables are being filled.
void TestConditionTags::initTestCase()
{
    m_adult = new Person(QStringLiteral("Ann"), QStringLiteral("Oslo"), 40, this);
    m_child = new Person(QStringLiteral("Bo"), QStringLiteral("Oslo"), 9, this);
}

void TestConditionTags::ifTag_data()
{
    addTagColumns();
    // Each branch prints its own letter, so the output shows which one was taken. When both b and
    // c are true only B may appear, since the first true branch ends the search.
    const QString chain = QStringLiteral(
        "{% if a %}A{% elif b %}B{% elif c %}C{% else %}N{% endif %}");
    addRow("true", QStringLiteral("{% if a %}y{% endif %}"), {{"a", 1}}, QStringLiteral("y"));
    addRow("false", QStringLiteral("{% if a %}y{% endif %}"), {{"a", 0}}, QString());
    addRow("missing is false", QStringLiteral("{% if a %}y{% else %}n{% endif %}"), {},
           QStringLiteral("n"));
    // The lookup gets as far as a.b, which is 1, and then fails on c. A path that breaks off
    // halfway is false, not an error.
    addRow("missing attribute is false", QStringLiteral("{% if a.b.c %}y{% else %}n{% endif %}"),
           {{"a", QVariantHash{{"b", 1}}}}, QStringLiteral("n"));
    addRow("first elif", chain, {{"b", true}, {"c", true}}, QStringLiteral("B"));
    addRow("second elif", chain, {{"c", true}}, QStringLiteral("C"));
    addRow("else", chain, {}, QStringLiteral("N"));
    addRow("literals", QStringLiteral("{% if True %}t{% endif %}{% if False %}f{% endif %}"), {},
           QStringLiteral("t"));
    addRow("object property",
           QStringLiteral("{% if p.age >= 18 %}{{ p.name }} is adult{% endif %}"),
           {{"p", objectValue(m_adult)}}, QStringLiteral("Ann is adult"));
    addRow("object is true", QStringLiteral("{% if p %}y{% endif %}"),
           {{"p", objectValue(m_child)}}, QStringLiteral("y"));
    addRow("filtered operand", QStringLiteral("{% if s|upper == \"AB\" %}y{% endif %}"),
           {{"s", QStringLiteral("ab")}}, QStringLiteral("y"));
    addRow("nested", QStringLiteral("{% if a %}{% if b %}ab{% else %}a{% endif %}{% endif %}"),
           {{"a", 1}}, QStringLiteral("a"));
    // Both a and b stand in two conditions. With only b set the first tag prints nothing, the
    // second B and the third, by way of its elif, b, so a repeated condition must give the same
    // answer each time.
    addRow("conditions written again",
           QStringLiteral("{% if a %}A{% endif %}{% if b %}B{% endif %}{% if a %}A{% elif b %}b{% endif %}"),
           {{"b", true}}, QStringLiteral("Bb"));
    // The two conditions are the same text, but the second load puts another filter behind the
    // name which. Only 1 is printed, so a parsed condition must not be reused by its text alone
    // once the filters have changed.
    addRow("condition written again after a load replaced its filter",
           QStringLiteral("{% load vorlin_testtags %}{% if x|which == \"testtags\" %}1{% endif %}"
                          "{% load vorlin_testoverrides %}{% if x|which == \"testtags\" %}2{% endif %}"),
           {}, QStringLiteral("1"));

    // Containers are true when they hold something, whatever their type.
    addRow("non-empty QVariantList", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariantList{0}}}, QStringLiteral("y"));
    addRow("empty QVariantList", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariantList()}}, QStringLiteral("n"));
    addRow("non-empty QStringList", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QStringList{"a", "b"}}}, QStringLiteral("y"));
    addRow("empty QStringList", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QStringList()}}, QStringLiteral("n"));
    // The items are zeros, which are false by themselves. The list is true all the same, because
    // its size decides and not what it holds.
    addRow("non-empty QList<int>", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariant::fromValue(QList<int>{0, 0})}}, QStringLiteral("y"));
    addRow("non-empty QVariantMap", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariantMap{{"k", 0}}}}, QStringLiteral("y"));
    addRow("empty QVariantMap", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariantMap()}}, QStringLiteral("n"));
    addRow("empty QVariantHash", QStringLiteral("{% if v %}y{% else %}n{% endif %}"),
           {{"v", QVariantHash()}}, QStringLiteral("n"));

    // Error rows name the expected error code and a piece of the message, so some of them check
    // just the tag name.
    addErrorRow("no condition", QStringLiteral("{% if %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag: requires a condition"));
    addErrorRow("missing endif", QStringLiteral("{% if a %}y"), ErrUnclosedBlockTag,
                QStringLiteral("'if' tag"));
    // Once else has been read, endif is the one tag that can still close the block, and the
    // message has to name it.
    addErrorRow("missing endif names the end tag", QStringLiteral("{% if a %}y{% else %}n"),
                ErrUnclosedBlockTag, QStringLiteral("endif"));
    addErrorRow("elif after else", QStringLiteral("{% if a %}{% else %}{% elif b %}{% endif %}"),
                ErrInvalidBlockTag, QStringLiteral("'elif', expected 'endif'"));
    addErrorRow("dangling operator", QStringLiteral("{% if a and %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag: unexpected end"));
    addErrorRow("leading operator", QStringLiteral("{% if and a %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag: 'and' needs a value before it"));
    // The value a is a complete condition by itself, so the error is about the leftover b.
    addErrorRow("two values", QStringLiteral("{% if a b %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag: unused 'b'"));
    addErrorRow("not between values", QStringLiteral("{% if a not b %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag"));
    addErrorRow("parentheses", QStringLiteral("{% if (a or b) %}y{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag"));
    addErrorRow("unknown filter", QStringLiteral("{% if a|nosuchfilter %}y{% endif %}"),
                ErrUnknownFilter, QStringLiteral("'if' tag: Unknown filter: nosuchfilter"));
    addErrorRow("unknown filter in elif",
                QStringLiteral("{% if a %}{% elif b|nosuchfilter %}{% endif %}"), ErrUnknownFilter,
                QStringLiteral("'if' tag: Unknown filter: nosuchfilter"));
    // Hostile input must end in an error, not in a stack overflow.
    addErrorRow("deeply nested not", QStringLiteral("{% if %1a %}y{% endif %}").arg(QStringLiteral("not ").repeated(100000)),
                ErrSyntax, QStringLiteral("'if' tag: the condition nests deeper than"));
    // Mixes or, not and == so that the depth grows through several operators and not through not
    // alone. The call to arg() replaces %1 and leaves the a behind it as the last operand.
    addErrorRow("long chain of operators",
                QStringLiteral("{% if %1a %}y{% endif %}").arg(QStringLiteral("a or not b == not ").repeated(30000)),
                ErrSyntax, QStringLiteral("'if' tag: the condition nests deeper than"));
    addErrorRow("line and template", QStringLiteral("x\n\n{% if %}{% endif %}"), ErrSyntax,
                QStringLiteral("requires a condition, line 2, tagtest"));
}

void TestConditionTags::ifOperators_data()
{
    addTagColumns();
    // Wraps a condition in a template that prints y or n. A false condition prints something too,
    // so it can't be mistaken for a template that gave no output.
    const auto row = [](const char *name, const char *condition, const QVariantHash &values,
                        bool expected) {
        addRow(name, QStringLiteral("{% if %1 %}y{% else %}n{% endif %}").arg(QLatin1String(condition)),
               values, expected ? QStringLiteral("y") : QStringLiteral("n"));
    };
    // The names c and d are left out on purpose in the rows below: a missing value counts as
    // false.
    const QVariantHash ab = {{"a", 1}, {"b", 2}};
    row("and", "a and b", ab, true);
    row("and false", "a and c", ab, false);
    row("or", "c or b", ab, true);
    row("or false", "c or d", ab, false);
    row("not", "not c", ab, true);
    row("not not", "not not a", ab, true);
    // An even number of nots leaves a true, hence y. 500 is the deepest nesting allowed, and the
    // next row goes one over it, so the two rows pin the limit from both sides.
    addRow("500 not", QStringLiteral("{% if ") + QStringLiteral("not ").repeated(500) + QStringLiteral("a %}y{% else %}n{% endif %}"), ab, QStringLiteral("y"));
    addErrorRow("501 not", QStringLiteral("{% if ") + QStringLiteral("not ").repeated(501) + QStringLiteral("a %}{% endif %}"), ErrSyntax,
                QStringLiteral("'if' tag: the condition nests deeper than 500 levels"));

    // No parentheses: and binds tighter than or, not tighter than and,
    // comparisons tighter than not.
    row("and before or", "a or c and d", ab, true);
    // Values are picked so that the wrong grouping gives the other answer. Read as c and (d or a)
    // this would be false, while (c and d) or a is true.
    row("and before or, right", "c and d or a", ab, true);
    // Grouped as not (c and d) this would be true, but not applies to c alone, and d is missing.
    row("not before and", "not c and d", ab, false);
    row("not before or", "not a or b", ab, true);
    // 1 == 2 is false and not turns it round. If not took a first, false would be compared with 2.
    row("comparison before not", "not a == b", ab, true);
    row("comparison before and", "a == 1 and b == 2", ab, true);
    row("comparison before or", "a == 2 or b == 2", ab, true);
    row("in before not", "not 3 in l", {{"l", QVariantList{1, 2}}}, true);
    row("in before and", "1 in l and 2 in l", {{"l", QVariantList{1, 2}}}, true);

    row("== ints", "a == 1", ab, true);
    row("== int and double", "a == 1.0", ab, true);
    row("== strings", "s == \"x\"", {{"s", QStringLiteral("x")}}, true);
    // A string is not converted to a number for a comparison, so "1" and 1 differ. An int and a
    // double do compare by value, as in the rows above.
    row("== string and number", "s == 1", {{"s", QStringLiteral("1")}}, false);
    row("== missing values", "m == n", {}, true);
    row("!= ", "a != b", ab, true);
    row("!= equal", "a != 1", ab, false);
    row("<", "a < b", ab, true);
    row("< equal", "a < 1", ab, false);
    row(">", "b > a", ab, true);
    row("<=", "a <= 1", ab, true);
    row(">=", "a >= b", ab, false);
    row("< int and double", "a < 1.5", ab, true);
    row("< strings", "s < \"y\"", {{"s", QStringLiteral("x")}}, true);
    row("> dates", "later > earlier",
        {{"later", QDate(2024, 5, 2)}, {"earlier", QDate(2024, 5, 1)}}, true);
    // A number and a string have no order, so both < and >= are false. One operator can't
    // therefore be worked out by negating its opposite. The same goes for a missing value below.
    row("< number and string", "a < \"b\"", ab, false);
    row(">= number and string", "a >= \"b\"", ab, false);
    row("< missing value", "m < 1", {}, false);
    row("> missing value", "m > 1", {}, false);

    row("in string", "\"el\" in s", {{"s", QStringLiteral("hello")}}, true);
    row("in string, missing", "\"x\" in s", {{"s", QStringLiteral("hello")}}, false);
    row("in QVariantList", "\"b\" in l", {{"l", QVariantList{"a", "b"}}}, true);
    row("in QStringList", "\"b\" in l", {{"l", QStringList{"a", "b"}}}, true);
    row("in QStringList, value", "s in l",
        {{"l", QStringList{"a", "b"}}, {"s", QStringLiteral("a")}}, true);
    row("in QList<int>", "2 in l", {{"l", QVariant::fromValue(QList<int>{1, 2})}}, true);
    row("in QList<int>, missing", "3 in l", {{"l", QVariant::fromValue(QList<int>{1, 2})}}, false);
    row("in QVariantHash keys", "\"k\" in h", {{"h", QVariantHash{{"k", 0}}}}, true);
    // Only keys are searched in a hash or a map: the 0 is there as a value and isn't found.
    row("in QVariantHash values", "0 in h", {{"h", QVariantHash{{"k", 0}}}}, false);
    row("in QVariantMap keys", "\"k\" in h", {{"h", QVariantMap{{"k", 0}}}}, true);
    // A missing container holds nothing, so the answer is false and no error is raised.
    row("in missing container", "1 in m", {}, false);
    row("not in", "3 not in l", {{"l", QVariantList{1, 2}}}, true);
    row("not in, present", "1 not in l", {{"l", QVariantList{1, 2}}}, false);

    row("is None, missing", "m is None", {}, true);
    row("is None, present", "a is None", ab, false);
    row("is True", "t is True", {{"t", true}}, true);
    // The number 1 is true in a condition but is not the value True. The operator is looks at
    // identity, not at truth.
    row("is True for 1", "a is True", ab, false);
    row("is False", "f is False", {{"f", false}}, true);
    row("is same object", "p is q", {{"p", objectValue(m_adult)}, {"q", objectValue(m_adult)}},
        true);
    row("is other object", "p is q", {{"p", objectValue(m_adult)}, {"q", objectValue(m_child)}},
        false);
    // Equal text is not enough for is, unlike ==. Objects pass only when both sides are the same
    // one, as the two rows above show.
    row("is equal strings", "s is t", {{"s", QStringLiteral("x")}, {"t", QStringLiteral("x")}},
        false);
    // The words is not form one operator. Read as a is (not None), this would compare 1 with True
    // and be false.
    row("is not None", "a is not None", ab, true);
    row("is not None, missing", "m is not None", {}, false);
}

void TestConditionTags::ifChanged_data()
{
    addTagColumns();
    // The last 1 repeats a value seen earlier but not the one just before it. The expected 121
    // shows that only the previous pass counts.
    const QVariantList numbers = {1, 1, 2, 2, 1};
    addRow("body", QStringLiteral("{% for x in l %}{% ifchanged %}{{ x }}{% endifchanged %}{% endfor %}"),
           {{"l", numbers}}, QStringLiteral("121"));
    addRow("body with text around",
           QStringLiteral("{% for x in l %}{% ifchanged %}<{{ x }}>{% endifchanged %}.{% endfor %}"),
           {{"l", numbers}}, QStringLiteral("<1>..<2>..<1>."));
    // The body is already escaped when it is rendered, so writing it out must not escape it again.
    // The second item renders the same and is dropped.
    addRow("body is escaped once",
           QStringLiteral("{% for x in l %}{% ifchanged %}{{ x }}{% endifchanged %}{% endfor %}"),
           {{"l", QStringList{"<", "<"}}}, QStringLiteral("&lt;"));
    // With an argument the value of p.city decides, not the rendered body. The name stands outside
    // the tag and is printed on each pass, which gives [X]ab[Y]c.
    addRow("argument",
           QStringLiteral("{% for p in people %}{% ifchanged p.city %}[{{ p.city }}]{% endifchanged %}"
                          "{{ p.name }}{% endfor %}"),
           {{"people", QVariantList{QVariantHash{{"name", "a"}, {"city", "X"}}, QVariantHash{{"name", "b"}, {"city", "X"}}, QVariantHash{{"name", "c"}, {"city", "Y"}}}}},
           QStringLiteral("[X]ab[Y]c"));
    addRow("object property argument",
           QStringLiteral("{% for p in people %}{% ifchanged p.city %}{{ p.city }}:{% endifchanged %}"
                          "{{ p.name }} {% endfor %}"),
           {{"people", QVariantList{objectValue(m_adult), objectValue(m_child)}}},
           QStringLiteral("Oslo:Ann Bo "));
    // One changed argument is enough: going from 1,1 to 1,2 prints, and the repeated 1,2 does not.
    addRow("two arguments",
           QStringLiteral("{% for p in l %}{% ifchanged p.0 p.1 %}{{ p.0 }}{{ p.1 }} {% endifchanged %}{% endfor %}"),
           {{"l", QVariantList{QVariantList{1, 1}, QVariantList{1, 2}, QVariantList{1, 2}}}},
           QStringLiteral("11 12 "));
    addRow("else",
           QStringLiteral("{% for x in l %}{% ifchanged x %}{{ x }}{% else %}-{% endifchanged %}{% endfor %}"),
           {{"l", numbers}}, QStringLiteral("1-2-1"));
    // The remembered value belongs to one run of the inner loop. If it outlived the run, the
    // second round would start with 7 already seen and print nothing before its bar.
    addRow("starts over with each run of the loop",
           QStringLiteral("{% for o in outer %}{% for x in inner %}{% ifchanged x %}{{ x }}"
                          "{% endifchanged %}{% endfor %}|{% endfor %}"),
           {{"outer", QVariantList{1, 2}}, {"inner", QVariantList{7, 7}}}, QStringLiteral("7|7|"));
    addRow("inside if inside a loop",
           QStringLiteral("{% for x in l %}{% if x %}{% ifchanged %}{{ x }}{% endifchanged %}{% endif %}{% endfor %}"),
           {{"l", numbers}}, QStringLiteral("121"));
    // Each tag remembers for itself, so the second one prints although its body is the same as the
    // first.
    addRow("outside a loop, separate tags",
           QStringLiteral("{% ifchanged %}a{% endifchanged %}{% ifchanged %}a{% endifchanged %}"), {},
           QStringLiteral("aa"));
    // The first pass counts as changed even though m is missing. Having no earlier value must
    // therefore be kept apart from an earlier value that was missing; after that the four equal
    // passes take the else branch.
    addRow("missing argument",
           QStringLiteral("{% for x in l %}{% ifchanged m %}{{ x }}{% else %}-{% endifchanged %}{% endfor %}"),
           {{"l", numbers}}, QStringLiteral("1----"));

    addErrorRow("missing end", QStringLiteral("{% ifchanged %}a"), ErrUnclosedBlockTag,
                QStringLiteral("endifchanged"));
    addErrorRow("unknown filter", QStringLiteral("{% ifchanged a|nosuchfilter %}{% endifchanged %}"),
                ErrUnknownFilter, QStringLiteral("'ifchanged' tag: Unknown filter: nosuchfilter"));
}

// Middle and end tags with words after their name: refused where they would
// otherwise pass for the bare tag, taken where the words do no harm.
void TestConditionTags::middleAndEndTags_data()
{
    addTagColumns();
    // The line number in the message is fixed at 1, counted from zero. A template used with it
    // must therefore have exactly one newline before the bad tag.
    const auto malformed = [](const char *tag) {
        return QStringLiteral("Malformed template tag on line 1: \"%1\"").arg(QLatin1String(tag));
    };
    addErrorRow("else with a word", QStringLiteral("{% if a %}a\n{% else junk %}b{% endif %}"), ErrSyntax,
                malformed("else junk"));
    // The form else if is refused instead of being read as elif, or as a plain else that drops the
    // condition.
    addErrorRow("else if", QStringLiteral("{% if a %}a\n{% else if b %}b{% endif %}"), ErrSyntax,
                malformed("else if b"));
    addErrorRow("endif with a word", QStringLiteral("{% if a %}a\n{% endif a %}"), ErrSyntax,
                malformed("endif a"));
    addErrorRow("endif after else", QStringLiteral("{% if a %}{% else %}\n{% endif a %}"), ErrSyntax,
                malformed("endif a"));
    addErrorRow("ifchanged else with a word",
                QStringLiteral("{% ifchanged %}a\n{% else b %}b{% endifchanged %}"), ErrSyntax,
                malformed("else b"));
    addErrorRow("empty with a word", QStringLiteral("{% for x in l %}a\n{% empty e %}e{% endfor %}"),
                ErrSyntax, malformed("empty e"));
    // The bare end tag and the one with the block's own name are both accepted, so the message
    // lists the two.
    addErrorRow("endblock of another block", QStringLiteral("{% block a %}\n{% endblock b %}"),
                ErrInvalidBlockTag, QStringLiteral("'endblock', expected 'endblock', 'endblock a'"));
    // With a word after it, endcomment doesn't end the comment. The error is thus a missing end
    // tag and not a malformed one.
    addErrorRow("endcomment with a word", QStringLiteral("{% comment %}\n{% endcomment x %}"),
                ErrUnclosedBlockTag, QStringLiteral("No closing tag found for endcomment"));
    // Both a and l are missing, so the else and empty branches give b and e.
    addRow("bare tags", QStringLiteral("{% if a %}a{% else %}b{% endif %}{% for x in l %}{% empty %}e{% endfor %}"),
           {}, QStringLiteral("be"));
    addRow("end tags that take words",
           QStringLiteral("{% for x in 'ab' %}{{ x }}{% endfor x %}{% with y=1 %}{{ y }}{% endwith y %}"
                          "{% ifchanged %}c{% endifchanged c %}{% block a %}d{% endblock a %}"),
           {}, QStringLiteral("ab1cd"));
}

void TestConditionTags::malformedTagErrorPointsAtIt()
{
    Engine engine;
    const Template t = engine.newTemplate(QStringLiteral("{% if a %}a\n  {% else if b %}{% endif %}"),
                                          templateName());
    QCOMPARE(t->error(), int(ErrSyntax));
    QCOMPARE(t->errorPosition().line, 1);
    QCOMPARE(t->errorPosition().column, 2);
}

void TestConditionTags::firstOf_data()
{
    addTagColumns();
    addRow("first true", QStringLiteral("{% firstof a b c %}"),
           {{"a", 0}, {"b", QStringLiteral("x")}, {"c", QStringLiteral("y")}}, QStringLiteral("x"));
    addRow("fallback literal", QStringLiteral("{% firstof a b \"none\" %}"), {{"a", false}},
           QStringLiteral("none"));
    addRow("nothing true", QStringLiteral("{% firstof a b %}"), {{"a", QString()}}, QString());
    addRow("empty list is skipped", QStringLiteral("{% firstof l \"none\" %}"),
           {{"l", QStringList()}}, QStringLiteral("none"));
    // The nickname gives nothing true, so the search moves on to the name.
    addRow("object property", QStringLiteral("{% firstof p.nickname p.name %}"),
           {{"p", objectValue(m_adult)}}, QStringLiteral("Ann"));
    addRow("value is escaped", QStringLiteral("{% firstof a %}"), {{"a", QStringLiteral("<b>")}},
           QStringLiteral("&lt;b&gt;"));
    addRow("not escaped under autoescape off",
           QStringLiteral("{% autoescape off %}{% firstof a %}{% endautoescape %}"),
           {{"a", QStringLiteral("<b>")}}, QStringLiteral("<b>"));
    // A literal in the template is written as it stands, while the same text coming from a
    // variable is escaped, as in the row on escaping above.
    addRow("literal is safe", QStringLiteral("{% firstof a \"<b>\" %}"), {},
           QStringLiteral("<b>"));
    addRow("filtered", QStringLiteral("{% firstof a|upper %}"), {{"a", QStringLiteral("x")}},
           QStringLiteral("X"));
    // With as the tag stores its result and prints nothing itself, so there is no 2 before the
    // bracket.
    addRow("as", QStringLiteral("{% firstof a b as v %}[{{ v }}]"), {{"b", 2}},
           QStringLiteral("[2]"));
    addRow("as, nothing true", QStringLiteral("{% firstof a as v %}[{{ v }}]"), {},
           QStringLiteral("[]"));

    addErrorRow("no values", QStringLiteral("{% firstof %}"), ErrSyntax,
                QStringLiteral("'firstof' tag: requires at least one value"));
    // Without a value in front, as v is not taken as two values to try. The tag counts as empty.
    addErrorRow("as without values", QStringLiteral("{% firstof as v %}"), ErrSyntax,
                QStringLiteral("'firstof' tag: requires at least one value"));
    addErrorRow("unknown filter", QStringLiteral("{% firstof a|nosuchfilter %}"), ErrUnknownFilter,
                QStringLiteral("'firstof' tag: Unknown filter: nosuchfilter"));
}

// Tags and filters judge a container alike: true exactly when it holds
// something. Each row shows if, yesno, then the length of what default,
// default_if_none and firstof leave (the fallback 'F' has length 1).
void TestConditionTags::containerTruth_data()
{
    addTagColumns();
    // Taking the length makes it visible whether a filter passed the container on or put the
    // fallback in its place. firstof stores its result in y first, so that its length can be taken
    // as well.
    const QString text = QStringLiteral(
        "{% if x %}T{% else %}F{% endif %} {{ x|yesno:'T,F' }} {{ x|default:'F'|length }} "
        "{{ x|default_if_none:'F'|length }} {% firstof x 'F' as y %}{{ y|length }}");
    const auto row = [&text](const char *name, const QVariant &x, const char *expected) {
        addRow(name, text, {{"x", x}}, QString::fromLatin1(expected));
    };
    // The filters hand on the list itself, giving 2, where the fallback would give 1. Containers
    // with one item give 1 either way, so in those rows only the two letters tell the cases apart.
    row("string list of two", QStringList{"a", "b"}, "T T 2 2 2");
    row("string list of one empty string", QStringList{QString()}, "T T 1 1 1");
    // An empty list is false, so default and firstof give the fallback, of length 1. It is still
    // not None, so default_if_none keeps it and the length is 0.
    row("empty string list", QStringList(), "F F 1 0 1");
    row("map", QVariantMap{{"k", 0}}, "T T 1 1 1");
    row("empty map", QVariantMap(), "F F 1 0 1");
    row("hash", QVariantHash{{"k", 0}}, "T T 1 1 1");
    row("empty hash", QVariantHash(), "F F 1 0 1");
    row("list of false", QVariantList{false}, "T T 1 1 1");
    row("empty list", QVariantList(), "F F 1 0 1");
    row("list of numbers", QVariant::fromValue(QList<int>{0, 0, 0}), "T T 3 3 3");
    row("empty list of numbers", QVariant::fromValue(QList<int>()), "F F 1 0 1");
}

// Qt Test runs the slots in the order they are declared in the class, after initTestCase().
QTEST_GUILESS_MAIN(TestConditionTags)

#include "tst_conditiontags.moc"
