/*
 * Checks the tags that write, skip or compute text, and the load tag, by rendering short
 * templates. Most slots pass rows of template, context and expected output or error to
 * checkTagRow(). Two cannot name a fixed output: now() compares with the clock read on both sides
 * of rendering, and loremRandom() checks the shape and vocabulary of random text. Both fetch their
 * own columns and call renderTags() directly. The passage constant is shared by the fixed and the
 * random lorem tests.
 */
#include "tagfixture.h"

#include <vorlin/exception.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace Vorlin;

class TestTextTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comment_data();
    void comment() { checkTagRow(); }
    void templateTag_data();
    void templateTag() { checkTagRow(); }
    void verbatim_data();
    void verbatim() { checkTagRow(); }
    void widthRatio_data();
    void widthRatio() { checkTagRow(); }
    void load_data();
    void load() { checkTagRow(); }
    void now_data();
    // Has a body of its own because the expected text must be computed at run time. The error rows
    // have fixed messages and so live in nowErrors(), which uses the common columns.
    void now();
    void nowErrors_data();
    void nowErrors() { checkTagRow(); }
    void lorem_data();
    void lorem() { checkTagRow(); }
    void loremRandom_data();
    void loremRandom();
};

namespace
{

// The passage has 69 words, and its only punctuation is commas and full stops. The tests below
// rely on both: they strip just those two characters to get the plain words, and one row counts
// past the end of the passage.
const char *const passage = "Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt ut "
                            "labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco "
                            "laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in "
                            "voluptate velit esse cillum dolore eu fugiat nulla pariatur. Excepteur sint occaecat cupidatat "
                            "non proident, sunt in culpa qui officia deserunt mollit anim id est laborum.";

} // namespace

void TestTextTags::lorem_data()
{
    addTagColumns();
    const QString text = QString::fromLatin1(passage);
    addRow("one plain paragraph", QStringLiteral("{% lorem %}"), {}, text);
    // Words come in lower case and without punctuation, unlike paragraphs, which keep the passage
    // as it is.
    addRow("words", QStringLiteral("{% lorem 3 w %}"), {}, QStringLiteral("lorem ipsum dolor"));
    addRow("one word", QStringLiteral("{% lorem w %}"), {}, QStringLiteral("lorem"));
    // The first sentence has 19 words, so 22 words run into the second one and show that neither
    // its full stop nor its capital letter is carried over.
    addRow("words run on through the passage", QStringLiteral("{% lorem 22 w %}"), {},
           QStringLiteral("lorem ipsum dolor sit amet consectetur adipisicing elit sed do eiusmod tempor "
                          "incididunt ut labore et dolore magna aliqua ut enim ad"));
    // 71 is the 69 words of the passage plus two, so the output is the whole passage followed by
    // its first two words again.
    addRow("words start over after the passage", QStringLiteral("{% lorem 71 w %}"), {},
           QString(text).toLower().remove(QLatin1Char(',')).remove(QLatin1Char('.'))
               + QStringLiteral(" lorem ipsum"));
    // QString::arg() replaces each %1 with the same text, so one argument fills both paragraphs.
    addRow("html paragraphs", QStringLiteral("{% lorem 2 p %}"), {},
           QStringLiteral("<p>%1</p>\n\n<p>%1</p>").arg(text));
    addRow("plain paragraphs", QStringLiteral("{% lorem 2 b %}"), {}, QStringLiteral("%1\n\n%1").arg(text));
    // A count may be an integer or a string that holds a number: 2 gives two words and "4" gives
    // four.
    addRow("count from a variable", QStringLiteral("{% lorem n w %}|{% lorem s w %}"),
           {{"n", 2}, {"s", QStringLiteral("4")}}, QStringLiteral("lorem ipsum|lorem ipsum dolor sit"));
    // A count that cannot be read as a number falls back to 1 and is not an error.
    addRow("count that is no number", QStringLiteral("{% lorem n w %}"), {{"n", QStringLiteral("many")}},
           QStringLiteral("lorem"));
    // Counts of zero or less write nothing; the brackets make the empty output visible.
    addRow("zero and negative counts", QStringLiteral("[{% lorem 0 w %}][{% lorem -2 p %}]"), {},
           QStringLiteral("[][]"));
    addErrorRow("unknown word", QStringLiteral("{% lorem 1 w x %}"), ErrSyntax,
                QStringLiteral("'lorem' tag: should look like 'lorem [count] [w|p|b] [random]'"));
    // The order of the arguments is fixed, so a count after the method is refused.
    addErrorRow("method before count", QStringLiteral("{% lorem w 2 %}"), ErrSyntax,
                QStringLiteral("'lorem' tag: should look like"));
}

