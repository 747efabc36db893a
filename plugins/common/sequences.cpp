/*
 * Gives lists, other containers, strings and mappings a common list form through Qt's iterable
 * views. loopItems is the lenient entry and answers an unsuitable value with an empty list, while
 * sequenceElements keeps "not a sequence" apart from "empty" by its optional. unpackValues and
 * sequenceContains handle their special cases first and leave the rest to loopItems, so a change
 * there reaches them too.
 */
#include "sequences.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QAssociativeIterable>
#include <QtCore/QMetaProperty>
#include <QtCore/QSequentialIterable>

#include <algorithm>

namespace Vorlin
{

namespace
{

// Asks about the type alone and does not convert the value.
bool canView(const QVariant &value, QMetaType iterable)
{
    return QMetaType::canConvert(value.metaType(), iterable);
}

} // namespace

QVariantList loopItems(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (isSafeString(value)) {
        const QString text = getSafeString(value).string();
        QVariantList characters;
        characters.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the BMP is one element, not two halves.
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate();
            characters.append(text.mid(i, pair ? 2 : 1));
            // The extra step skips the second half of a pair. A text of "a", one emoji and "b" has
            // four code units but gives three items.
            i += pair ? 1 : 0;
        }
        return characters;
    }
    if (canView(value, QMetaType::fromType<QSequentialIterable>())) {
        const QSequentialIterable iterable = value.value<QSequentialIterable>();
        QVariantList elements;
        for (const QVariant &element : iterable)
            elements.append(element);
        return elements;
    }
    if (canView(value, QMetaType::fromType<QAssociativeIterable>())) {
        const QAssociativeIterable iterable = value.value<QAssociativeIterable>();
        QVariantList keys;
        for (auto it = iterable.begin(); it != iterable.end(); ++it)
            keys.append(it.key());
        return keys;
    }
    return {};
}

std::optional<QVariantList> sequenceElements(const QVariant &value)
{
    if (!value.isValid() || isSafeString(value) || value.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        const QStringList strings = value.toStringList();
        list.reserve(strings.size());
        for (const QString &s : strings)
            list.append(s);
        return list;
    }
    // A value that offers both views counts as a mapping, so the list conversion alone does not
    // settle it.
    if (!value.canConvert<QVariantList>() || isMapping(value))
        return std::nullopt;
    QVariantList list;
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    for (const QVariant &element : iterable)
        list.append(element);
    return list;
}

bool isMapping(const QVariant &value)
{
    return value.isValid() && value.canConvert<QAssociativeIterable>();
}

QList<std::pair<QVariant, QVariant>> mappingEntries(const QVariant &value)
{
    QList<std::pair<QVariant, QVariant>> entries;
    const QAssociativeIterable iterable = value.value<QAssociativeIterable>();
    for (auto it = iterable.begin(); it != iterable.end(); ++it)
        entries.append({it.key(), it.value()});
    // Hash types other than QVariantHash share no type id, so they are recognised by the start of
    // their type name, as in "QHash<QString,int>".
    const QByteArray type(value.metaType().name());
    const bool hashOrder = value.typeId() == QMetaType::QVariantHash || type.startsWith("QHash<")
        || type.startsWith("QMultiHash<");
    if (hashOrder) {
        // Keys are compared by their string form, so a numeric 10 comes before 9. The stable sort
        // leaves entries with equal keys, as a multi-hash can hold, in the order they were read.
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return getSafeString(a.first).string() < getSafeString(b.first).string();
        });
    }
    return entries;
}

QVariantList unpackValues(const QVariant &value)
{
    // A gadget with properties x and y unpacks to those two values. Inherited properties come
    // first, since a meta-object numbers them from its base class on.
    const QMetaType type = value.metaType();
    if (!type.flags().testFlag(QMetaType::IsGadget) || !type.metaObject())
        return loopItems(value);
    const QMetaObject *gadget = type.metaObject();
    QVariantList values;
    for (int i = 0; i < gadget->propertyCount(); ++i)
        values.append(gadget->property(i).readOnGadget(value.constData()));
    return values;
}

bool sequenceContains(const QVariant &container, const QVariant &item)
{
    if (isSafeString(container)) {
        // An item that is not a string is not converted, so the number 1 is not found in "123". An
        // empty string is found in every string.
        return isSafeString(item)
            && getSafeString(container).string().contains(getSafeString(item).string());
    }
    const QVariantList elements = loopItems(container);
    for (const QVariant &element : elements) {
        // A match in either operand order is enough. For a mapping the elements are its keys, so
        // its values are not searched.
        if (equals(element, item) || equals(item, element))
            return true;
    }
    return false;
}

} // namespace Vorlin
