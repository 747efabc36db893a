#ifndef VORLIN_DEFAULTFILTERS_DECIMALNUMBER_H
#define VORLIN_DEFAULTFILTERS_DECIMALNUMBER_H

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// A number as decimal digits: digits × 10^exponent. Rounding works on
/// these digits, so 2.675 rounds to 2.68 as it is written, not as the
/// nearest double would.
struct DecimalNumber {
    bool negative = false;
    QString digits; ///< ASCII digits, at least one
    qlonglong exponent = 0;

    /// Parses "[sign]digits[.digits][e[sign]digits]" with surrounding
    /// whitespace; nothing for anything else.
    static std::optional<DecimalNumber> parse(const QString &text);

    /// The number of a numeric value: integers exactly, doubles by their
    /// shortest round-trip text, numeric strings as written. Nothing for
    /// other values and for infinities and NaN.
    static std::optional<DecimalNumber> fromValue(const QVariant &value);

    /// Whether digits remain after the decimal point.
    bool hasFraction() const;

    /// The digits before the decimal point, when there are at most
    /// @p limit of them.
    bool integerDigitsFit(qlonglong limit) const;

    /// The number rounded half away from zero to @p places decimals, as
    /// text with a point; integer digits grouped by threes with
    /// @p groupSeparator unless it is null. Negative only when the rounded
    /// value is not zero.
    QString toFixed(qsizetype places, QChar groupSeparator = QChar()) const;
};

} // namespace Vorlin

#endif
