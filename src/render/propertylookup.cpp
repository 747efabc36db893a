#include "propertylookup_p.h"

#include "lookupcache_p.h"
#include "metaenumvariable.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Vorlin
{

namespace
{

QVariant enumVariable(const QMetaEnum &enumerator, int value)
{
    return QVariant::fromValue(MetaEnumVariable(enumerator, value));
}

template<typename Signed>
qlonglong heldNumber(const void *data, bool isUnsigned)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    return isUnsigned ? qlonglong(*static_cast<const Unsigned *>(data)) : qlonglong(*static_cast<const Signed *>(data));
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
    switch (type.sizeOf()) {
    case 1:
        return int(heldNumber<qint8>(data, isUnsigned));
    case 2:
        return int(heldNumber<qint16>(data, isUnsigned));
    case 4:
        return int(heldNumber<qint32>(data, isUnsigned));
    case 8:
        return int(heldNumber<qint64>(data, isUnsigned));
    default:
        return value.toInt();
    }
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

// A name no property has may be an enumeration or one of its keys.
FoundProperty notAProperty(const QMetaObject *metaObject, const QString &property)
{
    FoundProperty found;
    found.enumerator = lookupEnumerator(metaObject, property);
    return found;
}

FoundProperty objectProperty(const QMetaObject *metaObject, const QString &property)
{
    const MetaName name(property);
    const int index = name.cString() ? propertyIndex(metaObject, name.cString()) : -1;
    return index >= 0 ? FoundProperty(metaObject->property(index)) : notAProperty(metaObject, property);
}

// On a gadget the class's own declaration of a name wins, not its base's.
FoundProperty gadgetProperty(const QMetaObject *metaObject, const QString &property)
{
    const MetaName name(property);
    const int index = name.cString() ? metaObject->indexOfProperty(name.cString()) : -1;
    return index >= 0 ? FoundProperty(metaObject->property(index)) : notAProperty(metaObject, property);
}

// Templates read the same few properties of many objects: within a render
// each is searched for once and handed to @p read where it is kept; what a
// render cannot keep is searched for every time.
template<typename Read>
auto withProperty(const QMetaObject *metaObject, const QString &name, LookupCache::Search search, Read read)
{
    if (LookupCache *cache = LookupCache::current()) {
        if (const FoundProperty *found = cache->property(metaObject, name, search))
            return read(*found);
    }
    return read(search(metaObject, name));
}

// Most names differ in length: compared without a call then.
bool isName(const QString &property, QLatin1String name)
{
    return property.size() == name.size() && property == name;
}

// The value of a found property, read as QMetaProperty::read reads it but
// with the set-up worked out once: into a value of its type, which @p call
// hands to the class's read. A property of type QVariant is read into the
// variant itself, and a class may answer with its own storage or, setting
// the status, in the variant.
template<typename Call>
QVariant readProperty(const FoundProperty &found, Call call)
{
    const bool isVariant = found.isVariant;
    QVariant value = found.empty.isValid() ? found.empty : isVariant ? QVariant()
                                                                     : QVariant(found.type);
    // Shared with nobody: written without detaching.
    void *storage = isVariant ? &value : const_cast<void *>(value.constData());
    int status = -1;
    void *argv[] = {storage, &value, &status};
    call(argv);
    if (status == -1 && !isVariant && argv[0] != storage)
        value = QVariant(found.type, argv[0]);
    if (found.isEnum)
        value = enumVariable(found.property.enumerator(), enumNumber(value));
    return value;
}

} // namespace

QVariant lookupObjectProperty(const QVariant &object, const QString &property)
{
    // A pointer to any QObject subclass is read in place, as Qt's own
    // conversion does; other types convert.
    QObject *target = object.metaType().flags() & QMetaType::PointerToQObject
        ? *static_cast<QObject *const *>(object.constData())
        : qvariant_cast<QObject *>(object);
    if (!target)
        return {};

    if (isName(property, QLatin1String("objectName")))
        return target->objectName();

    if (isName(property, QLatin1String("children"))) {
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
    return withProperty(metaObject, property, objectProperty, [&](const FoundProperty &found) {
        if (found.isValid()) {
            // Through the object's own metacall, which a dynamic meta-object
            // may take over.
            return readProperty(found, [&](void **argv) {
                QMetaObject::metacall(target, QMetaObject::ReadProperty, found.index, argv);
            });
        }
        if (found.enumerator.isValid())
            return found.enumerator;
        const MetaName name(property);
        return name.cString() ? target->property(name.cString()) : QVariant();
    });
}

std::optional<QVariant> lookupGadgetProperty(const QVariant &object, const QString &property)
{
    const QMetaObject *metaObject = object.metaType().metaObject();
    return withProperty(metaObject, property, gadgetProperty, [&](const FoundProperty &found) -> std::optional<QVariant> {
        if (found.isValid()) {
            // A gadget has no metacall of its own: its class reads the
            // property in its static one, as QMetaProperty::readOnGadget has
            // it do.
            auto *gadget = reinterpret_cast<QObject *>(const_cast<void *>(object.constData()));
            return readProperty(found, [&](void **argv) {
                found.property.enclosingMetaObject()->d.static_metacall(gadget, QMetaObject::ReadProperty,
                                                                        found.relativeIndex, argv);
            });
        }
        if (found.enumerator.isValid())
            return found.enumerator;
        return std::nullopt;
    });
}

} // namespace Vorlin
