/*
 * Checks the urlize and urlizetrunc filters by rendering small templates and comparing the markup
 * they give. Each data slot fills a table, and the slot of the same name then runs once per row.
 * Where a row has two expected strings, the second is the output with its text left unescaped.
 * Hostile text is judged only by the error and the output length.
 */
#include "filterrows.h"

using namespace Vorlin;

// Qt Test pairs the slots by name, links_data() with links(), so both halves must be renamed
// together.
class TestUrlizeFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void links_data();
    void links() { verifyFilterRow(); }
    void punctuation_data();
    void punctuation() { verifyFilterRow(); }
    void escaping_data();
    void escaping() { verifyFilterRow(); }
    void urlizetrunc_data();
    void urlizetrunc() { verifyFilterRow(); }
    void hostileText_data();
    void hostileText();
    void oddValues_data();
    void oddValues();
};

void TestUrlizeFilters::links_data()
{
    addFilterColumns();
    addFilterRow("http", "{{ x|urlize }}", withText("see http://example.com now"),
                 "see <a href=\"http://example.com\" rel=\"nofollow\">http://example.com</a> now");
    addFilterRow("https upper case scheme", "{{ x|urlize }}", withText("HTTPS://example.com/a"),
                 "<a href=\"https://example.com/a\" rel=\"nofollow\">HTTPS://example.com/a</a>");
    addFilterRow("www", "{{ x|urlize }}", withText("www.example.org"),
                 "<a href=\"http://www.example.org\" rel=\"nofollow\">www.example.org</a>");
    addFilterRow("bare domain", "{{ x|urlize }}", withText("example.com"),
                 "<a href=\"http://example.com\" rel=\"nofollow\">example.com</a>");
    addFilterRow("bare domain with path", "{{ x|urlize }}", withText("example.net/a/b"),
                 "<a href=\"http://example.net/a/b\" rel=\"nofollow\">example.net/a/b</a>");
    // A domain without a scheme or www is linked only for certain endings. The next row begins
    // with example.com, but the ending has to match up to the end of the word.
    addFilterRow("unknown top-level domain", "{{ x|urlize }}", withText("example.xyz"), "example.xyz");
    addFilterRow("domain inside a word", "{{ x|urlize }}", withText("example.community"), "example.community");
    addFilterRow("email", "{{ x|urlize }}", withText("mail foo@example.com"),
                 "mail <a href=\"mailto:foo@example.com\">foo@example.com</a>");
    // The words lack, in turn, a dot in the domain, a name before the at sign and a label before
    // the dot; the last has two at signs. No part of them may be linked either, though c.com looks
    // like a domain.
    addFilterRow("not an email", "{{ x|urlize }}", withText("a@b @c.com d@.com e@f@g.com"),
                 "a@b @c.com d@.com e@f@g.com");
    // The href gets the host in its ASCII (Punycode) form, while the visible text stays as typed.
    addFilterRow("IDN host", "{{ x|urlize }}", withText("http://übungen.de/x"),
                 "<a href=\"http://xn--bungen-2ya.de/x\" rel=\"nofollow\">http://übungen.de/x</a>");
    addFilterRow("IDN host with user and port", "{{ x|urlize }}", withText("http://me@übungen.de:8080/x"),
                 "<a href=\"http://me@xn--bungen-2ya.de:8080/x\" rel=\"nofollow\">http://me@übungen.de:8080/x</a>");
    addFilterRow("IDN email", "{{ x|urlize }}", withText("me@bücher.de"),
                 "<a href=\"mailto:me@xn--bcher-kva.de\">me@bücher.de</a>");
    addFilterRow("path quoted", "{{ x|urlize }}", withText("http://example.com/a b"),
                 "<a href=\"http://example.com/a\" rel=\"nofollow\">http://example.com/a</a> b");
    // The raw é becomes %C3%A9 and the %C3%A9 already there is kept. Quoting its percent signs
    // again would give %25C3%25A9, another address.
    addFilterRow("non-ASCII path quoted once", "{{ x|urlize }}", withText("http://example.com/é%C3%A9"),
                 "<a href=\"http://example.com/%C3%A9%C3%A9\" rel=\"nofollow\">http://example.com/é%C3%A9</a>");
    addFilterRow("other schemes are not links", "{{ x|urlize }}", withText("javascript:alert(1) ftp://x.com"),
                 "javascript:alert(1) ftp://x.com");
    addFilterRow("no host", "{{ x|urlize }}", withText("http://"), "http://");
}

