/*
 * Runs small templates through the autoescape, filter, spaceless and with tags and compares the
 * result with a fixed output or an expected error. Each _data() slot lists rows of template text,
 * context values and outcome; Qt Test then calls the slot of the same name once per row, and that
 * slot hands the row to checkTagRow(). The rows concentrate on where an effect begins and ends:
 * escaping, whitespace removal or a name must hold inside the tag and stop at its end tag.
 */
#include "tagfixture.h"

#include <vorlin/exception.h>

#include <QtTest/QTest>

using namespace Vorlin;

// Qt Test finds the data for a slot by name, so a test slot and its _data() partner must be
// renamed together. The checking slots have no logic of their own; a new case is a new row in the
// data function.
class TestScopeTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autoescape_data();
    void autoescape() { checkTagRow(); }
    void filter_data();
    void filter() { checkTagRow(); }
    void spaceless_data();
    void spaceless() { checkTagRow(); }
    void with_data();
    void with() { checkTagRow(); }
};

void TestScopeTags::autoescape_data()
{
    // The columns have to exist before the first row is added, since Qt Test fills a row by
    // column.
    addTagColumns();
    const QVariantHash markup = {{"s", QStringLiteral("<b>")}};
    // The same value is written twice to show where the tag stops: raw inside, escaped again after
    // endautoescape.
    addRow("off", QStringLiteral("{% autoescape off %}{{ s }}{% endautoescape %}{{ s }}"), markup,
           QStringLiteral("<b>&lt;b&gt;"));
    // The inner end tag must bring back the outer setting, off, and not the default, so the second
    // value comes out as raw markup.
    addRow("on inside off",
           QStringLiteral("{% autoescape off %}{% autoescape on %}{{ s }}{% endautoescape %}{{ s }}{% endautoescape %}"),
           markup, QStringLiteral("&lt;b&gt;<b>"));
    addRow("safe value under on", QStringLiteral("{% autoescape on %}{{ s|safe }}{% endautoescape %}"),
           markup, QStringLiteral("<b>"));
    // The escape filter asks for escaping itself, so it works even where automatic escaping is
    // off.
    addRow("escape filter under off", QStringLiteral("{% autoescape off %}{{ s|escape }}{% endautoescape %}"),
           markup, QStringLiteral("&lt;b&gt;"));
    addRow("reaches into loops", QStringLiteral("{% autoescape off %}{% for x in l %}{{ x }}{% endfor %}{% endautoescape %}"),
           {{"l", QStringList{"<", ">"}}}, QStringLiteral("<>"));
    addRow("text is never escaped", QStringLiteral("{% autoescape on %}<i>{% endautoescape %}"), {},
           QStringLiteral("<i>"));

    addErrorRow("no argument", QStringLiteral("{% autoescape %}{% endautoescape %}"), ErrSyntax,
                QStringLiteral("'autoescape' tag: takes one argument, 'on' or 'off'"));
    addErrorRow("wrong argument", QStringLiteral("{% autoescape yes %}{% endautoescape %}"), ErrSyntax,
                QStringLiteral("'autoescape' tag: takes one argument, 'on' or 'off'"));
    // The expected text contains the template name tagtest, so this row and the other unclosed-tag
    // rows depend on the name the template is rendered under.
    addErrorRow("missing end", QStringLiteral("{% autoescape off %}x"), ErrUnclosedBlockTag,
                QStringLiteral("'autoescape' tag: Unclosed tag in template tagtest. Expected one of: (endautoescape)"));
}

