/*
 * Checks the filters that pad, recase, cut, wrap and count text. Most slots pair a table of rows
 * with verifyFilterRow, where a second expected text is the result without HTML escaping. Three
 * concerns run through the tables: whether a safe text is still safe after the change, whether
 * characters outside the BMP count once, and whether extreme arguments stay harmless. The long
 * texts have a table and a check of their own, because their inputs and results are built in code
 * and run to millions of characters.
 */
#include "filterrows.h"

using namespace Vorlin;

namespace
{

// Has tags, an ampersand and an apostrophe, so one value shows both what a filter removes and what
// is escaped afterwards.
const QVariantHash markup = withText("<b>Tom & Jerry's</b>");

} // namespace

class TestStringFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padding_data();
    void padding() { verifyFilterRow(); }
    void caseChanges_data();
    void caseChanges() { verifyFilterRow(); }
    void cutAndSlashes_data();
    void cutAndSlashes() { verifyFilterRow(); }
    void slugify_data();
    void slugify() { verifyFilterRow(); }
    void truncation_data();
    void truncation() { verifyFilterRow(); }
    void words_data();
    void words() { verifyFilterRow(); }
    void wordwrap_data();
    void wordwrap() { verifyFilterRow(); }
    void hugeArguments_data();
    void hugeArguments() { verifyFilterRow(); }
    void codePoints_data();
    void codePoints() { verifyFilterRow(); }
    void longTexts_data();
    void longTexts();
    void oddValues_data();
    void oddValues();
};

// For the two uneven rows the margin is 3: width 6 splits it into 1 left and 2 right, width 5 into
// 2 left and 1 right. A width that is too small, negative, missing or no number leaves the text
// unpadded.
void TestStringFilters::padding_data()
{
    addFilterColumns();
    addFilterRow("center odd margin", "[{{ 'abc'|center:7 }}]", {}, "[  abc  ]");
    // An odd margin on an even width puts the extra space on the right...
    addFilterRow("center even width", "[{{ 'abc'|center:6 }}]", {}, "[ abc  ]");
    // ...and on an odd width on the left.
    addFilterRow("center odd width", "[{{ 'ab'|center:5 }}]", {}, "[  ab ]");
    addFilterRow("center narrower", "[{{ 'abc'|center:2 }}]", {}, "[abc]");
    addFilterRow("center negative", "[{{ 'abc'|center:-4 }}]", {}, "[abc]");
    addFilterRow("center string width", "[{{ 'abc'|center:'5' }}]", {}, "[ abc ]");
    addFilterRow("center not a number", "[{{ 'abc'|center:'wide' }}]", {}, "[abc]");
    addFilterRow("ljust", "[{{ 'ab'|ljust:5 }}]", {}, "[ab   ]");
    addFilterRow("ljust narrower", "[{{ 'abcdef'|ljust:3 }}]", {}, "[abcdef]");
    addFilterRow("ljust not a number", "[{{ 'ab'|ljust:'x' }}]", {}, "[ab]");
    addFilterRow("rjust", "[{{ 'ab'|rjust:5 }}]", {}, "[   ab]");
    // The width is truncated: 4.9 counts as 4, which leaves two spaces.
    addFilterRow("rjust real width", "[{{ 'ab'|rjust:4.9 }}]", {}, "[  ab]");
    addFilterRow("rjust missing width", "[{{ 'ab'|rjust:nothing }}]", {}, "[ab]");
    // Padding comes before escaping and counts the raw characters: <a> is 3 wide and gets 2
    // spaces, though its escaped form is longer than 5.
    addFilterRow("padded markup is escaped", "{{ x|ljust:5 }}", withText("<a>"), "&lt;a&gt;  ", "<a>  ");
    addFilterRow("padded safe markup stays safe", "{{ x|safe|center:5 }}", withText("<a>"), " <a> ");
    addFilterRow("number input", "[{{ 7|rjust:3 }}]", {}, "[  7]");
}

