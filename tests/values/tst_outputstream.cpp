/*
 * Checks how OutputStream and Filter escape text on its way to a QTextStream. Text goes in as a
 * plain QString, as the rest of another text stream or as a SafeString, and for a SafeString the
 * needs-escape flag decides whether the stream's escape rule is applied. BracketStream replaces
 * that rule with visible brackets, which shows whether writing, cloning and filtering reach the
 * override. Streams and filters work through a pointer handed to them, so the tests declare the
 * target before its user.
 */
#include "filter.h"
#include "outputstream.h"
#include "safestring.h"
#include "texttarget.h"

#include <QtCore/QTextStream>
#include <QtTest/QTest>

using namespace Vorlin;

namespace
{

// Escapes by bracketing, so a test can tell which rule was used.
class BracketStream : public OutputStream
{
public:
    using OutputStream::OutputStream;

    QString escape(const QString &input) const override
    {
        return QLatin1Char('[') + input + QLatin1Char(']');
    }

    QSharedPointer<OutputStream> clone(QTextStream *stream) const override
    {
        // The copy has to be a BracketStream again. A plain OutputStream here would bring the HTML
        // rule back and fail the derived row of the clone test.
        return QSharedPointer<OutputStream>(new BracketStream(stream));
    }
};

class PassThroughFilter : public Filter
{
public:
    // The tests never call apply. They use the escape functions inherited from Filter, which this
    // class leaves as they are.
    QVariant apply(const QVariant &input, const QVariant &, bool) const override
    {
        return input;
    }
};

enum FilterOperation {
    EscapeString,
    EscapeSafeString,
    ConditionalEscape
};

// The two marks are independent: the safe mark goes in through the constructor, the needs-escape
// flag only through its setter. Tests can therefore build all four combinations, including a text
// that is both safe and flagged.
SafeString flagged(const QString &text, bool safe, bool needsEscape)
{
    SafeString result(text, safe);
    result.setNeedsEscape(needsEscape);
    return result;
}

} // namespace

class TestOutputStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void escapeReleasesSpareCapacity();
    void writesAtEveryPosition_data();
    void writesAtEveryPosition();
    void paddedAndDeviceStreams_data();
    void paddedAndDeviceStreams();
    void writeSafeString_data();
    void writeSafeString();
    void writePlainAndTextStream();
    void noTargetDropsEverything();
    void conditionalEscape_data();
    void conditionalEscape();
    void derivedRuleReachesEveryPath();
    void clone_data();
    void clone();
    void filterEscapes_data();
    void filterEscapes();
    void filterWithoutStreamEscapesHtml();
};

void TestOutputStream::escape_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << QStringLiteral("plain text") << QStringLiteral("plain text");
    QTest::newRow("markup") << QStringLiteral("a<b & c>d") << QStringLiteral("a&lt;b &amp; c&gt;d");
    QTest::newRow("quotes") << QStringLiteral("'x' \"y\"") << QStringLiteral("&#39;x&#39; &quot;y&quot;");
    // Escaping twice is not the same as escaping once: the ampersand of an entity already in the
    // text is escaped again.
    QTest::newRow("already escaped") << QStringLiteral("&amp;") << QStringLiteral("&amp;amp;");
    QTest::newRow("entity not rescanned") << QStringLiteral("<&>") << QStringLiteral("&lt;&amp;&gt;");
    // The result is five times as long as the input, 10 characters becoming 50, so an
    // implementation that guesses the size has to cope with growth.
    QTest::newRow("only specials") << QStringLiteral("&&&&&&&&&&") << QStringLiteral("&amp;").repeated(10);
    QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9 \U0001F600 <") << QStringLiteral("caf\u00e9 \U0001F600 &lt;");
    // An unpaired surrogate must come out as it went in, neither dropped nor turned into a
    // replacement character.
    QTest::newRow("control and lone surrogate")
        << (QStringLiteral("\t\u0001") + QChar(0xD800)) << (QStringLiteral("\t\u0001") + QChar(0xD800));
}

void TestOutputStream::escape()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // No target is given, since escape returns its result and writes nothing.
    const OutputStream stream;
    QCOMPARE(stream.escape(input), expected);
    // The SafeString overload looks at the text only, never at the marks.
    QCOMPARE(stream.escape(flagged(input, true, false)), expected);
    QCOMPARE(stream.escape(flagged(input, false, true)), expected);
}

