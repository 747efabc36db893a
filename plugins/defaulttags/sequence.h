#ifndef VORLIN_DEFAULTTAGS_SEQUENCE_H
#define VORLIN_DEFAULTTAGS_SEQUENCE_H

#include <QtCore/QVariant>

namespace Vorlin
{

/// The elements a template value iterates over: a list as it is (shared, not
/// copied), any other sequential container element by element, the keys of an
/// associative container, the characters of a string; nothing for any other
/// value.
QVariantList toSequence(const QVariant &value);

/// The values a loop unpacks an element into: a gadget's properties in
/// declaration order, otherwise the element's sequence as above.
QVariantList unpackValues(const QVariant &value);

/// Whether @p container holds @p item: a substring of a string, an element
/// of a sequence, a key of an associative container.
bool sequenceContains(const QVariant &container, const QVariant &item);

} // namespace Vorlin

#endif
