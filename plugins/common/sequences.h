#ifndef VORLIN_PLUGINCOMMON_SEQUENCES_H
#define VORLIN_PLUGINCOMMON_SEQUENCES_H

#include <QtCore/QVariant>

#include <optional>
#include <utility>

namespace Vorlin
{

/// The elements a template value iterates over: a list as it is (shared, not
/// copied), any other sequential container element by element, the keys of an
/// associative container, the characters of a string; nothing for any other
/// value.
QVariantList loopItems(const QVariant &value);

/// The elements of a sequential container, or nothing when the value is not
/// one. Strings and associative containers are not sequences here.
std::optional<QVariantList> sequenceElements(const QVariant &value);

/// Whether the value is an associative container.
bool isMapping(const QVariant &value);

/// The entries (key, value) of an associative container in an order that is
/// the same on every run: hashes, which have none of their own, by key;
/// other maps in their own order.
QList<std::pair<QVariant, QVariant>> mappingEntries(const QVariant &value);

/// The values a loop unpacks an element into: a gadget's properties in
/// declaration order, otherwise the element's loop items.
QVariantList unpackValues(const QVariant &value);

/// Whether @p container holds @p item: a substring of a string, an element
/// of a sequence, a key of an associative container.
bool sequenceContains(const QVariant &container, const QVariant &item);

} // namespace Vorlin

#endif
