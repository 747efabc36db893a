/*
 * Checks how Lexer cuts template source into text, variable and block tokens, in plain and in
 * smart trim mode. One data-driven test compares complete token lists with hand-written ones; the
 * other runs through every string of up to five characters over a small alphabet and checks rules
 * instead of exact results. The helpers in the unnamed namespace build the expected tokens, while
 * the comparison and printing functions in Vorlin let QCOMPARE work on lists of them. A row's mode
 * travels as an int and is cast to TrimMode just before the call.
 */
#include "lexer_p.h"

#include <QtTest/QtTest>

using namespace Vorlin;

namespace Vorlin
{
// Must stay in the namespace of Token: QCOMPARE finds it by argument-dependent lookup when it
// compares two QList<Token>. Only type, line and content count as equality.
bool operator==(const Token &a, const Token &b)
{
    return a.tokenType == b.tokenType && a.line == b.line && a.content == b.content;
}

// QtTest calls this to print a token of a failed comparison, for example V 1 "a". QtTest releases
// the result with delete[], so it has to be a fresh qstrdup copy and not a pointer into the local
// row.
char *toString(const Token &token)
{
    static const char types[] = "TVB";
    // Relies on text, variable and block tokens having the values 0, 1 and 2. The range check
    // keeps a wrong type from reading outside the array, so that a failure still prints.
    const char type = token.tokenType >= 0 && token.tokenType <= 2 ? types[token.tokenType] : '?';
    char *content = QTest::toPrettyUnicode(token.content);
    const QByteArray row = QByteArray(1, type) + ' ' + QByteArray::number(token.line) + ' ' + content;
    delete[] content;
    return qstrdup(row.constData());
}
} // namespace Vorlin

Q_DECLARE_METATYPE(Vorlin::Token)

namespace
{
Token T(int line, const QString &content)
{
    return {TextToken, line, content};
}

Token V(int line, const QString &content)
{
    return {VariableToken, line, content};
}

Token B(int line, const QString &content)
{
    return {BlockToken, line, content};
}

// Without a length, fromUtf16 stops at the first NUL, so text holding a NUL can't be written
// through this helper. The rows for NUL and lone surrogates join QChar values to it instead.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}
} // namespace

class TestLexer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenize_data();
    void tokenize();
    void shortInputsKeepInvariants_data();
    void shortInputsKeepInvariants();
};

