#ifndef VORLIN_LOOKUPCACHE_P_H
#define VORLIN_LOOKUPCACHE_P_H

#include "hashedkey_p.h"

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstring>
#include <memory>
#include <vector>

namespace Vorlin
{

/// How values of a type are looked up, after the fast paths for exact types.
enum class LookupRoute {
    Object,
    Sequence,
    Associative,
    Gadget,
    Registry
};

/// A property found by name, with what reading it takes worked out once.
struct FoundProperty {
    FoundProperty() = default;
    explicit FoundProperty(const QMetaProperty &found)
        : property(found)
        , type(found.metaType())
        , index(found.propertyIndex())
        , relativeIndex(found.relativePropertyIndex())
        , isEnum(found.isEnumType())
        , isVariant(type == QMetaType::fromType<QVariant>())
    {
    }

    /// Makes the value a read copies, for a property read many times.
    void keepEmptyValue()
    {
        if (!isValid() || isVariant)
            return;
        empty = QVariant(type);
        // A value kept out of line is shared by copies until one is
        // written to: a read makes its own then.
        if (QVariant(empty).constData() == empty.constData())
            empty = QVariant();
    }

    bool isValid() const { return property.isValid(); }

    QMetaProperty property;
    QMetaType type;
    /// A value of the type for a read to write into, where a copy costs
    /// less than a new one; otherwise invalid, and a read makes one.
    QVariant empty;
    int index = -1;
    /// Within the class that declares it.
    int relativeIndex = -1;
    bool isEnum = false;
    /// Of type QVariant: read into the variant itself.
    bool isVariant = false;
    /// Where no property has the name: the enumeration or the key of one
    /// it names, if any.
    QVariant enumerator;
};

/// What one render has learned about the values it looks properties up in:
/// the route of each type and the properties found by name, so that a
/// template reading the same property of many objects asks Qt once; and the
/// value under each key of the hashes and maps it reads, so that a template
/// reading the same key of the same container asks the container once.
///
/// It lives for one render on the rendering thread, never longer: between
/// renders a meta-object can go (a plugin unloaded) or be rebuilt in place
/// (dynamic meta-objects), and its address then names another class; and a
/// host may register converters that change a type's route.
class LookupCache
{
public:
    class Scope;

    /// The cache of the render running on this thread, or null.
    static LookupCache *current();

    using Search = FoundProperty (*)(const QMetaObject *metaObject, const QString &name);
    using Route = LookupRoute (*)(QMetaType type);

    /// What @p search finds for @p name on @p metaObject (an invalid
    /// property when there is none), searched for the first time only and
    /// kept where it is for the rest of the render. Null for a name the
    /// cache cannot keep: text without shared data (literals, raw data)
    /// may be gone or changed by the next lookup.
    const FoundProperty *property(const QMetaObject *metaObject, const QString &name, Search search);

    /// The route of @p type, asked of @p route the first time only.
    LookupRoute route(QMetaType type, Route route);

    using FindStored = const QVariant *(*)(const QVariant &container, const QString &key, KeyHash keyHash);

    /// What @p find gives for @p key in @p container, a QVariantHash or a
    /// QVariantMap: the value stored under the key, or null. A key read
    /// three times running (in its slot) is kept from then on, and the
    /// container's data with it, so that it cannot change in place (a writer
    /// copies it first) nor be freed and its address taken by another
    /// container. A key read once or twice, as in a loop over many records,
    /// costs no copies.
    const QVariant *storedValue(const QVariant &container, const QString &key, KeyHash keyHash, FindStored find);

private:
    LookupCache() = default;
    Q_DISABLE_COPY(LookupCache)

    // A name is known by its text's shared data, which the entry keeps
    // alive: that address then names no other text, and a lookup compares
    // two pointers, no characters.
    static const void *textOf(const QString &name) { return const_cast<QString &>(name).data_ptr().d_ptr(); }

    struct Found {
        const QMetaObject *metaObject;
        QString name;
        FoundProperty property;
    };
    struct Slot {
        const QMetaObject *metaObject = nullptr;
        const void *text = nullptr;
        const Found *found = nullptr;
    };

