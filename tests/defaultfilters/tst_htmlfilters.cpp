/*
 * Checks the filters that add, number or cut markup, and the list filter that builds it. Mostly, a
 * data function fills a table and the paired slot runs the shared row check; hostileMarkup renders
 * large generated input and checks just for errors and output size, and deepList looks at the
 * start of a very deep list. Rows with two expected texts give the escaped output first. Inputs
 * passed through safe show what happens to markup that autoescaping must leave alone.
 */
#include "filterrows.h"

#include <vorlin/safestring.h>

using namespace Vorlin;

namespace
{

// Counts as six words, since the dash is one (one, two, -, three, four, five), and as 25
// characters, since tags are not counted.
const char *const sample = "<p>one <a href=\"#\">two - three <br>four</a> five</p>";

QVariantList nestedList(int depth)
{
    // Built from the inside out, so each round wraps the list once more: depth 0 gives [leaf],
    // depth 2 gives [item, [item, [leaf]]].
    QVariantList list{QStringLiteral("leaf")};
    for (int i = 0; i < depth; ++i)
        list = QVariantList{QStringLiteral("item"), list};
    return list;
}

} // namespace

class TestHtmlFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineBreaks_data();
    void lineBreaks() { verifyFilterRow(); }
    void linenumbers_data();
    void linenumbers() { verifyFilterRow(); }
    void striptags_data();
    void striptags() { verifyFilterRow(); }
    void truncateHtml_data();
    void truncateHtml() { verifyFilterRow(); }
    void unorderedList_data();
    void unorderedList() { verifyFilterRow(); }
    void hostileMarkup_data();
    void hostileMarkup();
    void deepList();
    void oddValues_data();
    void oddValues();
};

void TestHtmlFilters::lineBreaks_data()
{
    addFilterColumns();
    addFilterRow("one line", "{{ 'line 1'|linebreaks }}", {}, "<p>line 1</p>");
    addFilterRow("single break", "{{ x|linebreaks }}", withText("line 1\nline 2"), "<p>line 1<br>line 2</p>");
    addFilterRow("crlf and cr", "{{ x|linebreaks }}", withText("a\r\nb\rc"), "<p>a<br>b<br>c</p>");
    // Two or more breaks in a row end a paragraph just once, so three \n and a doubled \r\n give
    // the same gap.
    addFilterRow("paragraphs", "{{ x|linebreaks }}", withText("a\n\n\nb\r\n\r\nc"),
                 "<p>a</p>\n\n<p>b</p>\n\n<p>c</p>");
    addFilterRow("leading blank lines", "{{ x|linebreaks }}", withText("\n\na"), "<p></p>\n\n<p>a</p>");
    addFilterRow("empty", "{{ ''|linebreaks }}", {}, "<p></p>");
    addFilterRow("escapes text", "{{ x|linebreaks }}", withText("<b>\n&"), "<p>&lt;b&gt;<br>&amp;</p>",
                 "<p><b><br>&</p>");
    addFilterRow("safe text as is", "{{ x|safe|linebreaks }}", withText("<b>\n&amp;"), "<p><b><br>&amp;</p>");
    addFilterRow("br", "{{ x|linebreaksbr }}", withText("a\nb\r\nc"), "a<br>b<br>c");
    addFilterRow("br escapes text", "{{ x|linebreaksbr }}", withText("<i>\n'"), "&lt;i&gt;<br>&#39;",
                 "<i><br>'");
    addFilterRow("br safe text as is", "{{ x|safe|linebreaksbr }}", withText("<i>\n"), "<i><br>");
}

void TestHtmlFilters::linenumbers_data()
{
    addFilterColumns();
    addFilterRow("numbers", "{{ x|linenumbers }}", withText("one\ntwo"), "1. one\n2. two");
    // Ten lines need two digits, so the first nine numbers get a leading zero.
    addFilterRow("padded to the widest number", "{{ x|linenumbers }}", withText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"),
                 "01. a\n02. b\n03. c\n04. d\n05. e\n06. f\n07. g\n08. h\n09. i\n10. j");
    // Filling a pattern with repeated QString::arg calls would replace the %1 that came from the
    // text itself.
    addFilterRow("placeholders in lines stay text", "{{ x|linenumbers }}", withText("%1 %2\n%3"),
                 "1. %1 %2\n2. %3");
    addFilterRow("escapes lines", "{{ x|linenumbers }}", withText("<a>\n&"), "1. &lt;a&gt;\n2. &amp;",
                 "1. <a>\n2. &");
    addFilterRow("safe lines as is", "{{ x|safe|linenumbers }}", withText("<a>"), "1. <a>");
}