void TestOutputStream::escapeReleasesSpareCapacity()
{
    const OutputStream stream;
    const QString escaped = stream.escape(QStringLiteral("no specials here at all"));
    // Even when nothing is replaced, the result may not keep room reserved for entities. A
    // long-lived escaped string then costs no more than its text.
    QCOMPARE(escaped.capacity(), escaped.size());
}

void TestOutputStream::writesAtEveryPosition_data()
{
    QTest::addColumn<int>("length");

    // Around the eight characters tested at a time, and the tail after them.
    for (int length : {1, 3, 4, 7, 8, 9, 12, 15, 16, 17, 24, 25})
        QTest::addRow("length %d", length) << length;
}

void TestOutputStream::writesAtEveryPosition()
{
    QFETCH(int, length);

    // Slow but simple reference for the expected text. The ampersand must be replaced first, or
    // the one in an entity just made from another character would be escaped a second time.
    const auto expectedFor = [](QString text) {
        return text.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"))
            .replace(u'"', QStringLiteral("&quot;"))
            .replace(u'\'', QStringLiteral("&#39;"));
    };
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(length);
    // The text made of quotes grows the most, as each quote becomes six characters: length 25
    // gives 150.
    QStringList texts{plain, QString(length, u'"')};
    // Each special character at each position, alone and next to a second one.
    const QString specials = QStringLiteral("&<>\"'");
    for (int at = 0; at < length; ++at) {
        QString alone = plain;
        // The specials take turns by position, so position 7 gets index 7 % 5 = 2, the
        // greater-than sign.
        alone[at] = specials[at % specials.size()];
        texts << alone;
        // The last position has no right neighbour, so length 4 gives four texts with one special
        // and three with a pair.
        if (at + 1 < length) {
            QString pair = alone;
            pair[at + 1] = specials[(at + 1) % specials.size()];
            texts << pair;
        }
    }

    for (const QString &text : std::as_const(texts)) {
        const QString expected = expectedFor(text);
        QCOMPARE(OutputStream().escape(text), expected);
        // Escaped and as it is, into the room a string has and into one that
        // must grow.
        for (const qsizetype room : {qsizetype(0), qsizetype(1000)}) {
            QString output;
            // The longest output is 1 + 150 + 25 + 1 = 177 characters, so a reserve of 1000 never
            // has to grow, while 0 reserves nothing ahead.
            output.reserve(room);
            QTextStream textStream(&output);
            OutputStream stream(&textStream);
            stream << QStringLiteral("[") << flagged(text, false, true) << text << QStringLiteral("]");
            // Compared without a flush, so the text has to be in the string as soon as the last
            // write returns.
            QCOMPARE(output, QLatin1Char('[') + expected + text + QLatin1Char(']'));
        }
    }
}

void TestOutputStream::paddedAndDeviceStreams_data()
{
    QTest::addColumn<int>("fieldWidth");
    QTest::addColumn<bool>("toDevice");
    QTest::addColumn<QString>("expected");

    // Every write is padded on its own: an escaped value as one piece.
    QTest::newRow("padded string") << 6 << false << QStringLiteral("     a &lt;\u00e9     b     a");
    QTest::newRow("padded device") << 6 << true << QStringLiteral("     a &lt;\u00e9     b     a");
    QTest::newRow("device") << 0 << true << QStringLiteral("a&lt;\u00e9ba");
}

void TestOutputStream::paddedAndDeviceStreams()
{
    QFETCH(int, fieldWidth);
    QFETCH(bool, toDevice);
    QFETCH(QString, expected);

    TextTarget target(toDevice, fieldWidth);
    OutputStream stream(&target.stream);

    QString sourceText = QStringLiteral("a");
    QTextStream source(&sourceText, QIODevice::ReadOnly);
    // With width 6 the second value is padded after escaping: the entity and the accented letter
    // make five characters, so one space is added. Padding the two raw characters would have added
    // four.
    stream << QStringLiteral("a") << flagged(QStringLiteral("<\u00e9"), false, true) << flagged(QStringLiteral("b"), false, true)
           << &source;
    QCOMPARE(target.written(), expected);
}