void TestScopeTags::filter_data()
{
    addTagColumns();
    addRow("one filter", QStringLiteral("{% filter lower %}AbC{% endfilter %}"), {}, QStringLiteral("abc"));
    // The filters run left to right: Ab becomes ab, then AB. The reverse order would end in ab.
    addRow("chain", QStringLiteral("{% filter lower|upper %}Ab{% endfilter %}"), {}, QStringLiteral("AB"));
    // The quoted argument is a single space, so the tag must not split its contents inside quotes.
    addRow("argument", QStringLiteral("{% filter cut:\" \" %}a b c{% endfilter %}"), {}, QStringLiteral("abc"));
    addRow("variable argument", QStringLiteral("{% filter cut:x %}a-b-c{% endfilter %}"),
           {{"x", QStringLiteral("-")}}, QStringLiteral("abc"));
    addRow("body with values", QStringLiteral("{% filter upper %}{% for x in l %}{{ x }}{% endfor %}{% endfilter %}"),
           {{"l", QStringList{"a", "b"}}}, QStringLiteral("AB"));
    // The body's values were escaped while it rendered; the result is not
    // escaped a second time, even after a filter that is not safe.
    addRow("markup of the body stays", QStringLiteral("{% filter upper %}<b>{% endfilter %}"), {},
           QStringLiteral("<B>"));
    // The value is first escaped to &lt;b&gt; and then uppercased, entity names included. A second
    // escape would turn each & into &amp;.
    addRow("values escaped once", QStringLiteral("{% filter upper %}{{ s }}{% endfilter %}"),
           {{"s", QStringLiteral("<b>")}}, QStringLiteral("&LT;B&GT;"));
    addRow("values escaped once, safe filter", QStringLiteral("{% filter lower %}{{ s }}{% endfilter %}"),
           {{"s", QStringLiteral("<B>")}}, QStringLiteral("&lt;b&gt;"));
    addRow("under autoescape off", QStringLiteral("{% autoescape off %}{% filter upper %}{{ s }}{% endfilter %}{% endautoescape %}"),
           {{"s", QStringLiteral("<b>")}}, QStringLiteral("<B>"));
    // Literal template text is normally left alone, but here the whole rendered body is the
    // filter's input, so its markup is escaped too.
    addRow("force_escape escapes the body", QStringLiteral("{% filter force_escape %}<b>{% endfilter %}"), {},
           QStringLiteral("&lt;b&gt;"));
    // The name vorlin_filter_body must be unset once the tag has ended, hence the empty brackets.
    addRow("body name does not leak", QStringLiteral("{% filter lower %}x{% endfilter %}[{{ vorlin_filter_body }}]"), {},
           QStringLiteral("x[]"));

    addErrorRow("no filter", QStringLiteral("{% filter %}x{% endfilter %}"), ErrSyntax,
                QStringLiteral("'filter' tag: requires a filter to apply"));
    addErrorRow("escape", QStringLiteral("{% filter escape %}x{% endfilter %}"), ErrSyntax,
                QStringLiteral("'filter' tag: 'escape' is not permitted; use the 'autoescape' tag instead"));
    // The forbidden filter stands second, so a check of the first filter alone would miss it.
    addErrorRow("safe in a chain", QStringLiteral("{% filter lower|safe %}x{% endfilter %}"), ErrSyntax,
                QStringLiteral("'filter' tag: 'safe' is not permitted"));
    addErrorRow("unknown filter", QStringLiteral("{% filter nosuchfilter %}x{% endfilter %}"), ErrUnknownFilter,
                QStringLiteral("'filter' tag: Unknown filter: nosuchfilter"));
    // Two filter names without a pipe between them are a syntax error, not a chain.
    addErrorRow("bad chain", QStringLiteral("{% filter lower upper %}x{% endfilter %}"), ErrSyntax,
                QStringLiteral("'filter' tag: Could not parse"));
    addErrorRow("missing end", QStringLiteral("{% filter lower %}x"), ErrUnclosedBlockTag,
                QStringLiteral("'filter' tag: Unclosed tag in template tagtest. Expected one of: (endfilter)"));
}

void TestScopeTags::spaceless_data()
{
    addTagColumns();
    addRow("between tags", QStringLiteral("{% spaceless %}<p>\n  <a href=\"x\">x</a>\n</p>{% endspaceless %}"), {},
           QStringLiteral("<p><a href=\"x\">x</a></p>"));
    // Only whitespace with a tag on both sides goes. Here each space touches text on at least one
    // side, so the body is unchanged.
    addRow("space inside text stays", QStringLiteral("{% spaceless %}<b> a  b </b>{% endspaceless %}"), {},
           QStringLiteral("<b> a  b </b>"));
    addRow("ends are trimmed", QStringLiteral("{% spaceless %}\n <i>x</i> \n{% endspaceless %}"), {},
           QStringLiteral("<i>x</i>"));
    addRow("tabs", QStringLiteral("{% spaceless %}<i>\t</i>{% endspaceless %}"), {}, QStringLiteral("<i></i>"));
    addRow("outside stays", QStringLiteral("<a> <b>{% spaceless %}<c> <d>{% endspaceless %}"), {},
           QStringLiteral("<a> <b><c><d>"));
    // The value becomes &lt;, which is text and not a tag, so the spaces around it stay. The next
    // row is the counterpart.
    addRow("values escaped once", QStringLiteral("{% spaceless %}<p> {{ s }} </p>{% endspaceless %}"),
           {{"s", QStringLiteral("<")}}, QStringLiteral("<p> &lt; </p>"));
    // The safe value puts a real <i> in the output and the spaces around it vanish, so whitespace
    // is removed from the rendered body, not from the template source.
    addRow("markup from safe values", QStringLiteral("{% spaceless %}<p> {{ s|safe }} </p>{% endspaceless %}"),
           {{"s", QStringLiteral("<i>")}}, QStringLiteral("<p><i></p>"));

    addErrorRow("argument", QStringLiteral("{% spaceless x %}{% endspaceless %}"), ErrSyntax,
                QStringLiteral("'spaceless' tag: takes no arguments"));
    addErrorRow("missing end", QStringLiteral("{% spaceless %}<p> </p>"), ErrUnclosedBlockTag,
                QStringLiteral("'spaceless' tag: Unclosed tag in template tagtest. Expected one of: (endspaceless)"));
}