// Random output cannot be listed in a row, so these rows give the number of pieces and the
// separator between them. The column names and types must match the QFETCH lines in loremRandom().
void TestTextTags::loremRandom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("separator");
    QTest::newRow("words") << QStringLiteral("{% lorem 40 w random %}") << 40 << QStringLiteral(" ");
    QTest::newRow("html paragraphs") << QStringLiteral("{% lorem 3 p random %}") << 3 << QStringLiteral("\n\n");
    // Without a method letter the tag writes plain paragraphs, so random may directly follow the
    // count.
    QTest::newRow("plain paragraphs") << QStringLiteral("{% lorem 3 random %}") << 3 << QStringLiteral("\n\n");
}

// Random text has the asked-for shape and only the passage's words.
void TestTextTags::loremRandom()
{
    QFETCH(QString, text);
    QFETCH(int, pieces);
    QFETCH(QString, separator);

    const RenderResult result = renderTags(text);
    QCOMPARE(result.error, 0);
    // Forty words joined by single spaces split into exactly 40 pieces. A doubled or trailing
    // separator would add an empty piece and fail here.
    QCOMPARE(result.output.split(separator).size(), pieces);
    // The vocabulary is lowercased and stripped of punctuation so that it can be compared with the
    // lowercased output word by word.
    const QStringList vocabulary = QString::fromLatin1(passage).toLower().remove(QLatin1Char(',')).remove(QLatin1Char('.')).split(QLatin1Char(' '));
    QString words = result.output.toLower();
    // Only paragraph tags and full stops are taken out of the output. A comma stays attached to
    // its word, which would then not be found in the vocabulary.
    words.remove(QStringLiteral("<p>")).remove(QStringLiteral("</p>")).remove(QLatin1Char('.'));
    // Splitting on any whitespace handles both spaces and the blank lines between paragraphs. The
    // first unknown word ends the test and is printed as the failure message.
    for (const QString &word : words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        QVERIFY2(vocabulary.contains(word), qPrintable(word));
}

void TestTextTags::comment_data()
{
    addTagColumns();
    // x has a value, so its absence from the output shows that the body was skipped and not merely
    // rendered empty.
    addRow("body is skipped", QStringLiteral("a{% comment %}{{ x }}b{% endcomment %}c"), {{"x", 1}},
           QStringLiteral("ac"));
    // The unknown filter and the if without a condition would each be an error if the body were
    // parsed, so it must be passed over up to the end tag.
    addRow("body may be broken", QStringLiteral("a{% comment %}{{ x|nosuchfilter }}{% if %}{% endcomment %}c"), {},
           QStringLiteral("ac"));
    addRow("with a note", QStringLiteral("{% comment \"why\" %}x{% endcomment %}y"), {}, QStringLiteral("y"));

    addErrorRow("missing end", QStringLiteral("{% comment %}x"), ErrUnclosedBlockTag,
                QStringLiteral("'comment' tag: No closing tag found for endcomment"));
    // The first end tag closes the comment; the second has no tag to end.
    addErrorRow("comments do not nest",
                QStringLiteral("{% comment %}{% comment %}{% endcomment %}x{% endcomment %}"),
                ErrInvalidBlockTag, QStringLiteral("'endcomment'"));
}

void TestTextTags::templateTag_data()
{
    addTagColumns();
    // Each pair holds a tag argument and the text it stands for. The argument also names the row,
    // and the order is that of the names in the error message below.
    const char *const names[][2] = {{"openblock", "{%"}, {"closeblock", "%}"}, {"openvariable", "{{"}, {"closevariable", "}}"}, {"openbrace", "{"}, {"closebrace", "}"}, {"opencomment", "{#"}, {"closecomment", "#}"}};
    for (const auto &name : names) {
        // QString::arg() takes only a percent sign with a number as a place marker, so the percent
        // signs of the tag delimiters survive and just %1 is replaced.
        addRow(name[0], QStringLiteral("{% templatetag %1 %}").arg(QLatin1String(name[0])), {},
               QString::fromLatin1(name[1]));
    }
    // The written delimiters form something that looks like a tag, but output is not parsed again,
    // so it stays text.
    addRow("not escaped", QStringLiteral("{% templatetag openblock %} if {% templatetag closeblock %}"), {},
           QStringLiteral("{% if %}"));

    addErrorRow("no name", QStringLiteral("{% templatetag %}"), ErrSyntax,
                QStringLiteral("'templatetag' tag: takes one argument, one of: openblock, closeblock, "
                               "openvariable, closevariable, openbrace, closebrace, opencomment, closecomment"));
    addErrorRow("unknown name", QStringLiteral("{% templatetag openparen %}"), ErrSyntax,
                QStringLiteral("'templatetag' tag: takes one argument"));
    addErrorRow("two names", QStringLiteral("{% templatetag openblock closeblock %}"), ErrSyntax,
                QStringLiteral("'templatetag' tag: takes one argument"));
}

void TestTextTags::verbatim_data()
{
    addTagColumns();
    // a is set to 1, so any evaluation would show. The variable, its filter and the if block must
    // come back character for character, spaces included.
    addRow("tags are written back",
           QStringLiteral("{% verbatim %}{{ a|upper }} {% if a %}x{% endif %}{% endverbatim %}"), {{"a", 1}},
           QStringLiteral("{{ a|upper }} {% if a %}x{% endif %}"));
    // Markup in the body is not escaped, and normal evaluation resumes after the end tag, where c
    // gives 1.
    addRow("text around", QStringLiteral("a{% verbatim %}<b>{% endverbatim %}{{ c }}"), {{"c", 1}},
           QStringLiteral("a<b>1"));
    addRow("unknown tags are fine", QStringLiteral("{% verbatim %}{% nosuchtag %}{% endverbatim %}"), {},
           QStringLiteral("{% nosuchtag %}"));
    // Verbatim blocks do not nest: the inner opening tag is plain content and the first end tag
    // closes the block.
    addRow("ends at the first end", QStringLiteral("{% verbatim %}{% verbatim %}{% endverbatim %}"), {},
           QStringLiteral("{% verbatim %}"));
    // With a name, only an end tag carrying the same name closes the block, which lets the body
    // contain a plain endverbatim.
    addRow("named", QStringLiteral("{% verbatim block %}{% endverbatim %}{% endverbatim block %}"), {},
           QStringLiteral("{% endverbatim %}"));
    addRow("empty", QStringLiteral("{% verbatim %}{% endverbatim %}x"), {}, QStringLiteral("x"));

    addErrorRow("missing end", QStringLiteral("{% verbatim %}{{ a }}"), ErrUnclosedBlockTag,
                QStringLiteral("'verbatim' tag: is not closed, expected 'endverbatim'"));
    addErrorRow("named, other end", QStringLiteral("{% verbatim block %}{% endverbatim %}"), ErrUnclosedBlockTag,
                QStringLiteral("'verbatim' tag: is not closed, expected 'endverbatim block'"));
}

void TestTextTags::widthRatio_data()
{
    addTagColumns();
    // 175 / 200 * 100 is 87.5, which rounds to 88.
    addRow("rounds half up", QStringLiteral("{% widthratio 175 200 100 %}"), {}, QStringLiteral("88"));
    addRow("rounds down", QStringLiteral("{% widthratio 1 3 100 %}"), {}, QStringLiteral("33"));
    addRow("variables", QStringLiteral("{% widthratio v m w %}"), {{"v", 50}, {"m", 200}, {"w", 100}},
           QStringLiteral("25"));
    // 0.5 / 2.0 * 10 is 2.5, so fractions in the inputs must be kept until the final rounding
    // gives 3.
    addRow("doubles", QStringLiteral("{% widthratio v m 10 %}"), {{"v", 0.5}, {"m", 2.0}}, QStringLiteral("3"));
    // Strings are accepted as numbers, with the spaces around 50 ignored: 50 / 200 * 100 is 25.
    addRow("number strings", QStringLiteral("{% widthratio v \"200\" 100 %}"), {{"v", QStringLiteral(" 50 ")}},
           QStringLiteral("25"));
    addRow("attribute", QStringLiteral("{% widthratio p.age 80 100 %}"), {{"p", QVariantHash{{"age", 40}}}},
           QStringLiteral("50"));
    // The result is not capped at the width: 300 / 200 * 100 gives 150.
    addRow("above the maximum", QStringLiteral("{% widthratio 300 200 100 %}"), {}, QStringLiteral("150"));
    // -87.5 goes to -88, away from zero; rounding halves upward would give -87.
    addRow("negative", QStringLiteral("{% widthratio -175 200 100 %}"), {}, QStringLiteral("-88"));
    // 1 / 4 * 10 is 2.5 and must give 3. Rounding halves to the even neighbour would give 2.
    addRow("half rounds away from zero", QStringLiteral("{% widthratio 1 4 10 %}"), {}, QStringLiteral("3"));
    // The ratio is about -0.33. Rounding a negative double to zero can leave a minus sign, which
    // must not be printed.
    addRow("rounds to zero without sign", QStringLiteral("{% widthratio -1 300 100 %}"), {}, QStringLiteral("0"));
    // A signed 64-bit integer ends near 9.22e18, so 1e20 does not fit and the tag writes nothing.
    // The next row, 1e18, fits and is written in full, without an exponent.
    addRow("beyond 64 bits", QStringLiteral("[{% widthratio v 1 1 %}]"), {{"v", 1e20}}, QStringLiteral("[]"));
    addRow("just within 64 bits", QStringLiteral("{% widthratio v 1 1 %}"), {{"v", 1e18}},
           QStringLiteral("1000000000000000000"));
    // 1e300 / 1e-300 exceeds the range of a double and becomes infinite, which also writes
    // nothing.
    addRow("infinite ratio", QStringLiteral("[{% widthratio v 1e-300 1e10 %}]"), {{"v", 1e300}}, QStringLiteral("[]"));
    // A maximum of zero gives 0 instead of a division, unlike values that are missing or not
    // numeric, which give empty output.
    addRow("maximum 0", QStringLiteral("{% widthratio 5 0 100 %}"), {}, QStringLiteral("0"));
    addRow("not a number", QStringLiteral("[{% widthratio v 200 100 %}]"), {{"v", QStringLiteral("x")}},
           QStringLiteral("[]"));
    addRow("missing", QStringLiteral("[{% widthratio v 200 100 %}]"), {}, QStringLiteral("[]"));
    addRow("missing width", QStringLiteral("[{% widthratio 1 2 w %}]"), {}, QStringLiteral("[]"));
    // With as, the tag itself writes nothing; the result, 1 / 2 * 100, is read back from w inside
    // the brackets.
    addRow("as", QStringLiteral("{% widthratio 1 2 100 as w %}[{{ w }}]"), {}, QStringLiteral("[50]"));
    addRow("as, not a number", QStringLiteral("{% widthratio v 2 100 as w %}[{{ w }}]"), {}, QStringLiteral("[]"));

    addErrorRow("two values", QStringLiteral("{% widthratio 1 2 %}"), ErrSyntax,
                QStringLiteral("'widthratio' tag: takes three values: value, maximum and width"));
    addErrorRow("as without name", QStringLiteral("{% widthratio 1 2 3 as %}"), ErrSyntax,
                QStringLiteral("'widthratio' tag: takes three values"));
    addErrorRow("other word than as", QStringLiteral("{% widthratio 1 2 3 to w %}"), ErrSyntax,
                QStringLiteral("'widthratio' tag: takes three values"));
    addErrorRow("unknown filter", QStringLiteral("{% widthratio a|nosuchfilter 2 3 %}"), ErrUnknownFilter,
                QStringLiteral("'widthratio' tag: Unknown filter: nosuchfilter"));
}

void TestTextTags::load_data()
{
    addTagColumns();
    addRow("library", QStringLiteral("{% load vorlin_testtags %}{% which %}"), {}, QStringLiteral("testtags"));
    // x is not in the context, but the filter still runs and its result does not depend on a
    // value.
    addRow("filters of the library", QStringLiteral("{% load vorlin_testtags %}{{ x|which }}"), {},
           QStringLiteral("testtags"));
    addRow("two libraries", QStringLiteral("{% load vorlin_defaultfilters vorlin_testtags %}{% which %}"), {},
           QStringLiteral("testtags"));
    addRow("names from a library", QStringLiteral("{% load which from vorlin_testtags %}{% which %}"), {},
           QStringLiteral("testtags"));
    // The name which belongs to both a tag and a filter of this library. The row above uses the
    // tag; this one uses the filter loaded under the same name.
    addRow("tag and filter from a library", QStringLiteral("{% load which bold from vorlin_testtags %}{{ \"x\"|which }}"),
           {}, QStringLiteral("testtags"));
    // The tag writes extra and the filter turns x into extra(x), so the joined output proves that
    // both were loaded.
    addRow("script library", QStringLiteral("{% load extra %}{% extratag %}{{ \"x\"|extrafilter }}"), {},
           QStringLiteral("extraextra(x)"));
    addRow("names from a script library", QStringLiteral("{% load extratag extrafilter from extra %}{% extratag %}"
                                                         "{{ \"x\"|extrafilter }}"),
           {}, QStringLiteral("extraextra(x)"));
    addRow("writes nothing", QStringLiteral("a{% load vorlin_testtags %}b"), {}, QStringLiteral("ab"));

    // A library's tags exist only from its load tag onward, so the order within the template
    // matters.
    addErrorRow("tag used before the load", QStringLiteral("{% which %}{% load vorlin_testtags %}"),
                ErrInvalidBlockTag, QStringLiteral("'which'"));
    addErrorRow("nothing to load", QStringLiteral("{% load %}"), ErrSyntax,
                QStringLiteral("'load' tag: requires at least one library name"));
    addErrorRow("unknown library", QStringLiteral("{% load nosuchlibrary %}"), ErrSyntax,
                QStringLiteral("'load' tag: Plugin library 'nosuchlibrary' not found."));
    addErrorRow("unknown library after from", QStringLiteral("{% load x from nosuchlibrary %}"), ErrSyntax,
                QStringLiteral("'load' tag: Plugin library 'nosuchlibrary' not found."));
    // One valid name does not excuse the other: each listed name must exist in the library, and
    // the message gives the one that does not.
    addErrorRow("name a script library lacks", QStringLiteral("{% load extratag nosuchname from extra %}"), ErrSyntax,
                QStringLiteral("'load' tag: 'nosuchname' is not a tag or filter of library 'extra'"));
    addErrorRow("name the library lacks", QStringLiteral("{% load which nosuchname from vorlin_testtags %}"), ErrSyntax,
                QStringLiteral("'load' tag: 'nosuchname' is not a tag or filter of library 'vorlin_testtags'"));
    // A name that contains a slash or backslash, or consists of dots, is refused with a message of
    // its own, distinct from the one for a library that is not found.
    addErrorRow("parent directory", QStringLiteral("{% load ../x %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name '../x'"));
    addErrorRow("dots alone", QStringLiteral("{% load .. %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name '..'"));
    // The last part of this path is a library that loads by its bare name, so it is the path form
    // that is refused.
    addErrorRow("path", QStringLiteral("{% load zeph6/vorlin/vorlin_testtags %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name"));
    addErrorRow("absolute path", QStringLiteral("{% load /tmp/x %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name '/tmp/x'"));
    addErrorRow("backslash", QStringLiteral("{% load ..\\x %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name"));
    // A valid library in front does not hide the refused name after it. The next row applies the
    // same rule to the name after from.
    addErrorRow("refused after others", QStringLiteral("{% load vorlin_testtags ../x %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name '../x'"));
    addErrorRow("refused after from", QStringLiteral("{% load which from ../vorlin_testtags %}"), ErrSyntax,
                QStringLiteral("'load' tag: refuses the library name '../vorlin_testtags'"));
}

void TestTextTags::now_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("qtFormat");
    // The clock moves: a row passes when the output matches the time just
    // before or just after rendering.
    QTest::newRow("date and time") << QStringLiteral("{% now \"Y-m-d H:i\" %}") << QStringLiteral("yyyy-MM-dd HH:mm");
    // j and n are the day and month without a leading zero and y is the two-digit year, matching
    // d, M and yy in Qt.
    QTest::newRow("single quotes") << QStringLiteral("{% now 'j n y' %}") << QStringLiteral("d M yy");
    QTest::newRow("names") << QStringLiteral("{% now \"l, F\" %}") << QStringLiteral("dddd, MMMM");
    // The backslash makes the first Y a literal letter, which Qt formats express with single
    // quotes; the second Y is the year.
    QTest::newRow("escaped character") << QStringLiteral("{% now \"\\Y Y\" %}") << QStringLiteral("'Y' yyyy");
    // The brackets belong to the template and are plain characters in the Qt format. Nothing may
    // appear before them, since the tag only stores its result.
    QTest::newRow("as") << QStringLiteral("{% now \"Y\" as year %}[{{ year }}]") << QStringLiteral("[yyyy]");
}