void TestLexer::tokenize_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<Token>>("expected");

    // The mode goes into the row name, so one case can be added in both modes without two rows
    // sharing a name.
    const auto both = [](const char *name, const QString &input, const QList<Token> &expected) {
        QTest::addRow("%s, plain", name) << input << int(NoSmartTrim) << expected;
        QTest::addRow("%s, smart", name) << input << int(SmartTrim) << expected;
    };
    const auto plain = [](const char *name, const QString &input, const QList<Token> &expected) {
        QTest::addRow("%s, plain", name) << input << int(NoSmartTrim) << expected;
    };
    const auto smart = [](const char *name, const QString &input, const QList<Token> &expected) {
        QTest::addRow("%s, smart", name) << input << int(SmartTrim) << expected;
    };

    both("empty", QString(), {T(0, QString())});
    both("text only", s(u"hello\nworld"), {T(1, s(u"hello\nworld"))});
    // A comment gives no token, yet it still splits the text: "y" and "z" stay two tokens.
    both("comment dropped", s(u"x{{ a }}y{# c #}z"), {T(0, s(u"x")), V(0, s(u"a")), T(0, s(u"y")), T(0, s(u"z"))});

    // Text is handed on before a tag even when it is empty, hence the leading T(0, "").
    both("first-line tag", s(u"{% tag %}\nb"), {T(0, QString()), B(0, s(u"tag")), T(1, s(u"\nb"))});

    plain("indented tag line", s(u"a\n  {% tag %}\nb"), {T(1, s(u"a\n  ")), B(1, s(u"tag")), T(2, s(u"\nb"))});
    smart("indented tag line", s(u"a\n  {% tag %}\nb"), {T(1, s(u"a")), B(1, s(u"tag")), T(2, s(u"\nb"))});
    smart("spaces after tag", s(u"a\n  {% tag %}  \nb"), {T(1, s(u"a")), B(1, s(u"tag")), T(2, s(u"  \nb"))});
    // At the end of the input the spaces after the tag go too, and no closing text token is left.
    // With a newline behind them, as in the row above, they stay.
    smart("spaces after tag at end", s(u"a\n  {% tag %}  "), {T(1, s(u"a")), B(1, s(u"tag"))});
    plain("spaces after tag at end", s(u"a\n  {% tag %}  "), {T(1, s(u"a\n  ")), B(1, s(u"tag")), T(1, s(u"  "))});
    smart("text before tag", s(u"a {% tag %}\nb"), {T(0, s(u"a ")), B(0, s(u"tag")), T(1, s(u"\nb"))});
    // Anything but spaces on the tag's line, before or after it, turns trimming off for that tag.
    // A second tag counts as well, as the next row shows.
    smart("text after tag", s(u"a\n{% tag %} b\nc"), {T(1, s(u"a\n")), B(1, s(u"tag")), T(2, s(u" b\nc"))});
    smart("two tags on a line", s(u"a\n{% x %}{% y %}\nb"),
          {T(1, s(u"a\n")), B(1, s(u"x")), T(1, QString()), B(1, s(u"y")), T(2, s(u"\nb"))});
    // The newline between the two tags is trimmed away, which leaves an empty text token and not a
    // missing one.
    smart("two tag lines", s(u"{% a %}\n{% b %}\n"),
          {T(0, QString()), B(0, s(u"a")), T(1, QString()), B(1, s(u"b")), T(2, s(u"\n"))});
    smart("tab-indented variable", s(u"a\n\t{{ v }}\nb"), {T(1, s(u"a")), V(1, s(u"v")), T(2, s(u"\nb"))});
    smart("comment line", s(u"a\n  {# c #}\nb"), {T(1, s(u"a")), T(2, s(u"\nb"))});
    plain("comment line", s(u"a\n  {# c #}\nb"), {T(1, s(u"a\n  ")), T(2, s(u"\nb"))});
    smart("no-break space indentation", s(u"a\n\u00a0{% t %}\nb"), {T(1, s(u"a")), B(1, s(u"t")), T(2, s(u"\nb"))});
    // Trimming starts at the "\n", so the "\r" before it stays at the end of the text.
    smart("CRLF line ends", s(u"a\r\n  {% t %}\r\nb"), {T(1, s(u"a\r")), B(1, s(u"t")), T(2, s(u"\r\nb"))});
    // A lone carriage return is a space, not a line end: nothing to trim.
    both("CR-only line ends", s(u"a\r  {% t %}\rb"), {T(0, s(u"a\r  ")), B(0, s(u"t")), T(0, s(u"\rb"))});
    smart("line separator is not a newline", s(u"a\u2028{% t %}\nb"), {T(0, s(u"a\u2028")), B(0, s(u"t")), T(1, s(u"\nb"))});

    // An empty variable of four characters remains text, whereas "{%%}" below is a block token
    // with empty content.
    both("unclosed variable", s(u"{{}}"), {T(0, s(u"{{}}"))});
    plain("empty block tag", s(u"{%%}"), {T(0, QString()), B(0, QString()), T(0, QString())});
    smart("empty block tag", s(u"{%%}"), {T(0, QString()), B(0, QString())});
    plain("variable alone", s(u"{{ a }}"), {T(0, QString()), V(0, s(u"a")), T(0, QString())});
    smart("variable alone", s(u"{{ a }}"), {T(0, QString()), V(0, s(u"a"))});
    // The first brace is text and the tag starts at the second one.
    plain("brace before block tag", s(u"{{% tag %}"), {T(0, s(u"{")), B(0, s(u"tag")), T(0, QString())});
    smart("brace before block tag", s(u"{{% tag %}"), {T(0, s(u"{")), B(0, s(u"tag"))});
    plain("brace before comment", s(u"{{# c #}x"), {T(0, s(u"{")), T(0, s(u"x"))});
    both("unfinished block tag", s(u"abc {% foo"), {T(0, s(u"abc {% foo"))});
    // A tag must close on the line it opens on. Here the newline turns "{% b %" into text, and the
    // search for markup goes on behind it.
    both("newline abandons tag", s(u"a {% b %\n{{ c }} d"), {T(1, s(u"a {% b %\n")), V(1, s(u"c")), T(1, s(u" d"))});
    both("newline inside variable", s(u"{{ a\n}}"), {T(1, s(u"{{ a\n}}"))});
    plain("tag on third line", s(u"a\nb\n{% bad %}"), {T(2, s(u"a\nb\n")), B(2, s(u"bad")), T(2, QString())});
    smart("tag on third line", s(u"a\nb\n{% bad %}"), {T(2, s(u"a\nb")), B(2, s(u"bad"))});

    both("closing brace inside variable", s(u"{{ a|f:\"}\" }}!"), {T(0, QString()), V(0, s(u"a|f:\"}\"")), T(0, s(u"!"))});
    both("percent inside block tag", s(u"{% a %b %}!"), {T(0, QString()), B(0, s(u"a %b")), T(0, s(u"!"))});
    both("third closing brace is text", s(u"{{ a }}}"), {T(0, QString()), V(0, s(u"a")), T(0, s(u"}"))});
    both("stray closers", s(u"}} %} #}"), {T(0, s(u"}} %} #}"))});
    both("lone brace at end", s(u"a{"), {T(0, s(u"a{"))});
    both("brace then newline", s(u"{\n{{ v }}x"), {T(1, s(u"{\n")), V(1, s(u"v")), T(1, s(u"x"))});
    both("tags back to back", s(u"{{ a }}{% b %}x"), {T(0, QString()), V(0, s(u"a")), T(0, QString()), B(0, s(u"b")), T(0, s(u"x"))});

    // Long runs are skipped in blocks of characters; what stops a run may sit anywhere in one.
    both("long runs between markup", s(u"0123456789abcdefghij\nklm{{ value.name }}nopqrstuvwxyz{% tag with args %}0123456789"),
         {T(1, s(u"0123456789abcdefghij\nklm")), V(1, s(u"value.name")), T(1, s(u"nopqrstuvwxyz")),
          B(1, s(u"tag with args")), T(1, s(u"0123456789"))});

    both("non-ASCII text", s(u"\u00e9\U0001F600{{ x }}\u4e2d"), {T(0, s(u"\u00e9\U0001F600")), V(0, s(u"x")), T(0, s(u"\u4e2d"))});

    // No high surrogate is followed directly by a low one in the rows below, so they never join
    // into a valid pair.
    const QChar nul(u'\0');
    const QChar loneHigh(0xd800);
    const QChar loneLow(0xdc00);
    both("NUL characters", QString(nul) + s(u"{{ ") + nul + s(u" }}") + nul,
         {T(0, QString(nul)), V(0, QString(nul)), T(0, QString(nul))});
    both("lone surrogates", QString(loneLow) + s(u"{% ") + loneHigh + s(u" %}") + loneHigh,
         {T(0, QString(loneLow)), B(0, QString(loneHigh)), T(0, QString(loneHigh))});
    both("unclosed tag ending in a surrogate", s(u"{{ a ") + loneHigh, {T(0, s(u"{{ a ") + loneHigh)});

    // Only the value 1 means smart trimming.
    QTest::addRow("other mode value is plain") << s(u"a\n {% t %}\nb") << 2
                                               << QList<Token>{T(1, s(u"a\n ")), B(1, s(u"t")), T(2, s(u"\nb"))};
}