    // Both are pointers, their low bits always zero: mixed by a multiply
    // whose high bits are folded down onto the low ones that pick a slot.
    size_t slotFor(const QMetaObject *metaObject, const void *text) const
    {
        const quint64 mixed = (quint64(quintptr(metaObject)) ^ (quint64(quintptr(text)) << 1)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed ^ (mixed >> 32)) & (m_slots.size() - 1);
    }
    const FoundProperty *insert(const QMetaObject *metaObject, const QString &name, Search search);
    void place(const Found &found);

    /// Open addressing, at most half full; a power of two in size.
    std::vector<Slot> m_slots;
    /// Each where it was made, so that a property handed out stays valid
    /// while a nested render finds more; nothing is allocated for a render
    /// that looks nothing up.
    std::vector<std::unique_ptr<Found>> m_found;
    // A container is known by its shared data, which the entry keeps
    // alive through its own copy; empty containers share none.
    static const void *dataOf(const QVariant &container)
    {
        static_assert(sizeof(QVariantHash) == sizeof(void *) && sizeof(QVariantMap) == sizeof(void *),
                      "a container is one pointer to its shared data");
        const void *data;
        std::memcpy(&data, container.constData(), sizeof data);
        return data;
    }
    struct Stored {
        const void *container = nullptr;
        const void *key = nullptr;
        const QVariant *value = nullptr;
        QVariant keptContainer;
        QString keptKey;
        // The last key read here and not kept, and how often since it
        // came: addresses only, never followed, so it may name what is gone.
        const void *seenContainer = nullptr;
        const void *seenKey = nullptr;
        int seenAgain = 0;
    };
    static constexpr int readsBeforeKeeping = 2;
    static constexpr size_t storedSlotCount = 256;
    static size_t storedSlotFor(const void *container, const void *key)
    {
        const quint64 mixed = (quint64(quintptr(container)) ^ (quint64(quintptr(key)) << 1)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> 56) & (storedSlotCount - 1);
    }
    const QVariant *keepStored(Stored &slot, const QVariant &container, const QString &key, KeyHash keyHash,
                               FindStored find);

    QHash<int, LookupRoute> m_routes;
    /// One kept value per slot; made on first use.
    std::unique_ptr<Stored[]> m_stored;
    /// The type asked about last, as a loop asks about one type over and over.
    int m_lastType = -1;
    LookupRoute m_lastRoute = LookupRoute::Registry;
};

/// Makes its cache the one of this thread while it lives, unless an outer
/// render on this thread has one already.
class LookupCache::Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    LookupCache m_cache;
    const bool m_installs;
};

// Inline: the hit is the common case, and cheaper than a call.
inline const FoundProperty *LookupCache::property(const QMetaObject *metaObject, const QString &name, Search search)
{
    const void *text = textOf(name);
    if (!text)
        return nullptr;
    if (!m_slots.empty()) {
        for (size_t i = slotFor(metaObject, text); m_slots[i].found; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.metaObject == metaObject && slot.text == text)
                return &slot.found->property;
        }
    }
    return insert(metaObject, name, search);
}

inline const QVariant *LookupCache::storedValue(const QVariant &container, const QString &key, KeyHash keyHash,
                                                FindStored find)
{
    const void *data = dataOf(container);
    const void *text = textOf(key);
    if (!data || !text)
        return find(container, key, keyHash);
    if (!m_stored)
        m_stored = std::make_unique<Stored[]>(storedSlotCount);
    Stored &slot = m_stored[storedSlotFor(data, text)];
    if (slot.container == data && slot.key == text)
        return slot.value;
    if (slot.seenContainer == data && slot.seenKey == text) {
        if (++slot.seenAgain == readsBeforeKeeping)
            return keepStored(slot, container, key, keyHash, find);
    } else {
        slot.seenContainer = data;
        slot.seenKey = text;
        slot.seenAgain = 0;
    }
    return find(container, key, keyHash);
}

} // namespace Vorlin

#endif
