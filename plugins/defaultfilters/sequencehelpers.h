#ifndef VORLIN_DEFAULTFILTERS_SEQUENCEHELPERS_H
#define VORLIN_DEFAULTFILTERS_SEQUENCEHELPERS_H

#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// The number of characters of a string, of elements of a sequence or of
/// entries of a mapping; nothing for a value that has no length.
std::optional<qsizetype> lengthOf(const QVariant &value);

} // namespace Vorlin

#endif
