#ifndef VORLIN_LOOKUPCACHE_P_H
#define VORLIN_LOOKUPCACHE_P_H

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QString>
#include <QtCore/QVariant>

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
    {
    }

    /// Makes the value a read copies, for a property read many times.
    void keepEmptyValue()
    {
        if (!isValid() || type == QMetaType::fromType<QVariant>())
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
};

/// What one render has learned about the values it looks properties up in:
/// the route of each type and the properties found by name, so that a
/// template reading the same property of many objects asks Qt once.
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

    /// What @p search finds for @p name on @p metaObject, searched for the
    /// first time only; an invalid property when there is none.
    FoundProperty property(const QMetaObject *metaObject, const QString &name, Search search);

    /// The route of @p type, asked of @p route the first time only.
    LookupRoute route(QMetaType type, Route route);

private:
    LookupCache() = default;
    Q_DISABLE_COPY(LookupCache)

    FoundProperty search(const QMetaObject *metaObject, const QString &name, Search search);

    // A name is known by its text's shared data, which the entry keeps
    // alive: that address then names no other text, and no lookup hashes
    // or compares characters.
    struct Key {
        const QMetaObject *metaObject;
        const void *text;
        bool operator==(const Key &other) const { return metaObject == other.metaObject && text == other.text; }
    };
    // Both are pointers, their low bits always zero: mixed by a multiply
    // whose high bits are folded down, as buckets are picked by the low ones.
    friend size_t qHash(const Key &key, size_t seed)
    {
        const quint64 mixed = (quint64(quintptr(key.metaObject)) ^ (quint64(quintptr(key.text)) << 1)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed ^ (mixed >> 32)) ^ seed;
    }
    struct Found {
        QString name;
        FoundProperty property;
    };

    QHash<Key, Found> m_found;
    QHash<int, LookupRoute> m_routes;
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
inline FoundProperty LookupCache::property(const QMetaObject *metaObject, const QString &name, Search search)
{
    if (const void *text = const_cast<QString &>(name).data_ptr().d_ptr()) {
        const auto found = m_found.constFind(Key{metaObject, text});
        if (found != m_found.cend())
            return found->property;
    }
    return this->search(metaObject, name, search);
}

} // namespace Vorlin

#endif