// Writing follows the needs-escape flag alone. The safe mark makes no difference here, unlike in
// conditionalEscape, so the four rows cover both marks in both states.
void TestOutputStream::writeSafeString_data()
{
    QTest::addColumn<SafeString>("value");
    QTest::addColumn<QString>("expected");

    const QString text = QStringLiteral("<b>");
    QTest::newRow("not safe, flag clear: raw") << flagged(text, false, false) << text;
    QTest::newRow("safe, flag clear: raw") << flagged(text, true, false) << text;
    QTest::newRow("not safe, flag set: escaped") << flagged(text, false, true) << QStringLiteral("&lt;b&gt;");
    QTest::newRow("safe, flag set: escaped") << flagged(text, true, true) << QStringLiteral("&lt;b&gt;");
}

void TestOutputStream::writeSafeString()
{
    QFETCH(SafeString, value);
    QFETCH(QString, expected);

    QString output;
    QTextStream textStream(&output);
    OutputStream stream(&textStream);
    // The operator must return the very stream it was called on, not a copy, or chained writes
    // would go elsewhere.
    QCOMPARE(&(stream << value), &stream);
    textStream.flush();
    QCOMPARE(output, expected);
}

void TestOutputStream::writePlainAndTextStream()
{
    QString output;
    QTextStream textStream(&output);
    OutputStream stream(&textStream);

    QString sourceText = QStringLiteral("head<tail>");
    QTextStream source(&sourceText, QIODevice::ReadOnly);
    // Reading starts at the current position, not at the beginning: skipping four characters
    // leaves out the word head.
    source.seek(4);

    stream << QStringLiteral("<p>") << &source << &source;
    textStream.flush();
    // A plain QString goes out unchanged; the text stream's remainder once,
    // and a second time nothing since the source is at its end.
    QCOMPARE(output, QStringLiteral("<p><tail>"));
}

void TestOutputStream::noTargetDropsEverything()
{
    // Built without a target. Writes must then be harmless and still return the stream, so callers
    // need no check of their own before writing.
    OutputStream stream;
    QString sourceText = QStringLiteral("x");
    QTextStream source(&sourceText, QIODevice::ReadOnly);

    QCOMPARE(&(stream << QStringLiteral("a")), &stream);
    QCOMPARE(&(stream << flagged(QStringLiteral("<"), false, true)), &stream);
    QCOMPARE(&(stream << &source), &stream);
    // The remainder is taken from the source all the same, only dropped.
    QVERIFY(source.atEnd());
    // Escaping itself does not depend on a target, so it still gives a result on this stream.
    QCOMPARE(stream.conditionalEscape(SafeString(QStringLiteral("<"))), QStringLiteral("&lt;"));
}

// The safe mark alone decides here and the needs-escape flag is ignored: safe text stays raw even
// when flagged, and text that is not safe is escaped even when the flag is clear.
void TestOutputStream::conditionalEscape_data()
{
    QTest::addColumn<SafeString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("safe") << flagged(QStringLiteral("<i>"), true, false) << QStringLiteral("<i>");
    QTest::newRow("safe, flag set") << flagged(QStringLiteral("<i>"), true, true) << QStringLiteral("<i>");
    QTest::newRow("not safe") << flagged(QStringLiteral("<i>"), false, false) << QStringLiteral("&lt;i&gt;");
}

void TestOutputStream::conditionalEscape()
{
    QFETCH(SafeString, value);
    QFETCH(QString, expected);

    QCOMPARE(OutputStream().conditionalEscape(value), expected);
}

void TestOutputStream::derivedRuleReachesEveryPath()
{
    QString output;
    QTextStream textStream(&output);
    BracketStream stream(&textStream);
    // Calls go through the base type to prove virtual dispatch. It is also needed for the
    // SafeString overload of escape, because the override in BracketStream hides the other
    // overloads of that name.
    OutputStream &base = stream;

    base << flagged(QStringLiteral("a"), false, true) << QStringLiteral("b");
    textStream.flush();
    QCOMPARE(output, QStringLiteral("[a]b"));
    QCOMPARE(base.escape(SafeString(QStringLiteral("c"), true)), QStringLiteral("[c]"));
    QCOMPARE(base.conditionalEscape(SafeString(QStringLiteral("d"))), QStringLiteral("[d]"));
}