void TestStringFilters::caseChanges_data()
{
    addFilterColumns();
    addFilterRow("capfirst", "{{ 'hello world'|capfirst }}", {}, "Hello world");
    addFilterRow("capfirst non-ASCII", "{{ x|capfirst }}", withText("élan"), "Élan");
    // The upper case of ß is two letters, so the first character cannot be replaced in place.
    addFilterRow("capfirst growing letter", "{{ x|capfirst }}", withText("ßa"), "SSa");
    // The letter is a surrogate pair, and neither half has an upper case of its own; the pair must
    // be converted together.
    addFilterRow("capfirst outside the BMP", "{{ x|capfirst }}", withText("𐐨x"), "𐐀x");
    addFilterRow("capfirst empty", "[{{ ''|capfirst }}]", {}, "[]");
    addFilterRow("capfirst escapes", "{{ x|capfirst }}", withText("<b>"), "&lt;b&gt;", "<b>");
    addFilterRow("capfirst keeps safe", "{{ x|safe|capfirst }}", withText("x<b>"), "X<b>");
    addFilterRow("lower", "{{ 'AbC ÉÀ'|lower }}", {}, "abc éà");
    // Lower case turns &AMP; into &amp;, still an entity, so the safe mark can stay.
    addFilterRow("lower keeps safe", "{{ x|safe|lower }}", withText("<B>&AMP;"), "<b>&amp;");
    addFilterRow("upper", "{{ 'abc éà'|upper }}", {}, "ABC ÉÀ");
    // ASCII text changes eight letters at a time: changes and the letters
    // just outside the ranges, before, within and after the first eight.
    addFilterRow("lower of longer ASCII", "{{ x|lower }}", withText("@AZ[`az{ HELLO, World!"), "@az[`az{ hello, world!");
    addFilterRow("upper of longer ASCII", "{{ x|upper }}", withText("@AZ[`az{ hello, World!"), "@AZ[`AZ{ HELLO, WORLD!");
    // The first eight characters need no change, so a search for the first change must go on past
    // them.
    addFilterRow("upper with a change only after eight", "{{ x|upper }}", withText("12345678abc"), "12345678ABC");
    addFilterRow("lower of unchanged ASCII", "{{ x|lower }}", withText("already lower case"), "already lower case");
    // The é is the fourteenth character, so text that starts out as plain ASCII must still get
    // full Unicode treatment further on.
    addFilterRow("upper with non-ASCII after eight", "{{ x|upper }}", withText("abcdefgh ijk é"), "ABCDEFGH IJK É");
    addFilterRow("lower with non-ASCII in the first eight", "{{ x|lower }}", withText("ÀBCDEFGHIJ"), "àbcdefghij");
    // Upper case turns entities into ones that do not exist: not safe.
    addFilterRow("upper drops safe mark", "{{ x|safe|upper }}", withText("<b>&amp;"),
                 "&lt;B&gt;&amp;AMP;", "<B>&AMP;");
    addFilterRow("title", "{{ 'hello WORLD of code'|title }}", {}, "Hello World Of Code");
    // A letter after an apostrophe does not start a word, which keeps They're from becoming
    // They'Re.
    addFilterRow("title apostrophes", "{{ x|title }}", withText("they're bill's friends"),
                 "They&#39;re Bill&#39;s Friends", "They're Bill's Friends");
    // Nor does a letter after a digit: 2ND becomes 2nd.
    addFilterRow("title after digits", "{{ '1st place, 2ND TRY'|title }}", {}, "1st Place, 2nd Try");
    addFilterRow("title punctuation starts words", "{{ 'a-b c_d e.f'|title }}", {}, "A-B C_D E.F");
    addFilterRow("title non-ASCII", "{{ x|title }}", withText("über ærø"), "Über Ærø");
    // Tag names are recased like any other word, and the result stays marked safe.
    addFilterRow("title keeps safe", "{{ x|safe|title }}", withText("<i>x</i>"), "<I>X</I>");
}

void TestStringFilters::cutAndSlashes_data()
{
    addFilterColumns();
    addFilterRow("cut spaces", "{{ 'a b  c'|cut:' ' }}", {}, "abc");
    // Every occurrence goes, inside words too, but the spaces around it stay: two remain between a
    // and d.
    addFilterRow("cut word", "{{ 'a bc bcd'|cut:'bc' }}", {}, "a  d");
    addFilterRow("cut nothing", "{{ 'abc'|cut:'' }}", {}, "abc");
    // A number as argument is taken as its text.
    addFilterRow("cut number argument", "{{ 'a1b1'|cut:1 }}", {}, "ab");
    addFilterRow("cut unsafe", "{{ x|cut:'a' }}", withText("<a>"), "&lt;&gt;", "<>");
    // Without its ampersand the entity is just letters and a semicolon, which need no escaping.
    addFilterRow("cut keeps safe", "{{ x|safe|cut:'&' }}", withText("a&amp;b"), "aamp;b");
    // Removing ';' can break an entity, so the result is escaped again.
    addFilterRow("cut semicolon drops safe mark", "{{ x|safe|cut:';' }}", withText("a&amp;b"),
                 "a&amp;ampb", "a&ampb");
    // A backslash goes before each apostrophe, double quote and backslash; escaping then turns the
    // quotes themselves into entities.
    addFilterRow("addslashes", "{{ x|addslashes }}", withText("I'm \"here\" \\"),
                 "I\\&#39;m \\&quot;here\\&quot; \\\\", "I\\'m \\\"here\\\" \\\\");
    addFilterRow("addslashes keeps safe", "{{ x|safe|addslashes }}", withText("<a href='x'>"),
                 "<a href=\\'x\\'>");
}