void TestScopeTags::with_data()
{
    addTagColumns();
    addRow("assignments", QStringLiteral("{% with a=x b=\"lit\" %}{{ a }}{{ b }}{% endwith %}"),
           {{"x", 1}}, QStringLiteral("1lit"));
    addRow("older form", QStringLiteral("{% with x as a %}{{ a }}{% endwith %}"), {{"x", 1}},
           QStringLiteral("1"));
    addRow("filtered value", QStringLiteral("{% with u=s|upper %}{{ u }}{% endwith %}"),
           {{"s", QStringLiteral("ab")}}, QStringLiteral("AB"));
    addRow("quoted value with a space", QStringLiteral("{% with a=\"x y\" %}{{ a }}{% endwith %}"), {},
           QStringLiteral("x y"));
    // The lookup goes through the hash key k and then list index 0, which gives v.
    addRow("attribute of a hash", QStringLiteral("{% with n=h.k.0 %}{{ n }}{% endwith %}"),
           {{"h", QVariantHash{{"k", QStringList{"v"}}}}}, QStringLiteral("v"));
    // QVariantMap iterates in key order, so the output is 12 on every run. A QVariantHash would
    // give no fixed order.
    addRow("list for a loop", QStringLiteral("{% with l=m.values %}{% for x in l %}{{ x }}{% endfor %}{% endwith %}"),
           {{"m", QVariantMap{{"a", 1}, {"b", 2}}}}, QStringLiteral("12"));
    // Both values are looked up in the outer scope before either name is set, which swaps them to
    // 21. Binding one at a time would give 22, because b would read the new a.
    addRow("values are resolved before binding", QStringLiteral("{% with a=b b=a %}{{ a }}{{ b }}{% endwith %}"),
           {{"a", 1}, {"b", 2}}, QStringLiteral("21"));
    addRow("scope ends with the tag", QStringLiteral("{% with a=1 %}{{ a }}{% endwith %}[{{ a }}]"), {},
           QStringLiteral("1[]"));
    addRow("outer value is restored", QStringLiteral("{{ a }}{% with a=2 %}{{ a }}{% endwith %}{{ a }}"),
           {{"a", 1}}, QStringLiteral("121"));
    // The outer a is 1, yet the brackets are empty: a name assigned a missing value hides the
    // outer one instead of letting it show through.
    addRow("missing value binds nothing", QStringLiteral("{% with a=m %}[{{ a }}]{% endwith %}"),
           {{"a", 1}}, QStringLiteral("[]"));
    // Passing through a new name does not mark a value as safe; it is still escaped when written.
    addRow("escaped", QStringLiteral("{% with a=s %}{{ a }}{% endwith %}"),
           {{"s", QStringLiteral("<")}}, QStringLiteral("&lt;"));

    addErrorRow("nothing", QStringLiteral("{% with %}{% endwith %}"), ErrSyntax,
                QStringLiteral("'with' tag: expected at least one name=value"));
    addErrorRow("bare name", QStringLiteral("{% with a %}{% endwith %}"), ErrSyntax,
                QStringLiteral("'with' tag: expected name=value, got 'a'"));
    // A word with an equals sign still needs text on both sides of it; this row and the next leave
    // out one side each.
    addErrorRow("no value", QStringLiteral("{% with a= %}{% endwith %}"), ErrSyntax,
                QStringLiteral("'with' tag: expected name=value, got 'a='"));
    addErrorRow("no name", QStringLiteral("{% with =x %}{% endwith %}"), ErrSyntax,
                QStringLiteral("'with' tag: expected name=value, got '=x'"));
    addErrorRow("older form without name", QStringLiteral("{% with x as %}{% endwith %}"), ErrSyntax,
                QStringLiteral("'with' tag: expected name=value"));
    addErrorRow("unknown filter", QStringLiteral("{% with a=x|nosuchfilter %}{% endwith %}"), ErrUnknownFilter,
                QStringLiteral("'with' tag: Unknown filter: nosuchfilter"));
    // The older form has to report an unknown filter with the same code and message as name=value.
    addErrorRow("unknown filter, older form", QStringLiteral("{% with x|nosuchfilter as a %}{% endwith %}"),
                ErrUnknownFilter, QStringLiteral("'with' tag: Unknown filter: nosuchfilter"));
    addErrorRow("missing end", QStringLiteral("{% with a=1 %}x"), ErrUnclosedBlockTag,
                QStringLiteral("'with' tag: Unclosed tag in template tagtest. Expected one of: (endwith)"));
}

// None of these tests needs a window system, so the main function sets up a QCoreApplication only.
QTEST_GUILESS_MAIN(TestScopeTags)

#include "tst_scopetags.moc"
