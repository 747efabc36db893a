/*
 * Checks the filters that calculate with numbers or format them, with weight on rounding, range
 * limits and input that is no number. Each _data slot lists rows of template, context and expected
 * output, and verifyFilterRow checks them one at a time. A second expected text is the result
 * without HTML escaping. The rows pass numbers in three ways, as template literals, as typed
 * values in the context and as text, because the filters accept all of them.
 */
#include "filterrows.h"

#include <limits>

using namespace Vorlin;

namespace
{

QVariantHash value(const QVariant &x)
{
    return {{QStringLiteral("x"), x}};
}

// Gives a row two context values, for when the argument must come from data and so is not marked
// safe.
QVariantHash values(const QVariant &x, const QVariant &y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

} // namespace

class TestNumberFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void add_data();
    void add() { verifyFilterRow(); }
    void divisibleby_data();
    void divisibleby() { verifyFilterRow(); }
    void filesizeformat_data();
    void filesizeformat() { verifyFilterRow(); }
    void floatformat_data();
    void floatformat() { verifyFilterRow(); }
    void getDigit_data();
    void getDigit() { verifyFilterRow(); }
    void stringformat_data();
    void stringformat() { verifyFilterRow(); }
    void oddValues_data();
    void oddValues();
};

// In the overflow row 9223372036854775807 plus 1 becomes the double 9223372036854775808, printed
// as 9223372036854776000 because those digits are enough to identify it.
void TestNumberFilters::add_data()
{
    addFilterColumns();
    addFilterRow("integers", "{{ 4|add:2 }}", {}, "6");
    // Numbers win over joining: the texts 4 and 2 give 6, not 42.
    addFilterRow("numeric text", "{{ x|add:'2' }}", value(QStringLiteral("4")), "6");
    addFilterRow("negative", "{{ 4|add:-6 }}", {}, "-2");
    // The fraction is dropped, so the result is 3 and not 3.7.
    addFilterRow("real truncated", "{{ x|add:1 }}", value(2.7), "3");
    addFilterRow("text joins", "{{ x|add:y }}", values(QStringLiteral("<a"), QStringLiteral("b>")),
                 "&lt;ab&gt;", "<ab>");
    addFilterRow("lists join", "{{ x|add:y|join:',' }}", values(QVariantList{1}, QVariantList{2, 3}),
                 "1,2,3");
    // Two safe texts make a safe one; a literal argument is safe.
    addFilterRow("safe texts stay safe", "{{ '<a'|add:'b>' }}|{{ x|safe|add:'<b>' }}",
                 values(QStringLiteral("<i>"), QString()), "<ab>|<i><b>");
    // One unsafe side is enough to lose the mark for the whole text, so the safe half is escaped
    // too. The first tag has its unsafe text on the left, the second on the right.
    addFilterRow("one unsafe text", "{{ x|add:'<b>' }}|{{ x|safe|add:y }}",
                 values(QStringLiteral("<i>"), QStringLiteral("<u>")), "&lt;i&gt;&lt;b&gt;|&lt;i&gt;&lt;u&gt;",
                 "<i><b>|<i><u>");
    addFilterRow("number and text", "[{{ 1|add:'x' }}]", {}, "[]");
    addFilterRow("missing argument", "[{{ 1|add:nothing }}]", {}, "[]");
    // Past the range of a 64-bit integer the sum is a double, never wrapped.
    addFilterRow("overflow", "{{ x|add:1 }}", value(std::numeric_limits<qlonglong>::max()),
                 "9223372036854776000");
}

void TestNumberFilters::divisibleby_data()
{
    addFilterColumns();
    addFilterRow("divisible", "{{ 21|divisibleby:3 }}", {}, "true");
    addFilterRow("not divisible", "{{ 22|divisibleby:3 }}", {}, "false");
    addFilterRow("numeric text", "{{ x|divisibleby:'4' }}", value(QStringLiteral("16")), "true");
    // The result works as a condition and not just as the printed word true.
    addFilterRow("in a condition", "{% if 9|divisibleby:3 %}yes{% endif %}", {}, "yes");
    addFilterRow("by zero", "[{{ 5|divisibleby:0 }}]", {}, "[]");
    addFilterRow("not a number", "[{{ 5|divisibleby:'x' }}]", {}, "[]");
    addFilterRow("text input", "[{{ 'x'|divisibleby:2 }}]", {}, "[]");
    // The quotient, 9223372036854775808, does not fit a 64-bit integer, and C++ leaves the
    // remainder of this division undefined as well, so the filter cannot just compute it.
    addFilterRow("minimum by minus one", "{{ x|divisibleby:-1 }}",
                 value(std::numeric_limits<qlonglong>::min()), "true");
}

