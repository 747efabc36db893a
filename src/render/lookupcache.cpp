#include "lookupcache_p.h"

namespace Vorlin
{

namespace
{

thread_local LookupCache *installed = nullptr;

} // namespace

LookupCache::Scope::Scope()
    : m_installs(!installed)
{
    if (m_installs)
        installed = &m_cache;
}

LookupCache::Scope::~Scope()
{
    if (m_installs)
        installed = nullptr;
}

LookupCache *LookupCache::current()
{
    return installed;
}

// Both are pointers, their low bits always zero: mixed by a multiply whose
// high bits are folded down, as buckets are picked by the low ones.
size_t qHash(const LookupCache::Key &key, size_t seed)
{
    const quint64 mixed = (quint64(quintptr(key.metaObject)) ^ (quint64(quintptr(key.text)) << 1)) * 0x9E3779B97F4A7C15ull;
    return size_t(mixed ^ (mixed >> 32)) ^ seed;
}

QMetaProperty LookupCache::property(const QMetaObject *metaObject, const QString &name, Search search)
{
    // Text without shared data (literals, raw data) may be gone or changed
    // by the next lookup; it is searched for every time.
    const void *text = const_cast<QString &>(name).data_ptr().d_ptr();
    if (!text)
        return search(metaObject, name);
    const Key key{metaObject, text};
    const auto found = m_found.constFind(key);
    if (found != m_found.cend())
        return found->property;
    const QMetaProperty property = search(metaObject, name);
    m_found.insert(key, Found{name, property});
    return property;
}

LookupRoute LookupCache::route(QMetaType type, Route route)
{
    const auto found = m_routes.constFind(type.id());
    if (found != m_routes.cend())
        return *found;
    const LookupRoute known = route(type);
    m_routes.insert(type.id(), known);
    return known;
}

} // namespace Vorlin