void TestHtmlFilters::striptags_data()
{
    addFilterColumns();
    addFilterRow("tags", "{{ x|striptags }}",
                 withText("some <b>html</b> with <script>alert(\"You smell\")</script> disallowed <img /> tags"),
                 "some html with alert(&quot;You smell&quot;) disallowed  tags",
                 "some html with alert(\"You smell\") disallowed  tags");
    // The comment runs to -->, not to the first >, or the tail of the comment would be left in the
    // text.
    addFilterRow("comments and declarations", "{{ x|striptags }}",
                 withText("<!DOCTYPE html><?xml x?>a<!-- c <b> -->b"), "ab");
    addFilterRow("quoted '>' in an attribute", "{{ x|striptags }}",
                 withText("<a title=\"x>y\" alt='1>2'>link</a>"), "link");
    addFilterRow("quotes in text after a tag", "{{ x|striptags }}", withText("<b>it's</b> 'quoted'"),
                 "it&#39;s &#39;quoted&#39;", "it's 'quoted'");
    // A quote in the middle of an unquoted value opens nothing. If the one in don't did, the tag
    // would run on past the apostrophe in it's and swallow the text between.
    addFilterRow("apostrophe in an unquoted value", "{{ x|striptags }}",
                 withText("<b x=don't>bold</b> it's <i>x</i>"), "bold it&#39;s x", "bold it's x");
    // With no closing quote the tag ends at the first > after all, so y survives.
    addFilterRow("unclosed quote gives way", "{{ x|striptags }}", withText("<a title=\"x>y"), "y");
    addFilterRow("lone angle brackets", "{{ x|striptags }}", withText("a < b > c <3 <"),
                 "a &lt; b &gt; c &lt;3 &lt;", "a < b > c <3 <");
    addFilterRow("unclosed tag is text", "{{ x|striptags }}", withText("a <b"), "a &lt;b", "a <b");
    addFilterRow("unclosed comment is text", "{{ x|striptags }}", withText("a<!-- b"), "a&lt;!-- b",
                 "a<!-- b");
    // Removing the inner tags leaves <b>x</b>, so the result has to be stripped again.
    addFilterRow("tags joined by stripping", "{{ x|striptags }}", withText("<<b>b>x<</b>/b>"), "x");
    // Taking out the innermost <b> joins the next one, so four rounds reach x. In the seven-deep
    // row four rounds leave <<<b>b>b>x, and dropping each remaining < gives b>b>b>x.
    addFilterRow("joined tags four deep", "{{ x|striptags }}", withText("<<<<b>b>b>b>x"), "x");
    // Deeper than that, what would still open a tag is dropped instead.
    addFilterRow("joined tags seven deep", "{{ x|striptags }}", withText("<<<<<<<b>b>b>b>b>b>b>x"),
                 "b&gt;b&gt;b&gt;x", "b>b>b>x");
    addFilterRow("entities stay", "{{ x|safe|striptags }}", withText("<b>&amp;</b>"), "&amp;");
}