void TestNumberFilters::filesizeformat_data()
{
    addFilterColumns();
    addFilterRow("zero", "{{ 0|filesizeformat }}", {}, "0\u00a0bytes");
    addFilterRow("one", "{{ 1|filesizeformat }}", {}, "1\u00a0byte");
    addFilterRow("bytes", "{{ 999|filesizeformat }}", {}, "999\u00a0bytes");
    // Below a kilobyte the count is whole and the fraction is cut off, not rounded: 10.7 gives 10.
    addFilterRow("fraction of bytes", "{{ x|filesizeformat }}", value(10.7), "10\u00a0bytes");
    // Units step by 1000, not 1024, so 1000 is already a full kilobyte and 2048 shows as 2.0.
    addFilterRow("kilobyte", "{{ 1000|filesizeformat }}", {}, "1.0\u00a0KB");
    addFilterRow("megabytes", "{{ 123456789|filesizeformat }}", {}, "123.5\u00a0MB");
    addFilterRow("numeric text", "{{ x|filesizeformat }}", value(QStringLiteral("2048")),
                 "2.0\u00a0KB");
    // The unit is chosen by magnitude and the sign kept; likewise -1 takes the singular byte.
    addFilterRow("negative", "{{ x|filesizeformat }}", value(-2500), "-2.5\u00a0KB");
    addFilterRow("minus one", "{{ x|filesizeformat }}", value(-1), "-1\u00a0byte");
    // YB is the last unit, so 1e30 divided by 1e24 stays a million of them.
    addFilterRow("beyond the last unit", "{{ x|filesizeformat }}", value(1e30),
                 "1000000.0\u00a0YB");
    addFilterRow("not a number", "{{ 'many'|filesizeformat }}", {}, "0\u00a0bytes");
    // Infinity fits no unit and is treated like text that is no number.
    addFilterRow("infinite", "{{ x|filesizeformat }}",
                 value(std::numeric_limits<double>::infinity()), "0\u00a0bytes");
}

