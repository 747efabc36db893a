#include "sequencehelpers.h"

#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QAssociativeIterable>

namespace Vorlin
{

std::optional<qsizetype> lengthOf(const QVariant &value)
{
    if (isSafeString(value))
        return characterCount(getSafeString(value).string());
    if (isMapping(value))
        return value.value<QAssociativeIterable>().size();
    if (const std::optional<QVariantList> list = sequenceElements(value))
        return list->size();
    return std::nullopt;
}

} // namespace Vorlin