void TestStringFilters::slugify_data()
{
    addFilterColumns();
    addFilterRow("spaces", "{{ ' Joel is a slug '|slugify }}", {}, "joel-is-a-slug");
    // Punctuation is deleted and not turned into a hyphen, so 1,2,3 becomes 123. The two spaces
    // left around the ampersand then collapse into one hyphen.
    addFilterRow("punctuation", "{{ x|slugify }}",
                 withText("Jack & Jill like numbers 1,2,3 and 4 and silly characters ?%.$!/"),
                 "jack-jill-like-numbers-123-and-4-and-silly-characters");
    // Accented letters lose their accent and keep the base letter; a letter with no ASCII base, as
    // in the Japanese row, disappears.
    addFilterRow("accents", "{{ x|slugify }}", withText("Un éléphant à l'orée du bois"),
                 "un-elephant-a-loree-du-bois");
    // Spaces and hyphens in a row become one hyphen, but an underscore inside the text is kept.
    addFilterRow("hyphen runs", "{{ 'a - b--c  _d'|slugify }}", {}, "a-b-c-_d");
    addFilterRow("ends of hyphens and underscores", "{{ '__strip__-_'|slugify }}", {}, "strip");
    addFilterRow("leading mixed", "{{ '_-a'|slugify }}", {}, "a");
    addFilterRow("trailing mixed", "{{ 'a-_'|slugify }}", {}, "a");
    addFilterRow("only symbols", "[{{ '?!&'|slugify }}]", {}, "[]");
    addFilterRow("not ASCII at all", "[{{ x|slugify }}]", withText("日本語"), "[]");
    // Only the brackets and slash of a tag are removed, so its name b stays at both ends.
    addFilterRow("markup gone", "{{ x|slugify }}", markup, "btom-jerrysb");
}

void TestStringFilters::truncation_data()
{
    addFilterColumns();
    // The ellipsis counts towards the limit: 5 leaves four letters and the ellipsis.
    addFilterRow("chars", "{{ 'Hello world'|truncatechars:5 }}", {}, "Hell…");
    addFilterRow("chars exact", "{{ 'Hello world'|truncatechars:11 }}", {}, "Hello world");
    addFilterRow("chars one", "{{ 'Hello'|truncatechars:1 }}", {}, "…");
    // A limit below one still gives the ellipsis, whereas truncatewords with 0 gives nothing.
    addFilterRow("chars zero", "[{{ 'Hello'|truncatechars:0 }}]", {}, "[…]");
    addFilterRow("chars negative", "[{{ 'Hello'|truncatechars:-1 }}]", {}, "[…]");
    addFilterRow("chars not a number", "{{ 'Hello'|truncatechars:'x' }}", {}, "Hello");
    // Decomposed letters are composed first, so they count once.
    addFilterRow("chars composed", "{{ x|truncatechars:2 }}", withText("e\u0301e\u0301e\u0301"), "é…");
    // U+0332 does not compose with these letters; it takes no place in the count and stays with
    // the letter before it.
    addFilterRow("chars combining marks ride along", "{{ x|truncatechars:2 }}",
                 withText("a\u0332b\u0332c\u0332"), "a\u0332…");
    addFilterRow("chars outside the BMP", "{{ x|truncatechars:2 }}", withText("😀😁😂"), "😀…");
    addFilterRow("chars escapes", "{{ x|truncatechars:4 }}", withText("<b>bold"), "&lt;b&gt;…", "<b>…");
    // For words the ellipsis comes on top of the limit, after a space.
    addFilterRow("words", "{{ 'A sentence with a few words'|truncatewords:2 }}", {}, "A sentence …");
    // Words are joined again with single spaces, so the double space goes even when nothing is
    // cut.
    addFilterRow("words fit", "{{ 'one  two'|truncatewords:2 }}", {}, "one two");
    addFilterRow("words zero", "[{{ 'one two'|truncatewords:0 }}]", {}, "[]");
    addFilterRow("words not a number", "{{ 'one two'|truncatewords:'x' }}", {}, "one two");
    // The second word kept is itself an ellipsis, so no other is added.
    addFilterRow("words ellipsis not doubled", "{{ x|truncatewords:2 }}", withText("a … b"), "a …");
    // Words are split at white space alone, which makes <b>Tom and & the first two; escaping
    // follows the cut.
    addFilterRow("words escapes", "{{ x|truncatewords:2 }}", markup, "&lt;b&gt;Tom &amp; …",
                 "<b>Tom & …");
}