void TestTextTags::now()
{
    QFETCH(QString, text);
    QFETCH(QString, qtFormat);
    // Day and month names are expected in English, so the locale is fixed and does not follow the
    // machine's settings.
    const QLocale english(QLocale::English);
    // The time is formatted on both sides of the rendering. If the minute changes from 59 to 00 in
    // between, the output equals one of the two strings, whichever side the tag read the clock on.
    const QString before = english.toString(QDateTime::currentDateTime(), qtFormat);
    const RenderResult result = renderTags(text);
    const QString after = english.toString(QDateTime::currentDateTime(), qtFormat);
    QCOMPARE(result.error, 0);
    QVERIFY2(result.output == before || result.output == after, qPrintable(result.output));
}

void TestTextTags::nowErrors_data()
{
    addTagColumns();
    // All malformed forms share one message, so it is written once. The unquoted Y is in the list
    // because a format must be a quoted literal, not a variable.
    const QString expected = QStringLiteral("'now' tag: takes one quoted format, optionally followed by 'as name'");
    addErrorRow("no format", QStringLiteral("{% now %}"), ErrSyntax, expected);
    addErrorRow("unquoted", QStringLiteral("{% now Y %}"), ErrSyntax, expected);
    addErrorRow("as without name", QStringLiteral("{% now \"Y\" as %}"), ErrSyntax, expected);
    addErrorRow("other words", QStringLiteral("{% now \"Y\" to y %}"), ErrSyntax, expected);
}

QTEST_GUILESS_MAIN(TestTextTags)

#include "tst_texttags.moc"
