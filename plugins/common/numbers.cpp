/*
 * Decides which number a template value stands for, going by the type the QVariant holds. Two type
 * predicates serve all three public functions: isNumber narrows them, while toInteger and toNumber
 * use them to choose between converting a number and parsing trimmed text. Failure is an empty
 * optional, so it cannot be mistaken for a real 0.
 */
#include "numbers.h"

#include <vorlin/valuehelpers.h>

#include <cmath>

namespace Vorlin
{

namespace
{

// Includes booleans and characters, so toInteger turns true into 1; isNumber takes these types out
// again.
bool isIntegralType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

} // namespace

bool isNumber(const QVariant &value)
{
    const int typeId = value.typeId();
    // Booleans and characters convert to numbers, but compare as what they are.
    return (isIntegralType(typeId) && typeId != QMetaType::Bool && typeId != QMetaType::Char
            && typeId != QMetaType::SChar && typeId != QMetaType::UChar)
        || isFloatingType(typeId);
}

std::optional<qlonglong> toInteger(const QVariant &value)
{
    const int typeId = value.typeId();
    if (isIntegralType(typeId)) {
        bool ok = false;
        const qlonglong result = value.toLongLong(&ok);
        if (ok)
            return result;
        return std::nullopt;
    }
    if (isFloatingType(typeId)) {
        const double d = value.toDouble();
        // Outside this range the truncation is undefined.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return std::nullopt;
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qlonglong>(d);
    }
    if (isSafeString(value)) {
        bool ok = false;
        // Stricter than the floating branch: the text "3.7" is not an integer and yields nothing,
        // while the double 3.7 yields 3.
        const qlonglong result = QString(getSafeString(value)).trimmed().toLongLong(&ok);
        if (ok)
            return result;
    }
    return std::nullopt;
}

std::optional<double> toNumber(const QVariant &value)
{
    const int typeId = value.typeId();
    if (isIntegralType(typeId) || isFloatingType(typeId))
        return value.toDouble();
    if (isSafeString(value)) {
        bool ok = false;
        const double result = QString(getSafeString(value)).trimmed().toDouble(&ok);
        if (ok)
            return result;
    }
    return std::nullopt;
}

} // namespace Vorlin
