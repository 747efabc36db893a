/*
 * Finds the length of a variant by trying kinds of value in a fixed order: four Qt containers by
 * type id, then strings, mappings and sequences. The first kind that fits decides, and a value
 * that fits none yields nullopt, which callers can tell from a length of zero.
 */
#include "sequencehelpers.h"

#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QAssociativeIterable>

namespace Vorlin
{

std::optional<qsizetype> lengthOf(const QVariant &value)
{
    // The usual containers are counted where they are.
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return static_cast<const QVariantList *>(value.constData())->size();
    case QMetaType::QStringList:
        return static_cast<const QStringList *>(value.constData())->size();
    case QMetaType::QVariantHash:
        return static_cast<const QVariantHash *>(value.constData())->size();
    case QMetaType::QVariantMap:
        return static_cast<const QVariantMap *>(value.constData())->size();
    default:
        break;
    }
    if (isSafeString(value))
        return characterCount(getSafeString(value).string());
    if (isMapping(value))
        return value.value<QAssociativeIterable>().size();
    // Tried last, since it produces a whole list merely to count it.
    if (const std::optional<QVariantList> list = sequenceElements(value))
        return list->size();
    return std::nullopt;
}

} // namespace Vorlin
