/*
 * Turns a format such as "05.1f%%" and a variant into text, following printf-style conversions.
 * percentFormat parses the whole format first, into a Conversion, then picks the integer, float or
 * text formatter by the type letter. The formatters make the sign and the body separately and hand
 * both to padded, which applies the width. An empty optional from parsing or formatting travels
 * back to the caller, so a bad format or an unsuitable value gives no partial text.
 */
#include "percentformat.h"

#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace Vorlin
{

namespace
{

// Widths and precisions are bounded so that a format taken from data
// cannot ask for gigabytes of padding.
constexpr qsizetype fieldLimit = 1 << 16;
// Digits past this tell nothing about a double.
constexpr int floatPrecisionLimit = 1000;

// The parsed format. An unset precision differs from 0: floats then use 6 decimals and text is not
// cut. The trailing text has its "%%" pairs already reduced.
struct Conversion {
    QString flags;
    qsizetype width = 0;
    std::optional<qsizetype> precision;
    char type = 0;
    QString trailing;

    bool has(char flag) const { return flags.contains(QLatin1Char(flag)); }
};

// Moves i past the digits and gives 0 when there are none, so the caller needs no check for a
// missing width.
qsizetype readNumber(const QString &text, qsizetype &i)
{
    qsizetype number = 0;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // Capping at each digit keeps the next multiplication from overflowing; "99999999" reads
        // as 65536 while its digits are still consumed.
        number = std::min(fieldLimit, number * 10 + (text.at(i).unicode() - '0'));
        ++i;
    }
    return number;
}

// The literal text after the conversion, or nothing when it holds a
// further conversion that no value is left for.
std::optional<QString> literalText(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            result.append(text.at(i));
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return result;
}

// Reads the parts in their fixed order. Flags go first, so in "05d" the 0 is a flag and the width
// is 5.
std::optional<Conversion> parseConversion(const QString &format)
{
    static const QString flagCharacters = QStringLiteral("-+ 0#");
    static const QString lengthModifiers = QStringLiteral("hlL");
    static const QString types = QStringLiteral("diouxXeEfFgGcsra");
    Conversion conversion;
    qsizetype i = 0;
    while (i < format.size() && flagCharacters.contains(format.at(i)))
        conversion.flags.append(format.at(i++));
    conversion.width = readNumber(format, i);
    if (i < format.size() && format.at(i) == QLatin1Char('.')) {
        ++i;
        // A point without digits means precision 0, so ".f" writes no decimals.
        conversion.precision = readNumber(format, i);
    }
    // Length modifiers are accepted and dropped, since the value's size comes from the variant:
    // "ld" acts as "d".
    while (i < format.size() && lengthModifiers.contains(format.at(i)))
        ++i;
    if (i == format.size() || !types.contains(format.at(i)))
        return std::nullopt;
    conversion.type = static_cast<char>(format.at(i).unicode());
    const std::optional<QString> trailing = literalText(format.mid(i + 1));
    if (!trailing)
        return std::nullopt;
    conversion.trailing = *trailing;
    return conversion;
}

// Pads @p sign + @p body to the width: left-justified with "-", with
// zeros after the sign with "0" (when @p zeroPadding allows), else right.
QString padded(const Conversion &conversion, const QString &sign, const QString &body,
               bool zeroPadding)
{
    // The body is measured with characterCount rather than its size, and the sign, which may carry
    // a base prefix, takes up part of the width.
    const qsizetype fill = conversion.width - sign.size() - characterCount(body);
    if (fill <= 0)
        return sign + body;
    // Tested before "0", so left justification wins when both flags are given.
    if (conversion.has('-'))
        return sign + body + QString(fill, QLatin1Char(' '));
    if (zeroPadding && conversion.has('0'))
        return sign + QString(fill, QLatin1Char('0')) + body;
    return QString(fill, QLatin1Char(' ')) + sign + body;
}

QString signOf(const Conversion &conversion, bool negative)
{
    if (negative)
        return QStringLiteral("-");
    if (conversion.has('+'))
        return QStringLiteral("+");
    if (conversion.has(' '))
        return QStringLiteral(" ");
    return {};
}

std::optional<qlonglong> integerOf(const QVariant &value)
{
    if (const std::optional<qlonglong> integer = toInteger(value))
        return integer;
    // Numeric text with a fraction is truncated like a double would be.
    if (const std::optional<double> number = toNumber(value))
        return toInteger(*number);
    return std::nullopt;
}

std::optional<QString> formatInteger(const Conversion &conversion, const QVariant &value)
{
    const std::optional<qlonglong> integer = integerOf(value);
    if (!integer)
        return std::nullopt;
    const bool negative = *integer < 0;
    // Negating as unsigned also works for the smallest qlonglong, whose magnitude does not fit the
    // signed type.
    const qulonglong magnitude = negative ? 0 - static_cast<qulonglong>(*integer) : *integer;
    const int base = conversion.type == 'o'                  ? 8
        : (conversion.type == 'x' || conversion.type == 'X') ? 16
                                                             : 10;
    QString digits = QString::number(magnitude, base);
    if (conversion.type == 'X')
        digits = digits.toUpper();
    // Precision is a minimum count of digits and never cuts: ".3d" writes 5 as 005 and 12345 in
    // full.
    if (conversion.precision && *conversion.precision > digits.size())
        digits.prepend(QString(*conversion.precision - digits.size(), QLatin1Char('0')));
    QString sign = signOf(conversion, negative);
    // The prefix joins the sign so that zero padding lands after it: "#06x" writes 255 as 0x00ff.
    if (conversion.has('#') && base != 10)
        sign += base == 8            ? QStringLiteral("0o")
            : conversion.type == 'X' ? QStringLiteral("0X")
                                     : QStringLiteral("0x");
    return padded(conversion, sign, digits, true);
}

std::optional<QString> formatFloat(const Conversion &conversion, const QVariant &value)
{
    const std::optional<double> number = toNumber(value);
    if (!number)
        return std::nullopt;
    const int precision = static_cast<int>(
        std::min<qsizetype>(conversion.precision.value_or(6), floatPrecisionLimit));
    // The type letter has been checked by this point and the precision is passed through "*", so
    // the built format takes exactly an int and a double.
    const QByteArray printfFormat = QByteArray("%") + (conversion.has('#') ? "#" : "") + ".*"
        + conversion.type;
    const double magnitude = std::fabs(*number);
    // The first call only measures; the length leaves out the closing null, hence the extra byte
    // in the buffer.
    const int length = std::snprintf(nullptr, 0, printfFormat.constData(), precision, magnitude);
    if (length < 0)
        return std::nullopt;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), printfFormat.constData(), precision, magnitude);
    const QString body = QString::fromLatin1(buffer.data(), length);
    // The sign bit is used instead of a comparison with 0 so that negative zero keeps its minus.
    // Infinity and NaN are padded with spaces even with the "0" flag.
    return padded(conversion, signOf(conversion, std::signbit(*number)), body,
                  std::isfinite(*number));
}

