#include "metatype.h"

#include "customtyperegistry_p.h"
#include "lookupcache_p.h"
#include "propertylookup_p.h"

#include <QtCore/QAssociativeIterable>
#include <QtCore/QSequentialIterable>

#include <optional>

namespace Vorlin
{

namespace
{

// Qt also views text as a sequence of characters; for templates a string is
// one value, and its methods come from the registry.
bool isSequence(QMetaType type)
{
    const int id = type.id();
    return id != QMetaType::QString && id != QMetaType::QByteArray
        && QMetaType::canConvert(type, QMetaType::fromType<QVariantList>());
}

// The value to iterate: the value itself when Qt can view it as a container,
// otherwise its conversion (a type with a converter to a list or hash only
// would show up empty).
template<typename Iterable, typename Container>
QVariant iterableForm(const QVariant &object)
{
    if (QMetaType::canView(object.metaType(), QMetaType::fromType<Iterable>()))
        return object;
    return QVariant::fromValue(object.value<Container>());
}

// An element of a container, as a QVariant: QVariantList holds them as such.
QVariant elementValue(const QVariant &element)
{
    return element;
}

template<typename T>
QVariant elementValue(const T &element)
{
    return QVariant::fromValue(element);
}

// Works on the containers themselves and on Qt's generic views of them alike.
template<typename Sequence>
QVariant lookupInSequence(const Sequence &sequence, const QString &property)
{
    const qsizetype size = sequence.size();

    if (property == QLatin1String("size") || property == QLatin1String("count"))
        return static_cast<int>(size);

    bool ok = false;
    const int index = property.toInt(&ok);
    if (!ok || index < 0 || index >= size)
        return {};
    return elementValue(sequence.at(index));
}

QVariant lookupSequence(const QVariant &object, const QString &property)
{
    const QVariant sequence = iterableForm<QSequentialIterable, QVariantList>(object);
    return lookupInSequence(sequence.value<QSequentialIterable>(), property);
}

auto findKey(const QAssociativeIterable &iterable, const QString &key)
{
    return iterable.find(QVariant(key));
}

template<typename Map>
auto findKey(const Map &map, const QString &key)
{
    return map.constFind(key);
}

template<typename Associative>
QVariant lookupInAssociative(const Associative &container, const QString &property)
{
    const auto found = findKey(container, property);
    if (found != container.end())
        return found.value();

    if (property == QLatin1String("items")) {
        QVariantList items;
        for (auto it = container.begin(); it != container.end(); ++it)
            items.append(QVariant(QVariantList{it.key(), it.value()}));
        return items;
    }
    if (property == QLatin1String("keys")) {
        QVariantList keys;
        for (auto it = container.begin(); it != container.end(); ++it)
            keys.append(it.key());
        return keys;
    }
    if (property == QLatin1String("values")) {
        QVariantList values;
        for (auto it = container.begin(); it != container.end(); ++it)
            values.append(it.value());
        return values;
    }
    if (property == QLatin1String("count") || property == QLatin1String("size"))
        return static_cast<int>(container.size());
    return {};
}

QVariant lookupAssociative(const QVariant &object, const QString &property)
{
    const QVariant container = iterableForm<QAssociativeIterable, QVariantHash>(object);
    return lookupInAssociative(container.value<QAssociativeIterable>(), property);
}

template<typename T>
const T &held(const QVariant &object)
{
    return *static_cast<const T *>(object.constData());
}

bool isGadget(QMetaType type)
{
    return type.metaObject() && (type.flags() & QMetaType::IsGadget);
}

LookupRoute routeOf(QMetaType type)
{
    if (QMetaType::canConvert(type, QMetaType::fromType<QObject *>()))
        return LookupRoute::Object;
    if (isSequence(type))
        return LookupRoute::Sequence;
    if (QMetaType::canConvert(type, QMetaType::fromType<QVariantHash>()))
        return LookupRoute::Associative;
    if (isGadget(type))
        return LookupRoute::Gadget;
    return LookupRoute::Registry;
}

// Qt answers the conversion questions of routeOf under a global lock, and
// the answers change only when a converter is registered: within a render
// each type is asked about once.
LookupRoute cachedRouteOf(QMetaType type)
{
    if (LookupCache *cache = LookupCache::current())
        return cache->route(type, routeOf);
    return routeOf(type);
}

} // namespace

QVariant MetaType::lookup(const QVariant &object, const QString &property)
{
    // The common container types by their exact type, and below every
    // pointer to a QObject subclass, without Qt's generic views and
    // conversions, which take a global lock on every call.
    const QMetaType type = object.metaType();
    switch (type.id()) {
    case QMetaType::QVariantHash:
        return lookupInAssociative(held<QVariantHash>(object), property);
    case QMetaType::QVariantMap:
        return lookupInAssociative(held<QVariantMap>(object), property);
    case QMetaType::QVariantList:
        return lookupInSequence(held<QVariantList>(object), property);
    case QMetaType::QStringList:
        return lookupInSequence(held<QStringList>(object), property);
    default:
        break;
    }
    const LookupRoute route = type.flags() & QMetaType::PointerToQObject ? LookupRoute::Object : cachedRouteOf(type);
    switch (route) {
    case LookupRoute::Object:
        return lookupObjectProperty(object, property);
    case LookupRoute::Sequence:
        return lookupSequence(object, property);
    case LookupRoute::Associative:
        return lookupAssociative(object, property);
    case LookupRoute::Gadget:
        if (auto result = lookupGadgetProperty(object, property))
            return *std::move(result);
        break;
    case LookupRoute::Registry:
        break;
    }
    return CustomTypeRegistry::instance().lookup(object, property);
}

void MetaType::registerLookUpOperator(int id, LookUpOperator op)
{
    CustomTypeRegistry::instance().registerLookUpOperator(id, op);
}

bool MetaType::lookupAlreadyRegistered(int id)
{
    return CustomTypeRegistry::instance().lookupAlreadyRegistered(id);
}

void MetaType::internalLock()
{
    CustomTypeRegistry::instance().lock();
}

void MetaType::internalUnlock()
{
    CustomTypeRegistry::instance().unlock();
}

} // namespace Vorlin
