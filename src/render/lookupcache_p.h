#ifndef VORLIN_LOOKUPCACHE_P_H
#define VORLIN_LOOKUPCACHE_P_H

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QString>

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

    using Search = QMetaProperty (*)(const QMetaObject *metaObject, const QString &name);
    using Route = LookupRoute (*)(QMetaType type);

    /// What @p search finds for @p name on @p metaObject, searched for the
    /// first time only; an invalid property when there is none.
    QMetaProperty property(const QMetaObject *metaObject, const QString &name, Search search);

    /// The route of @p type, asked of @p route the first time only.
    LookupRoute route(QMetaType type, Route route);

private:
    LookupCache() = default;
    Q_DISABLE_COPY(LookupCache)

    // A name is known by its text's shared data, which the entry keeps
    // alive: that address then names no other text, and no lookup hashes
    // or compares characters.
    struct Key {
        const QMetaObject *metaObject;
        const void *text;
        bool operator==(const Key &other) const { return metaObject == other.metaObject && text == other.text; }
    };
    friend size_t qHash(const Key &key, size_t seed);
    struct Found {
        QString name;
        QMetaProperty property;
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

} // namespace Vorlin

#endif