void TestUrlizeFilters::punctuation_data()
{
    addFilterColumns();
    addFilterRow("trailing full stop", "{{ x|urlize }}", withText("Go to www.example.com."),
                 "Go to <a href=\"http://www.example.com\" rel=\"nofollow\">www.example.com</a>.");
    // Two marks have to come off here: the full stop, then the bracket, whose opening partner is
    // in another word.
    addFilterRow("wrapping brackets", "{{ x|urlize }}", withText("(see http://example.com)."),
                 "(see <a href=\"http://example.com\" rel=\"nofollow\">http://example.com</a>).");
    // The round pair is balanced inside the address and belongs to it. Cutting off every closing
    // bracket would break the link.
    addFilterRow("balanced brackets stay", "{{ x|urlize }}", withText("[http://example.com/Thing_(x)]"),
                 "[<a href=\"http://example.com/Thing_(x)\" rel=\"nofollow\">http://example.com/Thing_(x)</a>]");
    addFilterRow("several marks", "{{ x|urlize }}", withText("example.com!?;:"),
                 "example.com!?;:");
    addFilterRow("marks after a link", "{{ x|urlize }}", withText("example.com,;!"),
                 "<a href=\"http://example.com\" rel=\"nofollow\">example.com</a>,;!");
    addFilterRow("quote ends the word", "{{ x|urlize }}", withText("\"http://example.com\""),
                 "&quot;<a href=\"http://example.com\" rel=\"nofollow\">http://example.com</a>&quot;",
                 "\"<a href=\"http://example.com\" rel=\"nofollow\">http://example.com</a>\"");
}

void TestUrlizeFilters::escaping_data()
{
    addFilterColumns();
    addFilterRow("text around escaped", "{{ x|urlize }}", withText("<b>&</b> example.com"),
                 "&lt;b&gt;&amp;&lt;/b&gt; <a href=\"http://example.com\" rel=\"nofollow\">example.com</a>",
                 "<b>&</b> <a href=\"http://example.com\" rel=\"nofollow\">example.com</a>");
    // The ampersand in the href is escaped in both strings, as it stands in an attribute value.
    // Only the visible text follows the escaping setting.
    addFilterRow("query in href always escaped", "{{ x|urlize }}", withText("http://example.com/?a=1&b=2"),
                 "<a href=\"http://example.com/?a=1&amp;b=2\" rel=\"nofollow\">http://example.com/?a=1&amp;b=2</a>",
                 "<a href=\"http://example.com/?a=1&amp;b=2\" rel=\"nofollow\">http://example.com/?a=1&b=2</a>");
    addFilterRow("safe input not escaped twice", "{{ x|safe|urlize }}", withText("<i>http://example.com/?a=1&amp;b=2</i>"),
                 "<i><a href=\"http://example.com/?a=1&amp;b=2\" rel=\"nofollow\">http://example.com/?a=1&amp;b=2</a></i>");
    // The quote ends the address, so it lands after the closing tag and not inside the href, even
    // where it is written raw.
    addFilterRow("attribute cannot be broken out of", "{{ x|urlize }}",
                 withText("http://example.com/\"onmouseover=alert(1)"),
                 "<a href=\"http://example.com/\" rel=\"nofollow\">http://example.com/</a>&quot;onmouseover=alert(1)",
                 "<a href=\"http://example.com/\" rel=\"nofollow\">http://example.com/</a>\"onmouseover=alert(1)");
    addFilterRow("email local part escaped", "{{ x|urlize }}", withText("a&b@example.com"),
                 "<a href=\"mailto:a&amp;b@example.com\">a&amp;b@example.com</a>",
                 "<a href=\"mailto:a&amp;b@example.com\">a&b@example.com</a>");
    addFilterRow("no links at all", "{{ x|urlize }}", withText("1 < 2"), "1 &lt; 2", "1 < 2");
}