// The sign of the argument decides about zero fractions: 3 pads 34.0 to 34.000, while -3 prints 34
// but still pads 34.26 to 34.260. No argument acts like -1. In the row for 2.675 the stored double
// lies slightly below that value, so rounding the double would give 2.67; rounding the decimal
// text gives 2.68.
void TestNumberFilters::floatformat_data()
{
    addFilterColumns();
    addFilterRow("default rounds to one place", "{{ x|floatformat }}", value(34.23234), "34.2");
    addFilterRow("default drops a zero fraction", "{{ x|floatformat }}", value(34.0), "34");
    addFilterRow("default rounds up", "{{ x|floatformat }}", value(34.26), "34.3");
    addFilterRow("places", "{{ x|floatformat:3 }}", value(34.23234), "34.232");
    addFilterRow("places pad", "{{ x|floatformat:3 }}", value(34.0), "34.000");
    addFilterRow("zero places", "{{ x|floatformat:'0' }}", value(39.56), "40");
    addFilterRow("negative places when needed", "{{ x|floatformat:-3 }}", value(34.26), "34.260");
    addFilterRow("negative places integral", "{{ x|floatformat:-3 }}", value(34.0), "34");
    // The number is rounded as written, not as its nearest double.
    addFilterRow("half up as written", "{{ x|floatformat:2 }}", value(2.675), "2.68");
    // Halves go away from zero, so -0.5 becomes -1 and not 0.
    addFilterRow("half up negative", "{{ x|floatformat:0 }}", value(-0.5), "-1");
    // Rounding 9.999 carries through every digit and adds one in front.
    addFilterRow("carry through nines", "{{ x|floatformat:2 }}", value(9.999), "10.00");
    // The sign goes when all remaining digits are zero.
    addFilterRow("no negative zero", "{{ x|floatformat:2 }}", value(-0.001), "0.00");
    addFilterRow("tiny", "{{ x|floatformat:3 }}", value(1e-20), "0.000");
    // This integer is above 2^53, where doubles are two apart; passing it through a double would
    // end it in 68 instead of 67.
    addFilterRow("big integer exactly", "{{ x|floatformat:2 }}",
                 value(Q_INT64_C(12345678901234567)), "12345678901234567.00");
    addFilterRow("big double", "{{ x|floatformat }}", value(1e20), "100000000000000000000");
    addFilterRow("grouping", "{{ x|floatformat:'2g' }}", value(34232.34), "34,232.34");
    // Places and the letter g combine in one argument; g alone, in the next row, keeps the default
    // of one place.
    addFilterRow("grouping integral", "{{ x|floatformat:'-3g' }}", value(1234567.0), "1,234,567");
    addFilterRow("grouping negative", "{{ x|floatformat:'g' }}", value(-1234.5), "-1,234.5");
    addFilterRow("unlocalized suffix", "{{ x|floatformat:'2u' }}", value(1234.5), "1234.50");
    // Spaces around the number are ignored. 1.005 is another value whose nearest double is
    // slightly too small to round up.
    addFilterRow("numeric text", "{{ x|floatformat:2 }}", value(QStringLiteral(" 1.005 ")), "1.01");
    addFilterRow("exponent text", "{{ x|floatformat:1 }}", value(QStringLiteral("1.5e3")),
                 "1500.0");
    addFilterRow("integer input", "{{ 7|floatformat:2 }}", {}, "7.00");
    addFilterRow("not a number", "[{{ 'abc'|floatformat }}]", {}, "[]");
    addFilterRow("missing", "[{{ x|floatformat }}]", {}, "[]");
    addFilterRow("bad places give the input", "{{ x|floatformat:'two' }}", value(1.25), "1.25");
    addFilterRow("infinity as written", "{{ x|floatformat:2 }}", value(QStringLiteral("inf")),
                 "inf");
    // The number of places is capped, and slice keeps the first six characters so that the row
    // need not spell out the cap.
    addFilterRow("huge places stay bounded", "{{ x|floatformat:999999999999|slice:':6' }}",
                 value(1.5), "1.5000");
    // Written out, this number would take a billion digits, so the text is returned as it came.
    addFilterRow("huge exponent text", "{{ x|floatformat }}", value(QStringLiteral("1e999999999")),
                 "1e999999999");
}

// Positions count from the right, starting at 1: in 123456789 position 1 is 9 and position 9 is 1.
// Past the leftmost digit the answer is 0, but a position or an input that makes no sense returns
// the input.
void TestNumberFilters::getDigit_data()
{
    addFilterColumns();
    addFilterRow("last digit", "{{ 123456789|get_digit:1 }}", {}, "9");
    addFilterRow("second digit", "{{ 123456789|get_digit:2 }}", {}, "8");
    addFilterRow("first digit", "{{ 123456789|get_digit:9 }}", {}, "1");
    addFilterRow("beyond the digits", "{{ 123|get_digit:4 }}", {}, "0");
    addFilterRow("huge position", "{{ 123|get_digit:999999999999 }}", {}, "0");
    addFilterRow("negative number", "{{ x|get_digit:1 }}", value(-123), "3");
    addFilterRow("numeric text", "{{ x|get_digit:'2' }}", value(QStringLiteral("456")), "5");
    addFilterRow("zero position gives input", "{{ 123|get_digit:0 }}", {}, "123");
    addFilterRow("bad position gives input", "{{ 123|get_digit:'x' }}", {}, "123");
    addFilterRow("text gives input", "{{ x|get_digit:1 }}", value(QStringLiteral("<a>")),
                 "&lt;a&gt;", "<a>");
}

