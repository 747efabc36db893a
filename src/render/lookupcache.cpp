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

FoundProperty LookupCache::search(const QMetaObject *metaObject, const QString &name, Search search)
{
    // Text without shared data (literals, raw data) may be gone or changed
    // by the next lookup; it is searched for every time.
    const void *text = const_cast<QString &>(name).data_ptr().d_ptr();
    FoundProperty property = search(metaObject, name);
    if (text) {
        property.keepEmptyValue();
        m_found.insert(Key{metaObject, text}, Found{name, property});
    }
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