void TestUrlizeFilters::urlizetrunc_data()
{
    addFilterColumns();
    // The limit counts the ellipsis: 14 characters plus the mark make 15. The href keeps the full
    // address.
    addFilterRow("shortened text", "{{ x|urlizetrunc:15 }}", withText("http://example.com/long/path"),
                 "<a href=\"http://example.com/long/path\" rel=\"nofollow\">http://example…</a>");
    addFilterRow("short enough", "{{ x|urlizetrunc:18 }}", withText("http://example.com"),
                 "<a href=\"http://example.com\" rel=\"nofollow\">http://example.com</a>");
    // Zero leaves no room for text and a negative limit counts the same, so only the ellipsis
    // shows.
    addFilterRow("zero", "{{ x|urlizetrunc:0 }}", withText("www.example.com"),
                 "<a href=\"http://www.example.com\" rel=\"nofollow\">…</a>");
    addFilterRow("negative", "{{ x|urlizetrunc:-5 }}", withText("www.example.com"),
                 "<a href=\"http://www.example.com\" rel=\"nofollow\">…</a>");
    // With an argument that is no number the input comes back without a link, but still escaped.
    addFilterRow("not a number", "{{ x|urlizetrunc:'x' }}", withText("<www.example.com>"),
                 "&lt;www.example.com&gt;", "<www.example.com>");
    // The address has 19 code points before the two emoji, so a limit of 20 leaves those 19 plus
    // the ellipsis. In the next row all 21 fit; counted in UTF-16 units they would be 23 and get
    // cut.
    addFilterRow("surrogate pair kept whole", "{{ x|urlizetrunc:20 }}", withText("http://example.com/😀😀"),
                 "<a href=\"http://example.com/%F0%9F%98%80%F0%9F%98%80\" rel=\"nofollow\">http://example.com/…</a>");
    addFilterRow("length in code points", "{{ x|urlizetrunc:21 }}", withText("http://example.com/😀😀"),
                 "<a href=\"http://example.com/%F0%9F%98%80%F0%9F%98%80\" rel=\"nofollow\">http://example.com/😀😀</a>");
    addFilterRow("shortened before escaping", "{{ x|urlizetrunc:22 }}", withText("http://example.com/?a&b"),
                 "<a href=\"http://example.com/?a&amp;b\" rel=\"nofollow\">http://example.com/?a…</a>");
}

// Words built to make punctuation trimming or domain checks go back and
// forth; they must come out as text, whole.
void TestUrlizeFilters::hostileText_data()
{
    QTest::addColumn<QString>("input");
    // Long enough for work that grows with the square of the length to show: the brackets row has
    // 400006 characters, with one closing bracket more than opening ones.
    const int n = 200000;
    QTest::newRow("brackets") << QStringLiteral("(").repeated(n) + QStringLiteral("x.com") + QStringLiteral(")").repeated(n + 1);
    QTest::newRow("dots") << QStringLiteral("a.").repeated(n);
    QTest::newRow("punctuation") << QStringLiteral("x.com") + QStringLiteral(".,:;!").repeated(n);
    QTest::newRow("entities") << QStringLiteral("x.com") + QStringLiteral("&amp;").repeated(n);
    QTest::newRow("at signs") << QStringLiteral("a@").repeated(n) + QStringLiteral("b.com");
    QTest::newRow("long domain") << QStringLiteral("a@") + QStringLiteral("b.").repeated(n) + QStringLiteral("com");
    QTest::newRow("many words") << QStringLiteral("www.example.com ").repeated(n / 10);
}

void TestUrlizeFilters::hostileText()
{
    QFETCH(QString, input);
    const RenderResult result = renderFilterTemplate(QStringLiteral("{{ x|urlize }}"),
                                                     {{QStringLiteral("x"), input}}, false);
    // Link markup only adds characters, so an output shorter than the input means that text was
    // lost.
    QCOMPARE(result.errorString, QString());
    QVERIFY(result.output.size() >= input.size());
}

void TestUrlizeFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("urlize") << QStringLiteral("urlize");
    QTest::newRow("urlizetrunc") << QStringLiteral("urlizetrunc");
}

void TestUrlizeFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

// The main() made here needs no display. The moc file is included below it because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestUrlizeFilters)
#include "tst_urlizefilters.moc"
