/*
 * Checks the filters that sort, pick from, join, measure, split and slice lists and strings. Small
 * builders make the contexts: people holds the records for sorting, and list and text put one
 * value under x. Data functions fill tables that the paired slots check row by row, except
 * oddValues, which takes bare filter names. Square brackets around a tag make an empty result
 * visible in the expected text.
 */
#include "filterrows.h"

using namespace Vorlin;

namespace
{

// The age is a QVariant so that rows can mix integers, reals and text as sort keys.
QVariantHash person(const char *name, const QVariant &age)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("age"), age}};
}

// bob and dan share the age 30, which is what shows whether a sort is stable, and amy's 25.5 mixes
// a real in with the integers.
const QVariantHash people = {
    {QStringLiteral("people"),
     QVariantList{person("bob", 30), person("amy", 25.5), person("cid", 41), person("dan", 30)}}};

QVariantHash list(const QVariantList &items)
{
    return {{QStringLiteral("x"), items}};
}

QVariantHash text(const char *value)
{
    return {{QStringLiteral("x"), QString::fromUtf8(value)}};
}

// %1 takes the filter text, giving for example people|dictsort:'name'. The space after each name
// leaves a trailing one in the expected texts.
const char *const names = "{% for p in people%1 %}{{ p.name }} {% endfor %}";

QByteArray sorted(const char *filter)
{
    return QString::fromLatin1(names).arg(QLatin1String(filter)).toUtf8();
}

} // namespace

class TestListFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dictsort_data();
    void dictsort() { verifyFilterRow(); }
    void firstAndLast_data();
    void firstAndLast() { verifyFilterRow(); }
    void join_data();
    void join() { verifyFilterRow(); }
    void length_data();
    void length() { verifyFilterRow(); }
    void makeListAndRandom_data();
    void makeListAndRandom() { verifyFilterRow(); }
    void slice_data();
    void slice() { verifyFilterRow(); }
    void oddValues_data();
    void oddValues();
};

void TestListFilters::dictsort_data()
{
    addFilterColumns();
    addFilterRow("by text", sorted("|dictsort:'name'"), people, "amy bob cid dan ");
    // Integers and reals compare as numbers; equal keys keep their order.
    addFilterRow("by number, stable", sorted("|dictsort:'age'"), people, "amy bob dan cid ");
    // Sorting downwards keeps bob before dan at age 30; turning the ascending result around would
    // put dan first.
    addFilterRow("reversed, stable", sorted("|dictsortreversed:'age'"), people,
                 "cid bob dan amy ");
    const QVariantHash nested = {
        {QStringLiteral("people"),
         QVariantList{QVariantHash{{QStringLiteral("name"), QStringLiteral("x")},
                                   {QStringLiteral("home"), QVariantHash{{QStringLiteral("city"), QStringLiteral("Rome")}}}},
                      QVariantHash{{QStringLiteral("name"), QStringLiteral("y")},
                                   {QStringLiteral("home"), QVariantHash{{QStringLiteral("city"), QStringLiteral("Oslo")}}}}}}};
    // Each part of the path looks one level deeper: home gives a map, city its text, and Oslo
    // sorts before Rome.
    addFilterRow("by dotted path", sorted("|dictsort:'home.city'"), nested, "y x ");
    const QVariantHash rows = {
        {QStringLiteral("people"),
         QVariantList{QVariantList{QStringLiteral("b"), 2}, QVariantList{QStringLiteral("a"), 1}}}};
    // A number as key picks that position in each inner list: 2 and 1 are compared, and r.0 then
    // prints a before b.
    addFilterRow("lists by index", "{% for r in people|dictsort:1 %}{{ r.0 }}{% endfor %}", rows,
                 "ab");
    const QVariantHash dated = {
        {QStringLiteral("people"),
         QVariantList{QVariantHash{{QStringLiteral("name"), QStringLiteral("late")},
                                   {QStringLiteral("on"), QDate(2024, 5, 1)}},
                      QVariantHash{{QStringLiteral("name"), QStringLiteral("early")},
                                   {QStringLiteral("on"), QDate(2023, 12, 31)}}}}};
    addFilterRow("by date", sorted("|dictsort:'on'"), dated, "early late ");
    // Keys that cannot be ordered give nothing rather than a partial sort.
    const QVariantHash mixed = {
        {QStringLiteral("people"), QVariantList{person("a", 1), person("b", QStringLiteral("2"))}}};
    addFilterRow("text against number", "[{{ people|dictsort:'age' }}]", mixed, "[]");
    addFilterRow("missing key", "[{{ people|dictsort:'height' }}]", people, "[]");
    addFilterRow("private key refused", "[{{ people|dictsort:'_name' }}]", people, "[]");
    addFilterRow("private part refused", "[{{ people|dictsort:'name._x' }}]", people, "[]");
    addFilterRow("not a list", "[{{ x|dictsort:'name' }}]", text("abc"), "[]");
    // A single element needs no comparison, so the missing key does no harm and the list comes
    // back.
    addFilterRow("one element without key", "{% for p in x|dictsort:'k' %}{{ p }}{% endfor %}",
                 list({1}), "1");
    addFilterRow("empty list", "[{% for p in x|dictsort:'k' %}{{ p }}{% endfor %}]", list({}),
                 "[]");
}

