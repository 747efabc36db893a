/*
 * Checks what the escaping filters do to text and to its safe mark, the flag that keeps
 * autoescaping from touching a value again. Each slot is paired with a _data function that Qt Test
 * runs first; four of the slots just call the shared row check, while oddValues takes a bare
 * filter name per row. Rows with two expected texts give the escaped output first and the
 * unescaped output second.
 */
#include "filterrows.h"

#include <QtCore/QDateTime>

using namespace Vorlin;

class TestEscapingFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void htmlEscaping_data();
    void htmlEscaping() { verifyFilterRow(); }
    void escapejs_data();
    void escapejs() { verifyFilterRow(); }
    void urlEncoding_data();
    void urlEncoding() { verifyFilterRow(); }
    void jsonScript_data();
    void jsonScript() { verifyFilterRow(); }
    void oddValues_data();
    void oddValues();
};

void TestEscapingFilters::htmlEscaping_data()
{
    addFilterColumns();
    addFilterRow("escape", "{{ x|escape }}", withText("<a href='x'>&\""),
                 "&lt;a href=&#39;x&#39;&gt;&amp;&quot;");
    // The text is escaped once in all, so &lt; does not turn into &amp;lt;, unlike with
    // force_escape below.
    addFilterRow("escape once", "{{ x|escape|escape }}", withText("<&>"), "&lt;&amp;&gt;");
    addFilterRow("escape leaves safe text", "{{ x|safe|escape }}", withText("<b>"), "<b>");
    addFilterRow("escape a number", "{{ 5|escape }}", {}, "5");
    addFilterRow("force_escape", "{{ x|safe|force_escape }}", withText("<b>"), "&lt;b&gt;");
    // Each call escapes again: <b> becomes &lt;b&gt;, and its ampersands then become &amp;. The
    // result counts as safe, or autoescaping would add a third round.
    addFilterRow("force_escape twice", "{{ x|force_escape|force_escape }}", withText("<b>"),
                 "&amp;lt;b&amp;gt;");
    addFilterRow("escape then a safe-keeping filter", "{{ x|escape|lower }}", withText("<B>"), "&lt;b&gt;");
    addFilterRow("safe", "{{ x|safe }}", withText("<b>&amp;</b>"), "<b>&amp;</b>");
    addFilterRow("safe on a number", "{{ 3|safe }}", {}, "3");
    addFilterRow("plain list items are escaped", "{% for i in x %}{{ i }}{% endfor %}",
                 withX(QStringList{QStringLiteral("<a>"), QStringLiteral("&")}), "&lt;a&gt;&amp;",
                 "<a>&");
    addFilterRow("safeseq", "{% for i in x|safeseq %}{{ i }}{% endfor %}",
                 withX(QStringList{QStringLiteral("<a>"), QStringLiteral("&")}), "<a>&");
    addFilterRow("safeseq of mixed values", "{% for i in x|safeseq %}{{ i }},{% endfor %}",
                 withX(QVariantList{QStringLiteral("<i>"), 2}), "<i>,2,");
    // A string is not treated as a sequence here: it stays unmarked and is escaped as usual.
    addFilterRow("safeseq on a string", "{{ x|safeseq }}", withText("<a>"), "&lt;a&gt;", "<a>");
}

void TestEscapingFilters::escapejs_data()
{
    addFilterColumns();
    addFilterRow("quotes and markup", "{{ x|escapejs }}",
                 withText("testing\r\njavascript 'string\" <b>escaping</b>"),
                 "testing\\u000D\\u000Ajavascript \\u0027string\\u0022 "
                 "\\u003Cb\\u003Eescaping\\u003C/b\\u003E");
    addFilterRow("backslash and statement characters", "{{ x|escapejs }}", withText("\\ = - ; ` &"),
                 "\\u005C \\u003D \\u002D \\u003B \\u0060 \\u0026");
    // U+2028 and U+2029 ended a line inside string literals in older JavaScript, so they must not
    // come through raw.
    addFilterRow("line separators", "{{ x|escapejs }}", withText("a\u2028b\u2029c\td"),
                 "a\\u2028b\\u2029c\\u0009d");
    addFilterRow("other text untouched", "{{ x|escapejs }}", withText("é/ok"), "é/ok");
    // The safe mark speaks for HTML, not for script strings, so it does not switch this escaping
    // off.
    addFilterRow("safe input is escaped too", "{{ x|safe|escapejs }}", withText("</script>"),
                 "\\u003C/script\\u003E");
}

