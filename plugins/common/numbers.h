#ifndef VORLIN_PLUGINCOMMON_NUMBERS_H
#define VORLIN_PLUGINCOMMON_NUMBERS_H

#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// Whether the value holds a number: an integral or floating type, not a
/// boolean or a character.
bool isNumber(const QVariant &value);

/// The integer a value stands for: integral numbers, doubles (truncated)
/// and strings holding a base-10 integer. Nothing for anything else.
std::optional<qlonglong> toInteger(const QVariant &value);

/// The number a value stands for: numbers and numeric strings.
std::optional<double> toNumber(const QVariant &value);

} // namespace Vorlin

#endif