void TestListFilters::firstAndLast_data()
{
    addFilterColumns();
    addFilterRow("first", "{{ x|first }}", list({QStringLiteral("<a>"), 2}), "&lt;a&gt;", "<a>");
    addFilterRow("last", "{{ x|last }}", list({QStringLiteral("<a>"), 2}), "2");
    addFilterRow("empty list", "[{{ x|first }}{{ x|last }}]", list({}), "[]");
    addFilterRow("string characters", "{{ x|first }}{{ x|last }}", text("héllo"), "ho");
    addFilterRow("empty string", "[{{ ''|first }}{{ ''|last }}]", {}, "[]");
    addFilterRow("safe element stays safe", "{{ x|safeseq|first }}", list({QStringLiteral("<a>")}),
                 "<a>");
    // A character cut from safe markup keeps the mark only from last.
    addFilterRow("first of safe text", "{{ x|safe|first }}", text("<b>"), "&lt;", "<");
    addFilterRow("last of safe text", "{{ x|safe|last }}", text("<b>"), ">");
    addFilterRow("number", "[{{ 5|first }}{{ 5|last }}]", {}, "[]");
    addFilterRow("string list", "{{ x|last }}",
                 {{QStringLiteral("x"), QStringList{QStringLiteral("a"), QStringLiteral("z")}}},
                 "z");
    // QList<int> is not a QVariantList, so it has to be read through QVariant's general sequence
    // support.
    addFilterRow("generic sequence", "{{ x|first }}",
                 {{QStringLiteral("x"), QVariant::fromValue(QList<int>{7, 8})}}, "7");
}

void TestListFilters::join_data()
{
    addFilterColumns();
    addFilterRow("strings", "{{ x|join:', ' }}", list({QStringLiteral("a"), QStringLiteral("b")}),
                 "a, b");
    // The separator is written in the template and counts as safe, so its & stays raw while <a> is
    // escaped.
    addFilterRow("elements escaped", "{{ x|join:' & ' }}",
                 list({QStringLiteral("<a>"), QStringLiteral("b")}), "&lt;a&gt; & b",
                 "<a> & b");
    // From a variable, the separator is data and is escaped like the elements.
    addFilterRow("separator from data escaped", "{{ x|join:sep }}",
                 {{QStringLiteral("x"), QVariantList{1, 2}}, {QStringLiteral("sep"), QStringLiteral("<br>")}},
                 "1&lt;br&gt;2", "1<br>2");
    addFilterRow("safe elements kept", "{{ x|safeseq|join:'' }}",
                 list({QStringLiteral("<i>"), QStringLiteral("</i>")}), "<i></i>");
    addFilterRow("numbers", "{{ x|join:'-' }}", list({1, 2.5, 3}), "1-2.5-3");
    addFilterRow("empty list", "[{{ x|join:'-' }}]", list({}), "[]");
    addFilterRow("one element, escaped", "{{ x|join:'-' }}", list({QStringLiteral("a & b")}), "a &amp; b",
                 "a & b");
    // A string is taken as the list of its characters; the number in the next row is not split and
    // comes back as it is.
    addFilterRow("string joins characters", "{{ 'abc'|join:'.' }}", {}, "a.b.c");
    addFilterRow("not a sequence", "{{ 5|join:'-' }}", {}, "5");
    // The result is built markup and must not be escaped a second time.
    addFilterRow("joined result not escaped again", "{{ x|join:'-'|lower }}",
                 list({QStringLiteral("A&"), QStringLiteral("B")}), "a&amp;-b", "a&-b");
}

void TestListFilters::length_data()
{
    addFilterColumns();
    addFilterRow("list", "{{ x|length }}", list({1, 2, 3}), "3");
    // Characters are counted, not bytes: é takes two bytes in UTF-8 but adds one.
    addFilterRow("string", "{{ x|length }}", text("héllo"), "5");
    addFilterRow("mapping", "{{ x|length }}",
                 {{QStringLiteral("x"), QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}}},
                 "2");
    // A number has no length and its five digits are not counted; length_is:1 on a number gives
    // nothing rather than false.
    addFilterRow("number", "{{ 12345|length }}", {}, "0");
    addFilterRow("missing", "{{ nothing|length }}", {}, "0");
    addFilterRow("length_is true", "{{ x|length_is:3 }}", list({1, 2, 3}), "true");
    // The argument may be text as long as it reads as a number; 'many' below does not, and gives
    // nothing rather than false.
    addFilterRow("length_is false", "{{ x|length_is:'2' }}", list({1, 2, 3}), "false");
    addFilterRow("length_is in a condition", "{% if x|length_is:1 %}one{% endif %}", text("a"),
                 "one");
    addFilterRow("length_is bad argument", "[{{ x|length_is:'many' }}]", list({1}), "[]");
    addFilterRow("length_is no length", "[{{ 5|length_is:1 }}]", {}, "[]");
}