void TestStringFilters::words_data()
{
    addFilterColumns();
    addFilterRow("wordcount", "{{ x|wordcount }}", withText(" one  two\tthree\nfour "), "4");
    addFilterRow("wordcount empty", "{{ ''|wordcount }}", {}, "0");
    addFilterRow("wordcount number", "{{ 12|wordcount }}", {}, "1");
}

void TestStringFilters::wordwrap_data()
{
    addFilterColumns();
    // The first line is exactly 14 characters and fits. Next, paragraph of has 12, and adding text
    // would make 17, so the line breaks there.
    addFilterRow("wraps", "{{ x|wordwrap:14 }}",
                 withText("this is a long paragraph of text that really needs to be wrapped I'm afraid"),
                 "this is a long\nparagraph of\ntext that\nreally needs\nto be wrapped\nI&#39;m afraid",
                 "this is a long\nparagraph of\ntext that\nreally needs\nto be wrapped\nI'm afraid");
    // The two leading spaces count towards the width: with them But this takes 10, and adding line
    // would make 15.
    addFilterRow("keeps indents and line breaks", "{{ x|wordwrap:14 }}",
                 withText("this is a short paragraph of text.\n  But this line should be indented"),
                 "this is a\nshort\nparagraph of\ntext.\n  But this\nline should be\nindented");
    // The line break does not count towards the line's width.
    addFilterRow("line that fits", "{{ x|wordwrap:7 }}", withText("abc def\nghi jkl"), "abc def\nghi jkl");
    // Neither character of a CRLF counts, so the line is 7 wide and its line break is kept as it
    // was.
    addFilterRow("crlf line that fits", "{{ x|wordwrap:7 }}", withText("abc def\r\nghi"), "abc def\r\nghi");
    // A word longer than the width gets a line of its own and is not split.
    addFilterRow("long words stay whole", "{{ x|wordwrap:3 }}", withText("aaaaaaaa bb cc"),
                 "aaaaaaaa\nbb\ncc");
    addFilterRow("width one", "{{ 'a b c'|wordwrap:1 }}", {}, "a\nb\nc");
    // Zero, a negative width and text that is no number all turn wrapping off.
    addFilterRow("width zero", "{{ 'a b c'|wordwrap:0 }}", {}, "a b c");
    addFilterRow("negative width", "{{ 'a b c'|wordwrap:-3 }}", {}, "a b c");
    addFilterRow("not a number", "{{ 'a b c'|wordwrap:'x' }}", {}, "a b c");
    addFilterRow("keeps safe", "{{ x|safe|wordwrap:3 }}", withText("<b> <i>"), "<b>\n<i>");
}

// Widths past anything a page could show are refused rather than
// allocated; the rest of the work stays bounded by the input.
void TestStringFilters::hugeArguments_data()
{
    addFilterColumns();
    addFilterRow("ljust", "[{{ 'ab'|ljust:1000000000 }}]", {}, "[ab]");
    addFilterRow("rjust", "[{{ 'ab'|rjust:1000000000 }}]", {}, "[ab]");
    addFilterRow("center", "[{{ 'ab'|center:1000000000 }}]", {}, "[ab]");
    // This exceeds even an unsigned 64-bit integer, so it must be turned down while the argument
    // is read.
    addFilterRow("past 64 bits", "[{{ 'ab'|ljust:'99999999999999999999' }}]", {}, "[ab]");
    // Here a huge limit needs no refusal: the text is shorter than the limit and comes back whole.
    addFilterRow("truncatechars", "{{ 'ab'|truncatechars:1000000000 }}", {}, "ab");
    addFilterRow("truncatewords", "{{ 'a b'|truncatewords:1000000000 }}", {}, "a b");
    addFilterRow("wordwrap", "{{ 'a b'|wordwrap:1000000000 }}", {}, "a b");
}