void TestOutputStream::clone_data()
{
    QTest::addColumn<bool>("derived");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain stream") << false << QStringLiteral("&lt;x&gt;");
    QTest::newRow("derived stream") << true << QStringLiteral("[<x>]");
}

void TestOutputStream::clone()
{
    QFETCH(bool, derived);
    QFETCH(QString, expected);

    QString originalOutput;
    QTextStream originalTarget(&originalOutput);
    // Both branches are held as the base type, so the clone call below has to find the right class
    // through the virtual function.
    QScopedPointer<OutputStream> original(derived ? new BracketStream(&originalTarget)
                                                  : new OutputStream(&originalTarget));

    QString cloneOutput;
    QTextStream cloneTarget(&cloneOutput);
    const QSharedPointer<OutputStream> copy = original->clone(&cloneTarget);
    QVERIFY(copy);
    *copy << flagged(QStringLiteral("<x>"), false, true);
    // Both targets are flushed, so that text sent to the original by mistake would show up in the
    // last check instead of staying in a buffer.
    cloneTarget.flush();
    originalTarget.flush();

    QCOMPARE(cloneOutput, expected);
    QVERIFY(originalOutput.isEmpty());
}

void TestOutputStream::filterEscapes_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<SafeString>("input");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("expectedSafe");
    QTest::addColumn<bool>("expectedNeedsEscape");

    const QString text = QStringLiteral("<a>");
    const QString bracketed = QStringLiteral("[<a>]");

    // Only the text of the input is passed on in this row, so its safe mark is lost and the result
    // is not safe although the input was.
    QTest::newRow("escape QString") << int(EscapeString) << flagged(text, true, true) << bracketed << false << false;
    QTest::newRow("escape safe") << int(EscapeSafeString) << flagged(text, true, true) << bracketed << true << false;
    QTest::newRow("escape not safe") << int(EscapeSafeString) << flagged(text, false, true) << bracketed << false << false;
    // A safe value comes back unescaped with both marks unchanged, so a flag that was set still
    // causes escaping when the value is written later.
    QTest::newRow("conditional, safe keeps flag") << int(ConditionalEscape) << flagged(text, true, true) << text << true << true;
    QTest::newRow("conditional, safe without flag") << int(ConditionalEscape) << flagged(text, true, false) << text << true << false;
    // After escaping, the flag is clear. Were it still set, writing the result to a stream would
    // escape it a second time.
    QTest::newRow("conditional, not safe") << int(ConditionalEscape) << flagged(text, false, true) << bracketed << false << false;
}

void TestOutputStream::filterEscapes()
{
    QFETCH(int, operation);
    QFETCH(SafeString, input);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectedSafe);
    QFETCH(bool, expectedNeedsEscape);

    // The filter must escape with the rule of the stream it was handed.
    BracketStream stream;
    PassThroughFilter filter;
    // The filter gets a pointer to the local stream. The stream is declared first and so is
    // destroyed after the filter.
    filter.setStream(&stream);
    QVERIFY(!filter.isSafe());

    SafeString result;
    switch (operation) {
    case EscapeString:
        // The cast picks the overload for plain text. Passing the SafeString itself, as the next
        // case does, would carry its safe mark into the result.
        result = filter.escape(static_cast<const QString &>(input.string()));
        break;
    case EscapeSafeString:
        result = filter.escape(input);
        break;
    // Stands for ConditionalEscape, the one operation left.
    default:
        result = filter.conditionalEscape(input);
        break;
    }
    QCOMPARE(static_cast<const QString &>(result.string()), expectedText);
    QCOMPARE(result.isSafe(), expectedSafe);
    QCOMPARE(result.needsEscape(), expectedNeedsEscape);
}

void TestOutputStream::filterWithoutStreamEscapesHtml()
{
    const PassThroughFilter filter;
    // setStream is not called, so the filter has no stream rule to borrow and must fall back to
    // HTML escaping.
    QCOMPARE(static_cast<const QString &>(filter.escape(QStringLiteral("<&>")).string()),
             QStringLiteral("&lt;&amp;&gt;"));
}

QTEST_GUILESS_MAIN(TestOutputStream)

#include "tst_outputstream.moc"