void TestListFilters::makeListAndRandom_data()
{
    addFilterColumns();
    addFilterRow("make_list string", "{{ x|make_list|join:',' }}", text("a<b"), "a,&lt;,b",
                 "a,<,b");
    addFilterRow("make_list number", "{{ 1234|make_list|join:',' }}", {}, "1,2,3,4");
    // The list passes through with its two elements; splitting it or ab into characters would
    // change the count.
    addFilterRow("make_list of a list keeps it", "{{ x|make_list|length }}", list({1, QStringLiteral("ab")}),
                 "2");
    addFilterRow("make_list empty", "{{ ''|make_list|length }}", {}, "0");
    addFilterRow("random one element", "{{ x|random }}", list({QStringLiteral("<only>")}),
                 "&lt;only&gt;", "<only>");
    addFilterRow("random characters", "{{ 'aaa'|random }}", {}, "a");
    addFilterRow("random empty", "[{{ x|random }}]", list({}), "[]");
}

void TestListFilters::slice_data()
{
    addFilterColumns();
    // Each value equals its position, so the output names the positions that were picked.
    const QVariantHash digits = list({0, 1, 2, 3, 4, 5});
    addFilterRow("stop only", "{{ x|slice:':2'|join:'' }}", digits, "01");
    addFilterRow("single number is the stop", "{{ x|slice:2|join:'' }}", digits, "01");
    addFilterRow("start only", "{{ x|slice:'4:'|join:'' }}", digits, "45");
    addFilterRow("negative start", "{{ x|slice:'-2:'|join:'' }}", digits, "45");
    // Negative bounds count from the end: with six items -3 means 3, which leaves positions 1 and
    // 2.
    addFilterRow("negative stop", "{{ x|slice:'1:-3'|join:'' }}", digits, "12");
    addFilterRow("step", "{{ x|slice:'::2'|join:'' }}", digits, "024");
    addFilterRow("reversed", "{{ x|slice:'::-1'|join:'' }}", digits, "543210");
    // The walk visits 4 and 2; the next position, 0, lies past the stop at 1, which is itself
    // excluded.
    addFilterRow("reversed window", "{{ x|slice:'4:1:-2'|join:'' }}", digits, "42");
    addFilterRow("empty window", "[{{ x|slice:'3:1'|join:'' }}]", digits, "[]");
    // These bounds do not fit into 64 bits and must be clamped to the ends, not rejected or
    // wrapped.
    addFilterRow("bounds beyond the ends", "{{ x|slice:'-999999999999999999999:999999999999999999999'|join:'' }}",
                 digits, "012345");
    // Position 1 is taken and the next lies far past the end; adding such a step to a position
    // must not overflow.
    addFilterRow("huge step", "{{ x|slice:'1::999999999999999999999'|join:'' }}", digits, "1");
    addFilterRow("huge negative step", "{{ x|slice:'::-999999999999999999999'|join:'' }}", digits,
                 "5");
    addFilterRow("string", "{{ x|slice:'1:4' }}", text("a<b>c"), "&lt;b&gt;", "<b>");
    addFilterRow("safe string stays safe", "{{ x|safe|slice:':3' }}", text("<b>c"), "<b>");
    // A slice that cannot be carried out, here a zero step and below four parts or letters, gives
    // the input back unchanged.
    addFilterRow("zero step gives the input", "{{ x|slice:'::0' }}", text("abc"), "abc");
    addFilterRow("too many parts", "{{ x|slice:'1:2:3:4' }}", text("abc"), "abc");
    addFilterRow("not a number", "{{ x|slice:'a:b' }}", text("abc"), "abc");
    addFilterRow("not a sequence", "{{ 12345|slice:':2' }}", {}, "12345");
}

void TestListFilters::oddValues_data()
{
    // This table holds no templates, just a filter name, so the row check used by the other slots
    // does not apply.
    QTest::addColumn<QString>("filter");
    for (const char *filter : {"dictsort", "dictsortreversed", "first", "join", "last", "length",
                               "length_is", "make_list", "random", "slice"})
        QTest::newRow(filter) << QString::fromLatin1(filter);
}

void TestListFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestListFilters)
#include "tst_listfilters.moc"
