#include "functionfilter.h"
#include "filterhelpers.h"
#include "sequencehelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

static QVariant defaultValue(const Filter &, const QVariant &input, const QVariant &argument,
                             bool)
{
    return variantIsTrue(input) ? input : argument;
}

// An invalid value counts as none too: it is what a failed lookup gives.
static QVariant defaultIfNone(const Filter &, const QVariant &input, const QVariant &argument,
                              bool)
{
    return isNone(input) ? argument : input;
}

// Numbers (and numeric text) are singular when equal to 1; sequences and
// mappings when they hold one element. Other text has no count.
static std::optional<bool> isSingular(const QVariant &value)
{
    if (const std::optional<double> number = toNumber(value))
        return *number == 1.0;
    if (isSafeString(value))
        return std::nullopt;
    if (const std::optional<qsizetype> size = lengthOf(value))
        return *size == 1;
    return std::nullopt;
}

static QVariant pluralize(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    QString suffixes = argument.isValid() ? QString(getSafeString(argument)) : QStringLiteral("s");
    if (!suffixes.contains(QLatin1Char(',')))
        suffixes.prepend(QLatin1Char(','));
    const QStringList bits = suffixes.split(QLatin1Char(','));
    const std::optional<bool> singular = isSingular(input);
    if (bits.size() > 2 || !singular)
        return QString();
    return *singular ? bits.at(0) : bits.at(1);
}

static QVariant yesno(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const QString choices = argument.isValid() ? QString(getSafeString(argument)) : QStringLiteral("yes,no,maybe");
    const QStringList bits = choices.split(QLatin1Char(','));
    if (bits.size() < 2)
        return input;
    const QString &yes = bits.at(0);
    const QString &no = bits.at(1);
    // A list of four or more reads as two, the way unpacking it would fail.
    const QString &maybe = bits.size() == 3 ? bits.at(2) : no;
    if (isNone(input))
        return maybe;
    return variantIsTrue(input) ? yes : no;
}

QList<FilterEntry> logicFilters()
{
    return {
        {"default", defaultValue, false, Argument::Required, true},
        {"default_if_none", defaultIfNone, false, Argument::Required, true},
        {"pluralize", pluralize, false, Argument::Optional},
        {"yesno", yesno, false, Argument::Optional},
    };
}

} // namespace Vorlin
