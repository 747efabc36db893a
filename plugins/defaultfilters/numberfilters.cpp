#include "functionfilter.h"
#include "decimalnumber.h"
#include "filterhelpers.h"
#include "localizedfilter.h"
#include "percentformat.h"
#include "renderlocale.h"

#include <vorlin/localizer.h>
#include <vorlin/valuehelpers.h>

#include <cmath>

namespace Vorlin
{

// Integers add exactly; past the range of qlonglong the sum is a double.
// Otherwise strings concatenate and sequences join up, as with "+".
static QVariant add(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> a = toInteger(input);
    const std::optional<qlonglong> b = toInteger(argument);
    if (a && b) {
        qlonglong sum = 0;
        if (!__builtin_add_overflow(*a, *b, &sum))
            return sum;
        return static_cast<double>(*a) + static_cast<double>(*b);
    }
    if (isSafeString(input) && isSafeString(argument)) {
        // Joining two safe texts cannot make markup unsafe.
        const SafeString left = getSafeString(input);
        const SafeString right = getSafeString(argument);
        const SafeString joined(left.string() + right.string(), left.isSafe() && right.isSafe());
        return QVariant::fromValue(joined);
    }
    const std::optional<QVariantList> first = sequenceElements(input);
    const std::optional<QVariantList> second = sequenceElements(argument);
    if (first && second)
        return *first + *second;
    if (!isSafeString(input) && !isSafeString(argument)) {
        const std::optional<double> x = toNumber(input);
        const std::optional<double> y = toNumber(argument);
        if (x && y)
            return *x + *y;
    }
    return QString();
}

// A bool, as length_is gives.
static QVariant divisibleby(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> value = toInteger(input);
    const std::optional<qlonglong> divisor = toInteger(argument);
    if (!value || !divisor || *divisor == 0)
        return QString();
    // The minimum divided by -1 overflows; every integer is divisible by it.
    if (*divisor == -1)
        return true;
    return *value % *divisor == 0;
}

// Decimal units, so that a "KB" is the thousand bytes its name says; the
// count and its unit are kept together by a no-break space.
static QVariant filesizeformat(const QVariant &input, const QVariant &, const AbstractLocalizer *localizer)
{
    static const QChar noBreakSpace(0x00A0);
    const std::optional<double> size = toNumber(input);
    if (!size || !std::isfinite(*size))
        return QString(QLatin1Char('0') + noBreakSpace + QStringLiteral("bytes"));
    const bool negative = *size < 0;
    const auto [scaled, unit] = calcFileSize(std::fabs(*size));
    QString text;
    if (unit == QLatin1String("byte") || unit == QLatin1String("bytes")) {
        const qlonglong count = static_cast<qlonglong>(scaled);
        text = QString::number(count) + noBreakSpace
            + (count == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    } else {
        text = withLocaleSeparators(QString::number(scaled, 'f', 1), renderLocale(localizer)) + noBreakSpace
            + unit;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// Precisions and integer parts longer than this are refused: the text
// would be all padding.
constexpr qlonglong floatformatDigitLimit = 1000;

// N decimals always, -N (and no argument, which is -1) only when the
// number has a fraction; rounding is half away from zero.
static QVariant floatformat(const QVariant &input, const QVariant &argument, const AbstractLocalizer *localizer)
{
    QString format = argument.isValid() ? QString(getSafeString(argument)) : QString();
    bool grouping = false;
    // "g" groups thousands; "u" (unlocalized) keeps the point and commas
    // whatever the render's locale.
    std::optional<QLocale> locale = renderLocale(localizer);
    while (format.endsWith(QLatin1Char('g')) || format.endsWith(QLatin1Char('u'))) {
        grouping = grouping || format.endsWith(QLatin1Char('g'));
        if (format.endsWith(QLatin1Char('u')))
            locale.reset();
        format.chop(1);
    }
    qlonglong places = -1;
    if (!format.isEmpty()) {
        const std::optional<qlonglong> parsed = toInteger(QVariant(format));
        if (!parsed)
            return textOf(input);
        places = *parsed;
    }

    const std::optional<DecimalNumber> number = DecimalNumber::fromValue(input);
    if (!number) {
        // Infinities and NaN come back as they were written.
        if (toNumber(input))
            return textOf(input);
        return QString();
    }
    if (!number->integerDigitsFit(floatformatDigitLimit))
        return textOf(input);
    // A negative precision shows decimals only when there are any.
    if (places <= 0 && !number->hasFraction())
        places = 0;
    places = std::min(std::abs(places), floatformatDigitLimit);
    const QString text = withLocaleSeparators(number->toFixed(places, grouping ? QLatin1Char(',') : QChar()), locale);
    return QVariant::fromValue(markSafe(SafeString(text)));
}

static QVariant getDigit(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> value = toInteger(input);
    const std::optional<qlonglong> position = toInteger(argument);
    if (!value || !position || *position < 1)
        return input;
    const qulonglong magnitude = *value < 0 ? 0 - static_cast<qulonglong>(*value) : *value;
    const QString digits = QString::number(magnitude);
    if (*position > digits.size())
        return 0;
    return digits.at(digits.size() - *position).unicode() - '0';
}

static QVariant stringformat(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    return percentFormat(getSafeString(argument), input).value_or(QString());
}

QList<FilterEntry> numberFilters()
{
    return {
        {"add", add, false, Argument::Required},
        {"divisibleby", divisibleby, false, Argument::Required},
        {"get_digit", getDigit, false, Argument::Required},
        {"stringformat", stringformat, true, Argument::Required},
    };
}

// The amount in the localizer's currency format; the argument is the
// currency code ("EUR").
static QVariant money(const QVariant &input, const QVariant &argument, const AbstractLocalizer *localizer)
{
    const std::optional<double> amount = toNumber(input);
    if (!amount)
        return QString();
    if (!localizer)
        return textOf(input);
    const QString currency = argument.isValid() ? QString(getSafeString(argument)) : QString();
    return localizer->localizeMonetaryValue(*amount, currency);
}

QList<LocalizedFilterEntry> localizedNumberFilters()
{
    return {
        {"filesizeformat", filesizeformat, true, Argument::None},
        {"floatformat", floatformat, true, Argument::Optional},
        {"money", money, false, Argument::Optional},
    };
}

} // namespace Vorlin
