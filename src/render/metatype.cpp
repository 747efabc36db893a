#include "metatype.h"

#include "customtyperegistry_p.h"
#include "lookupcache_p.h"

#include <QtCore/QAssociativeIterable>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QSequentialIterable>

#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Vorlin
{

namespace
{

QVariant enumVariable(const QMetaEnum &enumerator, int value)
{
    return QVariant::fromValue(MetaEnumVariable(enumerator, value));
}

// The number an enumeration value stands for, read in place as Qt's own
// conversion reads it (other types, flags among them, convert).
int enumNumber(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (!(type.flags() & QMetaType::IsEnumeration))
        return value.toInt();
    const void *data = value.constData();
    const bool isUnsigned = type.flags() & QMetaType::IsUnsignedEnumeration;
    qlonglong number = 0;
    switch (type.sizeOf()) {
    case 1:
        number = isUnsigned ? qlonglong(*static_cast<const quint8 *>(data)) : *static_cast<const qint8 *>(data);
        break;
    case 2:
        number = isUnsigned ? qlonglong(*static_cast<const quint16 *>(data)) : *static_cast<const qint16 *>(data);
        break;
    case 4:
        number = isUnsigned ? qlonglong(*static_cast<const quint32 *>(data)) : *static_cast<const qint32 *>(data);
        break;
    case 8:
        number = isUnsigned ? qlonglong(*static_cast<const quint64 *>(data)) : *static_cast<const qint64 *>(data);
        break;
    default:
        return value.toInt();
    }
    return int(number);
}

QVariant propertyValue(const QMetaProperty &metaProperty, const QVariant &value)
{
    if (metaProperty.isEnumType())
        return enumVariable(metaProperty.enumerator(), enumNumber(value));
    return value;
}

// A property name as meta-objects spell names, a C string, built on the
// stack; a name holding a NUL is none of them.
class MetaName
{
public:
    explicit MetaName(const QString &name)
    {
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (ascii) {
            for (const QChar ch : name)
                m_bytes.append(char(ch.unicode()));
        } else {
            const QByteArray utf8 = name.toUtf8();
            m_bytes.append(utf8.constData(), utf8.size());
        }
        m_fits = !std::memchr(m_bytes.constData(), '\0', m_bytes.size());
        m_bytes.append('\0');
    }

    /// Null when no meta-object name can match.
    const char *cString() const { return m_fits ? m_bytes.constData() : nullptr; }

private:
    QVarLengthArray<char, 64> m_bytes;
    bool m_fits = false;
};

// The first property of that name in index order, base classes first, as a
// scan of all properties would find it; a class may redeclare a base's.
int propertyIndex(const QMetaObject *metaObject, const char *name)
{
    int index = metaObject->indexOfProperty(name);
    const QMetaObject *holder = metaObject;
    while (index >= 0) {
        while (holder && holder->propertyOffset() > index)
            holder = holder->superClass();
        holder = holder ? holder->superClass() : nullptr;
        const int lower = holder ? holder->indexOfProperty(name) : -1;
        if (lower < 0)
            break;
        index = lower;
    }
    return index;
}

QMetaProperty objectProperty(const QMetaObject *metaObject, const QString &property)
{
    const MetaName name(property);
    const int index = name.cString() ? propertyIndex(metaObject, name.cString()) : -1;
    return index >= 0 ? metaObject->property(index) : QMetaProperty();
}

// Gadgets have no such rule: the class's own declaration wins.
QMetaProperty gadgetProperty(const QMetaObject *metaObject, const QString &property)
{
    const MetaName name(property);
    const int index = name.cString() ? metaObject->indexOfProperty(name.cString()) : -1;
    return index >= 0 ? metaObject->property(index) : QMetaProperty();
}

// Templates read the same few properties of many objects: within a render
// each is searched for once.
QMetaProperty findProperty(const QMetaObject *metaObject, const QString &name, LookupCache::Search search)
{
    if (LookupCache *cache = LookupCache::current())
        return cache->property(metaObject, name, search);
    return search(metaObject, name);
}

// Meta-object names are C strings, so a name holding a NUL is none of them;
// handed to a char * lookup it would be cut short and match a shorter name.
bool fitsCString(const QByteArray &name)
{
    return !name.contains('\0');
}

// An enumeration by its name (the whole enumeration) or one of its keys.
QVariant lookupEnumerator(const QMetaObject *metaObject, const QString &property)
{
    const QByteArray key = property.toLatin1();
    const bool keyFits = fitsCString(key);
    for (int i = 0; i < metaObject->enumeratorCount(); ++i) {
        const QMetaEnum enumerator = metaObject->enumerator(i);
        if (QLatin1String(enumerator.name()) == property)
            return enumVariable(enumerator, -1);
        const int value = keyFits ? enumerator.keyToValue(key.constData()) : -1;
        if (value >= 0)
            return enumVariable(enumerator, value);
    }
    return {};
}

// A property's value read into a variant made for it. QMetaProperty::read
// does the same with more set-up on each call; a property of type QVariant,
// or a class that hands out its own storage, still gets what it would.
QVariant readProperty(const QMetaProperty &metaProperty, const QObject *target)
{
    const QMetaType type = metaProperty.metaType();
    if (type == QMetaType::fromType<QVariant>())
        return metaProperty.read(target);
    QVariant value(type);
    void *storage = value.data();
    int status = -1;
    void *argv[] = {storage, &value, &status};
    QMetaObject::metacall(const_cast<QObject *>(target), QMetaObject::ReadProperty, metaProperty.propertyIndex(), argv);
    if (status == -1 && argv[0] != storage)
        return QVariant(type, argv[0]);
    return value;
}

QVariant lookupObject(const QVariant &object, const QString &property)
{
    // A pointer to any QObject subclass is read in place, as Qt's own
    // conversion does; other types convert.
    const QObject *target = object.metaType().flags() & QMetaType::PointerToQObject
        ? *static_cast<QObject *const *>(object.constData())
        : qvariant_cast<QObject *>(object);
    if (!target)
        return {};

    if (property == QLatin1String("objectName"))
        return target->objectName();

    if (property == QLatin1String("children")) {
        const QObjectList children = target->children();
        if (children.isEmpty())
            return {};
        QVariantList result;
        result.reserve(children.size());
        for (QObject *child : children)
            result.append(QVariant::fromValue(child));
        return result;
    }

    const QMetaObject *metaObject = target->metaObject();
    const QMetaProperty metaProperty = findProperty(metaObject, property, objectProperty);
    if (metaProperty.isValid())
        return propertyValue(metaProperty, readProperty(metaProperty, target));

    const QVariant enumerator = lookupEnumerator(metaObject, property);
    if (enumerator.isValid())
        return enumerator;

    const MetaName name(property);
    return name.cString() ? target->property(name.cString()) : QVariant();
}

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

// The common container types by their exact type, without Qt's generic
// views and conversions, which take a global lock on every call.
std::optional<QVariant> lookupKnownType(const QVariant &object, const QString &property)
{
    switch (object.typeId()) {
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
    // Also every pointer to a QObject subclass.
    if (object.metaType().flags() & QMetaType::PointerToQObject)
        return lookupObject(object, property);
    return std::nullopt;
}

bool isGadget(QMetaType type)
{
    return type.metaObject() && (type.flags() & QMetaType::IsGadget);
}

// Empty when the gadget has neither a property nor an enumeration of that name.
std::optional<QVariant> lookupGadget(const QVariant &object, const QString &property)
{
    const QMetaObject *metaObject = object.metaType().metaObject();
    const QMetaProperty metaProperty = findProperty(metaObject, property, gadgetProperty);
    if (metaProperty.isValid())
        return propertyValue(metaProperty, metaProperty.readOnGadget(object.constData()));
    const QVariant enumerator = lookupEnumerator(metaObject, property);
    if (enumerator.isValid())
        return enumerator;
    return std::nullopt;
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
    if (auto result = lookupKnownType(object, property))
        return *std::move(result);
    switch (cachedRouteOf(object.metaType())) {
    case LookupRoute::Object:
        return lookupObject(object, property);
    case LookupRoute::Sequence:
        return lookupSequence(object, property);
    case LookupRoute::Associative:
        return lookupAssociative(object, property);
    case LookupRoute::Gadget:
        if (const auto result = lookupGadget(object, property))
            return *result;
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