// The argument is a printf-style conversion without its leading percent sign. Anything that cannot
// be carried out, such as text for d or an unknown letter, gives an empty result.
void TestNumberFilters::stringformat_data()
{
    addFilterColumns();
    addFilterRow("exponent", "{{ 10|stringformat:'E' }}", {}, "1.000000E+01");
    addFilterRow("zero padded", "{{ 42|stringformat:'05d' }}", {}, "00042");
    // The zeros go between sign and digits, and the sign counts towards the width of six.
    addFilterRow("zero padded negative", "{{ x|stringformat:'06.1f' }}", value(-1.5), "-001.5");
    addFilterRow("sign", "{{ 42|stringformat:'+d' }}", {}, "+42");
    addFilterRow("precision on integers", "{{ 7|stringformat:'.3d' }}", {}, "007");
    addFilterRow("real as integer", "{{ x|stringformat:'d' }}", value(3.9), "3");
    addFilterRow("hex", "{{ 255|stringformat:'x' }}", {}, "ff");
    addFilterRow("hex prefixed", "{{ 255|stringformat:'#X' }}", {}, "0XFF");
    // A negative number is a sign and its magnitude, not a two's complement pattern.
    addFilterRow("negative hex", "{{ x|stringformat:'x' }}", value(-255), "-ff");
    // The octal prefix is 0o, unlike the bare 0 of C.
    addFilterRow("octal prefixed", "{{ 8|stringformat:'#o' }}", {}, "0o10");
    addFilterRow("fixed", "{{ x|stringformat:'.2f' }}", value(3.14159), "3.14");
    // General format keeps six significant digits, so 1.234567 becomes 1.23457 before the
    // exponent.
    addFilterRow("general", "{{ x|stringformat:'g' }}", value(1234567.0), "1.23457e+06");
    // The sign of a negative zero is kept here, whereas floatformat drops it.
    addFilterRow("negative zero", "{{ x|stringformat:'.1f' }}", value(-0.0), "-0.0");
    // Zeros in front of inf would make no number, so spaces fill the width of five.
    addFilterRow("infinity not zero padded", "{{ x|stringformat:'05f' }}",
                 value(std::numeric_limits<double>::infinity()), "  inf");
    addFilterRow("right aligned", "[{{ 'hi'|stringformat:'5s' }}]", {}, "[   hi]");
    addFilterRow("left aligned", "[{{ 'hi'|stringformat:'-5s' }}]", {}, "[hi   ]");
    addFilterRow("truncated", "{{ 'hello'|stringformat:'.2s' }}", {}, "he");
    // A text holding an apostrophe is quoted with double quotes, and both kinds of quote are then
    // escaped.
    addFilterRow("repr", "{{ x|stringformat:'r' }}", value(QStringLiteral("it's")),
                 "&quot;it&#39;s&quot;", "\"it's\"");
    addFilterRow("character", "{{ 65|stringformat:'c' }}", {}, "A");
    addFilterRow("trailing text", "{{ 5|stringformat:'s items' }}", {}, "5 items");
    addFilterRow("percent sign", "{{ 5|stringformat:'d%%' }}", {}, "5%");
    addFilterRow("markup escaped", "{{ x|stringformat:'s' }}", value(QStringLiteral("<b>")),
                 "&lt;b&gt;", "<b>");
    addFilterRow("safe input stays safe", "{{ x|safe|stringformat:'s' }}",
                 value(QStringLiteral("<b>")), "<b>");
    // The width is capped rather than refused: the last three characters show that there is still
    // padding.
    addFilterRow("huge width stays bounded", "[{{ 5|stringformat:'99999999999d'|slice:'-3:' }}]",
                 {}, "[  5]");
    addFilterRow("text as integer", "[{{ 'abc'|stringformat:'d' }}]", {}, "[]");
    // There is one value, so a second conversion has nothing to print and the whole result is
    // empty.
    addFilterRow("second conversion", "[{{ 5|stringformat:'d %s' }}]", {}, "[]");
    addFilterRow("unknown conversion", "[{{ 5|stringformat:'q' }}]", {}, "[]");
    addFilterRow("no conversion", "[{{ 5|stringformat:'' }}]", {}, "[]");
    // 0x110000 is one past 0x10FFFF, the last Unicode code point.
    addFilterRow("code point out of range", "[{{ x|stringformat:'c' }}]", value(0x110000), "[]");
}

void TestNumberFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    for (const char *filter :
         {"add", "divisibleby", "filesizeformat", "floatformat", "get_digit", "stringformat"})
        QTest::newRow(filter) << QString::fromLatin1(filter);
}

void TestNumberFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestNumberFilters)
#include "tst_numberfilters.moc"