void TestLexer::tokenize()
{
    QFETCH(QString, input);
    QFETCH(int, mode);
    QFETCH(QList<Token>, expected);

    // The same Lexer is used for all three runs, so state left over from one of them would show in
    // the last comparison.
    Lexer lexer(input);
    QCOMPARE(lexer.tokenize(static_cast<TrimMode>(mode)), expected);

    // Nothing of an earlier run, in either mode, survives into the next.
    lexer.tokenize(mode == SmartTrim ? NoSmartTrim : SmartTrim);
    QCOMPARE(lexer.tokenize(static_cast<TrimMode>(mode)), expected);
}

void TestLexer::shortInputsKeepInvariants_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("plain") << int(NoSmartTrim);
    QTest::newRow("smart") << int(SmartTrim);
}

// Every string of up to five characters over the markup characters, spaces,
// line ends and a lone surrogate.
void TestLexer::shortInputsKeepInvariants()
{
    // The alphabet has 9 characters, so each mode tries 1 + 9 + 81 + 729 + 6561 + 59049 = 66430
    // strings.
    QFETCH(int, mode);
    const QString alphabet = s(u"{}%#\n\r a") + QChar(0xd800);
    const int maxLength = 5;

    QList<int> digits;
    for (int length = 0; length <= maxLength; ++length) {
        // Holds one alphabet index per character and is counted up like a number in base 9, last
        // digit fastest.
        digits.fill(0, length);
        while (true) {
            QString input;
            for (int digit : std::as_const(digits))
                input.append(alphabet.at(digit));

            const QList<Token> tokens = Lexer(input).tokenize(static_cast<TrimMode>(mode));
            const int newlines = input.count(QLatin1Char('\n'));
            int previousLine = 0;
            int textNewlines = 0;
            qsizetype contentLength = 0;
            for (const Token &token : tokens) {
                // Lines never go back and never pass the number of newlines in the input, even
                // when trimming or a dropped comment removes text.
                QVERIFY2(token.line >= previousLine && token.line <= newlines, qPrintable(input));
                previousLine = token.line;
                contentLength += token.content.size();
                if (token.tokenType == TextToken)
                    textNewlines += token.content.count(QLatin1Char('\n'));
                else
                    QVERIFY2(!token.content.contains(QLatin1Char('\n')), qPrintable(input));
            }
            QVERIFY2(!tokens.isEmpty(), qPrintable(input));
            QVERIFY2(contentLength <= input.size(), qPrintable(input));
            // Plain mode hands every newline on; trimming only ever drops some.
            if (mode == SmartTrim)
                QVERIFY2(textNewlines <= newlines, qPrintable(input));
            else
                QVERIFY2(textNewlines == newlines, qPrintable(input));

            // Adds one with carry: {0, 8} becomes {0, 9}, wraps to {0, 0} and then moves on to {1,
            // 0}. The position falls below 0 once every digit has wrapped. For length 0 it starts
            // at -1, so the empty string is tried exactly once.
            int position = length - 1;
            while (position >= 0 && ++digits[position] == alphabet.size())
                digits[position--] = 0;
            if (position < 0)
                break;
        }
    }
}

QTEST_GUILESS_MAIN(TestLexer)

#include "tst_lexer.moc"