// Double quotes are chosen when the text holds a single quote and no double one, which avoids
// escaping; with both present, the single quotes are escaped.
QString quoted(const QString &text)
{
    const QChar quote = text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"'))
        ? QLatin1Char('"')
        : QLatin1Char('\'');
    QString result = quote;
    for (const QChar c : text) {
        if (c == quote || c == QLatin1Char('\\'))
            result.append(QLatin1Char('\\')).append(c);
        else if (c == QLatin1Char('\n'))
            result.append(QStringLiteral("\\n"));
        else if (c == QLatin1Char('\t'))
            result.append(QStringLiteral("\\t"));
        else if (c == QLatin1Char('\r'))
            result.append(QStringLiteral("\\r"));
        else
            result.append(c);
    }
    return result.append(quote);
}

// Handles c, s, r and a. Of these, r and a quote strings, while other values read the same as with
// s.
std::optional<QString> formatText(const Conversion &conversion, const QVariant &value)
{
    QString text;
    if (conversion.type == 'c') {
        if (isSafeString(value)) {
            text = getSafeString(value);
            if (text.size() != 1)
                return std::nullopt;
        } else {
            const std::optional<qlonglong> code = toInteger(value);
            // The bound is the last Unicode code point; 65 gives "A".
            if (!code || *code < 0 || *code > 0x10FFFF)
                return std::nullopt;
            const char32_t codePoint = static_cast<char32_t>(*code);
            text = QString::fromUcs4(&codePoint, 1);
        }
    } else if (conversion.type == 's' || !isSafeString(value)) {
        text = textOf(value);
    } else {
        text = quoted(getSafeString(value));
    }
    // Cutting comes after quoting, so the quotes count towards the precision: ".3r" turns abcd
    // into 'ab.
    if (conversion.precision && conversion.type != 'c')
        text = leftCharacters(text, *conversion.precision);
    return padded(conversion, QString(), text, false);
}

} // namespace

std::optional<QString> percentFormat(const QString &format, const QVariant &value)
{
    const std::optional<Conversion> conversion = parseConversion(format);
    if (!conversion)
        return std::nullopt;
    std::optional<QString> formatted;
    switch (conversion->type) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        formatted = formatInteger(*conversion, value);
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        formatted = formatFloat(*conversion, value);
        break;
    default:
        formatted = formatText(*conversion, value);
        break;
    }
    if (!formatted)
        return std::nullopt;
    // Added after padding, so the width does not count it: "6.1f%%" writes 12.34 as two spaces and
    // 12.3%.
    return *formatted + conversion->trailing;
}

} // namespace Vorlin