// Markup to be cut is marked safe first, as a page's own markup would be.
void TestHtmlFilters::truncateHtml_data()
{
    addFilterColumns();
    addFilterRow("words zero", "[{{ x|truncatewords_html:0 }}]", withText(sample), "[]");
    // The ellipsis goes where the text was cut, before the tags still open are closed from the
    // innermost outwards.
    addFilterRow("words inside a link", "{{ x|safe|truncatewords_html:2 }}", withText(sample),
                 "<p>one <a href=\"#\">two …</a></p>");
    addFilterRow("words dash counts", "{{ x|safe|truncatewords_html:4 }}", withText(sample),
                 "<p>one <a href=\"#\">two - three …</a></p>");
    // br has no end tag, so it must not be remembered as open.
    addFilterRow("words void element not closed", "{{ x|safe|truncatewords_html:5 }}", withText(sample),
                 "<p>one <a href=\"#\">two - three <br>four …</a></p>");
    addFilterRow("words all fit", "{{ x|safe|truncatewords_html:100 }}", withText(sample), sample);
    addFilterRow("words not a number", "{{ x|safe|truncatewords_html:'x' }}", withText("<i>a b</i>"), "<i>a b</i>");
    addFilterRow("words entities", "{{ x|safe|truncatewords_html:3 }}",
                 withText("<i>Buenos d&iacute;as! &#x00bf;C&oacute;mo est&aacute;?</i>"),
                 "<i>Buenos d&iacute;as! &#x00bf;C&oacute;mo …</i>");
    addFilterRow("words unclosed tags closed", "{{ x|safe|truncatewords_html:1 }}",
                 withText("<b>bold <i>italic</i> text"), "<b>bold …</b>");
    // </div> also ends the p and b left open inside it, so nothing is open at the cut and no end
    // tag is added.
    addFilterRow("words closing closes intervening", "{{ x|safe|truncatewords_html:3 }}",
                 withText("<div><p>a <b>b</div> c d"), "<div><p>a <b>b</div> c …");
    // The slash before > belongs to the unquoted value, so this is an open tag that needs closing,
    // not a self-closing one.
    addFilterRow("words unquoted value ending in a slash", "{{ x|safe|truncatewords_html:2 }}",
                 withText("<a href=/x/>one two three</a>"), "<a href=/x/>one two …</a>");
    addFilterRow("words self-closing tags not closed", "{{ x|safe|truncatewords_html:1 }}",
                 withText("<p><x-icon name='a'/>one <b/>two"), "<p><x-icon name='a'/>one …</p>");
    addFilterRow("chars zero", "[{{ x|truncatechars_html:0 }}]", withText(sample), "[…]");
    // The ellipsis counts towards the limit and fills it here, so not even the opening <p> is
    // written.
    addFilterRow("chars one", "{{ x|safe|truncatechars_html:1 }}", withText(sample), "…");
    // The six characters are o, n, e, the space, t and the ellipsis.
    addFilterRow("chars inside a link", "{{ x|safe|truncatechars_html:6 }}", withText(sample),
                 "<p>one <a href=\"#\">t…</a></p>");
    addFilterRow("chars up to a space", "{{ x|safe|truncatechars_html:11 }}", withText(sample),
                 "<p>one <a href=\"#\">two - …</a></p>");
    addFilterRow("chars all fit", "{{ x|safe|truncatechars_html:100 }}", withText(sample), sample);
    addFilterRow("chars exact fit", "{{ x|safe|truncatechars_html:3 }}", withText("a<b>b</b>c"), "a<b>b</b>c");
    addFilterRow("chars non-ASCII", "{{ x|safe|truncatechars_html:3 }}", withText("<b>Ångström</b> was here"),
                 "<b>Ån…</b>");
    // The text reads a&bc, four characters; two are kept and the ellipsis is the third. Cutting
    // inside the entity would break it.
    addFilterRow("chars entity is one character", "{{ x|safe|truncatechars_html:3 }}", withText("a&amp;bc"),
                 "a&amp;…");
    addFilterRow("chars numeric entity", "{{ x|safe|truncatechars_html:2 }}", withText("&#x00bf;ab"), "&#x00bf;…");
    addFilterRow("chars lone ampersand", "{{ x|safe|truncatechars_html:3 }}", withText("& amp;"), "& …");
    // Unsafe input is still cut as markup, tags not counted, and the whole result is escaped
    // afterwards.
    addFilterRow("chars unsafe input escaped", "{{ x|truncatechars_html:3 }}", withText("<b>abc</b>d"),
                 "&lt;b&gt;ab…&lt;/b&gt;", "<b>ab…</b>");
    addFilterRow("chars safe input kept", "{{ x|safe|truncatechars_html:3 }}", withText("<b>abc</b>d"),
                 "<b>ab…</b>");
}