void TestEscapingFilters::urlEncoding_data()
{
    addFilterColumns();
    addFilterRow("urlencode", "{{ x|urlencode }}", withText("/test&\"/me?/"), "/test%26%22/me%3F/");
    addFilterRow("urlencode no safe characters", "{{ x|urlencode:'' }}", withText("/a b/"), "%2Fa%20b%2F");
    // The argument names the characters to leave alone: & and / stay while ? becomes %3F. The kept
    // & is still escaped for HTML.
    addFilterRow("urlencode own safe characters", "{{ x|urlencode:'/&' }}", withText("a&b/c?d"),
                 "a&amp;b/c%3Fd", "a&b/c%3Fd");
    addFilterRow("urlencode unreserved", "{{ x|urlencode }}", withText("aZ0-_.~"), "aZ0-_.~");
    // Percent escapes work on UTF-8 bytes: ç is C3 A7 and € is E2 82 AC.
    addFilterRow("urlencode UTF-8", "{{ x|urlencode }}", withText("ç €"), "%C3%A7%20%E2%82%AC");
    addFilterRow("urlencode a number", "{{ 12|urlencode }}", {}, "12");
    // Characters let through by the argument may be markup, so the result loses the safe mark;
    // iriencode keeps it in its last row.
    addFilterRow("urlencode does not keep safe", "{{ x|safe|urlencode:'<' }}", withText("<"), "&lt;", "<");
    addFilterRow("iriencode", "{{ x|iriencode }}", withText("?test=1&me=2"), "?test=1&amp;me=2",
                 "?test=1&me=2");
    addFilterRow("iriencode non-ASCII", "{{ x|iriencode }}", withText("/Sør-Trøndelag"),
                 "/S%C3%B8r-Tr%C3%B8ndelag");
    // An existing %20 is left alone and not turned into %2520, while the raw space is encoded.
    addFilterRow("iriencode keeps escapes", "{{ x|iriencode }}", withText("a%20b c"), "a%20b%20c");
    addFilterRow("iriencode keeps safe", "{{ x|safe|iriencode }}", withText("a&amp;b"), "a&amp;b");
}

void TestEscapingFilters::jsonScript_data()
{
    addFilterColumns();
    addFilterRow("markup in a string", "{{ x|json_script:'test_id' }}",
                 withX(QVariantHash{{QStringLiteral("a"), QStringLiteral("<script>test&ing</script>")}}),
                 "<script id=\"test_id\" type=\"application/json\">"
                 "{\"a\": \"\\u003Cscript\\u003Etest\\u0026ing\\u003C/script\\u003E\"}</script>");
    addFilterRow("without an id", "{{ x|json_script }}", withText("hi"),
                 "<script type=\"application/json\">\"hi\"</script>");
    addFilterRow("id from data is escaped", "{{ x|json_script:id }}",
                 {{QStringLiteral("x"), 1}, {QStringLiteral("id"), QStringLiteral("a\"><b")}},
                 "<script id=\"a&quot;&gt;&lt;b\" type=\"application/json\">1</script>");
    addFilterRow("scalars", "{{ x|json_script }}",
                 withX(QVariantList{1, 2.5, 3.0, true, QVariant(), QStringLiteral("é\n\"\\")}),
                 "<script type=\"application/json\">"
                 "[1, 2.5, 3.0, true, null, \"\\u00e9\\n\\\"\\\\\"]</script>");
    addFilterRow("sorted keys, nested", "{{ x|json_script }}",
                 withX(QVariantMap{{QStringLiteral("b"), QVariantList{}},
                                   {QStringLiteral("a"), QVariantMap{{QStringLiteral("c"), -1}}}}),
                 "<script type=\"application/json\">{\"a\": {\"c\": -1}, \"b\": []}</script>");
    addFilterRow("dates as ISO text", "{{ x|json_script }}",
                 withX(QVariantList{QDate(2026, 3, 4), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}),
                 "<script type=\"application/json\">[\"2026-03-04\", \"2026-03-04T05:06:07\"]</script>");
    // JSON has no form for these values, so both turn into null.
    addFilterRow("no NaN or infinity in JSON", "{{ x|json_script }}",
                 withX(QVariantList{qQNaN(), -qInf()}),
                 "<script type=\"application/json\">[null, null]</script>");
    // An HTML parser ends a script element at </script> even inside a JSON string, so < must not
    // appear raw.
    addFilterRow("a closing script tag cannot escape", "{{ x|json_script }}", withText("</script><b>"),
                 "<script type=\"application/json\">\"\\u003C/script\\u003E\\u003Cb\\u003E\"</script>");
}

void TestEscapingFilters::oddValues_data()
{
    // This table has its own single column, so oddValues must fetch the filter itself instead of
    // using the row check.
    QTest::addColumn<QString>("filter");
    for (const char *name : {"escape", "escapejs", "force_escape", "iriencode", "json_script",
                             "safe", "safeseq", "urlencode"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestEscapingFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestEscapingFilters)
#include "tst_escapingfilters.moc"