// Every filter that counts or cuts text counts characters outside the BMP
// once and never splits their surrogate pair.
void TestStringFilters::codePoints_data()
{
    addFilterColumns();
    // Each of the two characters takes two UTF-16 units, so the string has a size of 4 but a
    // length of 2. Counting units would, for example, leave center:4 without any padding.
    const QVariantHash emoji = withText("😀😀");
    addFilterRow("length", "{{ x|length }}", emoji, "2");
    addFilterRow("length_is", "{{ x|length_is:2 }}", emoji, "true");
    addFilterRow("center", "[{{ x|center:4 }}]", emoji, "[ 😀😀 ]");
    addFilterRow("ljust", "[{{ x|ljust:3 }}]", emoji, "[😀😀 ]");
    addFilterRow("rjust", "[{{ x|rjust:3 }}]", emoji, "[ 😀😀]");
    // Reversing must keep the two halves of each pair in order, or the output would hold invalid
    // surrogates.
    addFilterRow("slice", "{{ x|slice:'1:' }}|{{ x|slice:'::-1' }}", withText("😀😁"), "😁|😁😀");
    addFilterRow("make_list", "{% for c in x|make_list %}[{{ c }}]{% endfor %}", withText("😀b"), "[😀][b]");
    addFilterRow("first and last", "{{ x|first }}|{{ x|last }}", withText("😀b😁"), "😀|😁");
    // With a single character to choose from, the random pick has a fixed answer.
    addFilterRow("random", "{{ x|random }}", withText("😀"), "😀");
    addFilterRow("truncatechars", "{{ x|truncatechars:2 }}", withText("😀😁😂"), "😀…");
    addFilterRow("truncatechars_html", "{{ x|truncatechars_html:2 }}", withText("😀😁😂"), "😀…");
    addFilterRow("wordwrap", "{{ x|wordwrap:2 }}", withText("😀😀 😀😀 a"), "😀😀\n😀😀\na");
    addFilterRow("stringformat width and precision",
                 "[{{ x|stringformat:'3s' }}][{{ x|stringformat:'.1s' }}]", emoji, "[ 😀😀][😀]");
    // The first letter of the word is raised and the second stays lower case, which shows that the
    // whole pair counts as one letter.
    addFilterRow("title", "{{ x|title }}", withText("𐐨𐐨 ab"), "𐐀𐐨 Ab");
}

void TestStringFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    for (const char *name : {"addslashes", "capfirst", "center", "cut", "ljust", "lower", "rjust",
                             "slugify", "title", "truncatechars", "truncatewords", "upper",
                             "wordcount", "wordwrap"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestStringFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

// Filters whose output outgrows their input, on texts long enough that work
// growing with the square of the length would run for minutes, and cut where
// work is done in slices.
void TestStringFilters::longTexts_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    constexpr int many = 1000000;
    // With 4095 letters in front, a surrogate pair takes units 4096 and 4097 and so lies across a
    // 4096-unit edge. Cutting there would separate its halves, and neither would change case.
    const QString a4095(4095, QLatin1Char('a'));
    const QString upperA4095(4095, QLatin1Char('A'));
    QTest::newRow("upper of growing letters") << "upper" << QString(many, QChar(0xdf)) << QStringLiteral("SS").repeated(many);
    // The lower case of U+0130 is i followed by the combining dot U+0307, so this text doubles as
    // well.
    QTest::newRow("lower of growing letters") << "lower" << QString(many, QChar(0x130))
                                              << QStringLiteral("i\u0307").repeated(many);
    QTest::newRow("upper keeps a pair on a slice edge") << "upper" << a4095 + QStringLiteral("\U00010428b")
                                                        << upperA4095 + QStringLiteral("\U00010400B");
    // One ß falls before the edge and two after it, so the growth has to carry over from one slice
    // to the next.
    QTest::newRow("upper of growing letters across slices") << "upper" << a4095 + QString(3, QChar(0xdf))
                                                            << upperA4095 + QStringLiteral("SSSSSS");
    QTest::newRow("addslashes of backslashes") << "addslashes" << QString(many, QLatin1Char('\\'))
                                               << QString(2 * many, QLatin1Char('\\'));
    // Each newline becomes four characters, the largest growth in the table: four million in all.
    QTest::newRow("linebreaksbr of newlines") << "linebreaksbr" << QString(many, QLatin1Char('\n'))
                                              << QStringLiteral("<br>").repeated(many);
}

void TestStringFilters::longTexts()
{
    QFETCH(QString, filter);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The filter name is put into the template, while the long input goes through the context and
    // is never parsed as template text.
    const RenderResult render = renderFilterTemplate(QStringLiteral("{{ x|%1 }}").arg(filter), {{QStringLiteral("x"), input}});
    QCOMPARE(render.errorString, QString());
    // The sizes come first because a difference there is reported as two short numbers. The full
    // comparison uses QVERIFY, which does not format the two texts for its message.
    QCOMPARE(render.output.size(), expected.size());
    QVERIFY(render.output == expected);
}

QTEST_GUILESS_MAIN(TestStringFilters)
#include "tst_stringfilters.moc"