void TestHtmlFilters::unorderedList_data()
{
    addFilterColumns();
    // A list that follows an item holds the children of that item: Lawrence and Topeka belong to
    // Kansas.
    const QVariantList states{QStringLiteral("States"),
                              QVariantList{QStringLiteral("Kansas"),
                                           QVariantList{QStringLiteral("Lawrence"), QStringLiteral("Topeka")},
                                           QStringLiteral("Illinois")}};
    addFilterRow("nested", "{{ x|unordered_list }}", withX(states),
                 "\t<li>States\n\t<ul>\n\t\t<li>Kansas\n\t\t<ul>\n\t\t\t<li>Lawrence</li>\n"
                 "\t\t\t<li>Topeka</li>\n\t\t</ul>\n\t\t</li>\n\t\t<li>Illinois</li>\n\t</ul>\n\t</li>");
    addFilterRow("flat", "{{ x|unordered_list }}", withX(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
                 "\t<li>a</li>\n\t<li>b</li>");
    addFilterRow("empty sub-list", "{{ x|unordered_list }}",
                 withX(QVariantList{QStringLiteral("a"), QVariantList{}, QStringLiteral("b")}),
                 "\t<li>a</li>\n\t<li>b</li>");
    addFilterRow("items escaped", "{{ x|unordered_list }}",
                 withX(QVariantList{QStringLiteral("<a>"), QVariant::fromValue(SafeString(QStringLiteral("<b>"), SafeString::Safe))}),
                 "\t<li>&lt;a&gt;</li>\n\t<li><b></li>", "\t<li><a></li>\n\t<li><b></li>");
    addFilterRow("numbers", "{{ x|unordered_list }}", withX(QVariantList{1, 2.5}),
                 "\t<li>1</li>\n\t<li>2.5</li>");
    addFilterRow("not a list", "{{ x|unordered_list }}", withText("<a>"), "&lt;a&gt;", "<a>");
}

// Markup built to make a careless scanner go back and forth: each would take
// far too long if scanning were not linear; no timing is asserted.
void TestHtmlFilters::hostileMarkup_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("input");

    // Large enough that work growing with the square, 2.5 billion steps at this size, would show.
    const int n = 50000;
    // Holds 2n + 1 quotes: read from the first tag they pair up around each > until the last
    // quote, which has no partner. A scanner that finds this out anew for each tag reads the rest
    // of the text each time.
    const QString quotePairs = QStringLiteral("<a \"> \" ").repeated(n) + QStringLiteral("<a \">");
    const QString mixedQuotes = QStringLiteral("<a x=\"> ' <b y='> \" ").repeated(n) + QStringLiteral("<i x=\">");
    const QString openers = QStringLiteral("<a").repeated(n) + QLatin1Char('>');
    const QString comments = QStringLiteral("<!--<!-").repeated(n) + QStringLiteral("-->");
    // There is no --> at all, so each opener invites a search to the end of the text.
    const QString unclosedComments = QStringLiteral("<!-- a").repeated(n) + QLatin1Char('>');
    // Stripping one level per pass would need 50000 passes.
    const QString nested = QStringLiteral("<").repeated(n) + QStringLiteral("b>").repeated(n);
    // No <i> was opened, so each </i> invites a look through all 50000 open <b> tags.
    const QString strayEndTags = QStringLiteral("<b>").repeated(n) + QStringLiteral("</i>").repeated(n);
    for (const char *filter : {"striptags", "truncatewords_html:5", "truncatechars_html:5"}) {
        const QString name = QString::fromLatin1(filter);
        QTest::addRow("%s quote pairs", filter) << name << quotePairs;
        QTest::addRow("%s mixed quotes", filter) << name << mixedQuotes;
        QTest::addRow("%s openers", filter) << name << openers;
        QTest::addRow("%s comments", filter) << name << comments;
        QTest::addRow("%s unclosed comments", filter) << name << unclosedComments;
        QTest::addRow("%s nested", filter) << name << nested;
        QTest::addRow("%s stray end tags", filter) << name << strayEndTags;
    }
}

void TestHtmlFilters::hostileMarkup()
{
    QFETCH(QString, filter);
    QFETCH(QString, input);
    const RenderResult result = renderFilterTemplate(QStringLiteral("{{ x|%1 }}").arg(filter), withX(input), false);
    QCOMPARE(result.errorString, QString());
    // Allows for an ellipsis and a few end tags, but not for, say, 50000 added </b>, which would
    // be 200000 characters.
    QVERIFY(result.output.size() <= input.size() + 1000);
}

void TestHtmlFilters::deepList()
{
    // At 1000 levels just the first two are compared; the point is that rendering gets through the
    // nesting without an error.
    const RenderResult result = renderFilterTemplate(QStringLiteral("{{ x|unordered_list }}"),
                                                     withX(nestedList(1000)));
    QCOMPARE(result.errorString, QString());
    QVERIFY(result.output.startsWith(QLatin1String("\t<li>item\n\t<ul>\n\t\t<li>item")));
}

void TestHtmlFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    for (const char *name : {"linebreaks", "linebreaksbr", "linenumbers", "striptags",
                             "truncatechars_html", "truncatewords_html", "unordered_list"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestHtmlFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestHtmlFilters)
#include "tst_htmlfilters.moc"
