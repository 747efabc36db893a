/*
 * Keeps numbers as a digit string with a power of ten and rounds on those digits, so no binary
 * arithmetic enters the rounding. fromValue turns a value into text and hands it to parse, which
 * leaves at least one digit and no needless leading zeros; the other methods rely on that form.
 * toFixed writes out as many digits as the exponent asks for, so integerDigitsFit can be used to
 * bound its output beforehand.
 */
#include "decimalnumber.h"

#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QLocale>

#include <cmath>

namespace Vorlin
{

// Exponents beyond this are saturated while parsing; no caller goes near.
constexpr qlonglong exponentLimit = qlonglong(1) << 40;

// ASCII only, unlike QChar::isDigit, because the digits are later compared and incremented as
// ASCII.
static bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

static qsizetype skipDigits(const QString &text, qsizetype i)
{
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    return i;
}

static QString withoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty string.
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

std::optional<DecimalNumber> DecimalNumber::parse(const QString &input)
{
    const QString text = input.trimmed();
    DecimalNumber number;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        number.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype integerEnd = skipDigits(text, i);
    number.digits = text.mid(i, integerEnd - i);
    i = integerEnd;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        number.digits += text.mid(i + 1, fractionEnd - i - 1);
        // The point is removed and remembered in the exponent: "2.675" gives digits 2675 and
        // exponent -3.
        number.exponent = -(fractionEnd - i - 1);
        i = fractionEnd;
    }
    // Checked after both sides of the point, so ".5" and "5." pass while "." and a bare sign do
    // not.
    if (number.digits.isEmpty())
        return std::nullopt;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            negativeExponent = text.at(i) == QLatin1Char('-');
            ++i;
        }
        const qsizetype exponentEnd = skipDigits(text, i);
        if (exponentEnd == i)
            return std::nullopt;
        qlonglong exponent = 0;
        // The limit is applied at every digit, so the multiplication cannot overflow however long
        // the exponent is.
        for (; i < exponentEnd; ++i)
            exponent = std::min(exponentLimit, exponent * 10 + (text.at(i).unicode() - '0'));
        // Added to what the fraction left: "1.5e3" is 15 with -1 + 3 = 2.
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // The exponent stays as it is, since it counts from the right: "0.05" goes from 005 to 5, both
    // with -2.
    number.digits = withoutLeadingZeros(number.digits);
    return number;
}

std::optional<DecimalNumber> DecimalNumber::fromValue(const QVariant &value)
{
    switch (value.typeId()) {
    // Handled before toInteger, whose signed result cannot hold the upper half of the unsigned
    // range.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return parse(QString::number(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // The shortest text may carry an exponent, such as "1e+20", which parse reads as well.
        return parse(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    default:
        break;
    }
    if (isSafeString(value))
        return parse(getSafeString(value));
    if (const std::optional<qlonglong> integer = toInteger(value))
        return parse(QString::number(*integer));
    return std::nullopt;
}

bool DecimalNumber::hasFraction() const
{
    if (exponent >= 0)
        return false;
    // Capped at the digits there are: 5 with exponent -3 has one digit to look at, not three. 1200
    // with -2 has only zeros there and counts as whole.
    const qsizetype fractionDigits = std::min<qlonglong>(-exponent, digits.size());
    for (qsizetype i = digits.size() - fractionDigits; i < digits.size(); ++i) {
        if (digits.at(i) != QLatin1Char('0'))
            return true;
    }
    return false;
}

bool DecimalNumber::integerDigitsFit(qlonglong limit) const
{
    // 12345 with exponent -2 has 5 - 2 = 3 integer digits; a value like 0.005 gives a negative
    // count and fits any limit from zero up.
    return digits.size() + exponent <= limit;
}

// Adds one to a string of decimal digits.
static QString incremented(QString digits)
{
    // Carries from the right: "1299" becomes "1300", and "999" runs through the loop and gains a
    // leading 1.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

static QString grouped(const QString &integerDigits, QChar separator)
{
    if (separator.isNull())
        return integerDigits;
    QString result;
    result.reserve(integerDigits.size() + integerDigits.size() / 3);
    for (qsizetype i = 0; i < integerDigits.size(); ++i) {
        // Counts from the right end: seven digits get separators before index 1 and index 4, as in
        // 1,234,567.
        if (i > 0 && (integerDigits.size() - i) % 3 == 0)
            result.append(separator);
        result.append(integerDigits.at(i));
    }
    return result;
}

QString DecimalNumber::toFixed(qsizetype places, QChar groupSeparator) const
{
    // The digits of the value times 10^places, rounded to an integer.
    QString scaled;
    // Negative when digits must be cut. 2.675 to two places has shift -1: 267 is kept, the dropped
    // 5 rounds it to 268, and the point goes back in as 2.68.
    const qlonglong shift = exponent + places;
    if (shift >= 0) {
        scaled = digits + QString(shift, QLatin1Char('0'));
    } else if (-shift > digits.size()) {
        // The value is below a tenth of the last place, so it cannot round up.
        scaled = QStringLiteral("0");
    } else {
        const qsizetype kept = digits.size() + shift;
        // With nothing kept the first digit still decides: 0.006 to two places starts from 0 and
        // becomes 1, which reads 0.01.
        scaled = kept > 0 ? digits.left(kept) : QStringLiteral("0");
        if (digits.at(kept) >= QLatin1Char('5'))
            scaled = incremented(scaled);
    }
    scaled = withoutLeadingZeros(scaled);
    const bool zero = scaled == QLatin1String("0");
    // Pads so that one digit stands before the point: 5 with two places becomes 005 and then 0.05.
    if (scaled.size() <= places)
        scaled = QString(places + 1 - scaled.size(), QLatin1Char('0')) + scaled;

    const qsizetype integerLength = scaled.size() - places;
    QString result = negative && !zero ? QStringLiteral("-") : QString();
    result += grouped(scaled.left(integerLength), groupSeparator);
    if (places > 0)
        result += QLatin1Char('.') + scaled.mid(integerLength);
    return result;
}

} // namespace Vorlin
