/*
 * Installs the per-render lookup cache for a thread and handles its misses. The inline lookups in
 * the header come here to add a property or to keep a stored value, and route() remembers how each
 * type is looked up.
 */
#include "lookupcache_p.h"

#include <algorithm>

namespace Vorlin
{

namespace
{

thread_local LookupCache *installed = nullptr;

} // namespace

// A nested Scope finds a cache installed and leaves it in place, so its own stays unused and its
// destructor must not clear the pointer.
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

const FoundProperty *LookupCache::insert(const QMetaObject *metaObject, const QString &name, Search search)
{
    m_found.push_back(std::make_unique<Found>(Found{metaObject, name, search(metaObject, name)}));
    Found &found = *m_found.back();
    found.property.keepEmptyValue();
    // Probing ends at an empty slot, so half are kept free: 16 entries fit in 32 slots, and the
    // 17th doubles them to 64 and places every entry anew, itself included.
    if (m_found.size() * 2 > m_slots.size()) {
        m_slots.assign(std::max<size_t>(32, m_slots.size() * 2), Slot());
        for (const std::unique_ptr<Found> &kept : m_found)
            place(*kept);
    } else {
        place(found);
    }
    return &found.property;
}

void LookupCache::place(const Found &found)
{
    const void *text = textOf(found.name);
    size_t i = slotFor(found.metaObject, text);
    while (m_slots[i].found)
        i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = Slot{found.metaObject, text, &found};
}

const QVariant *LookupCache::keepStored(Stored &slot, const QVariant &container, const QString &key, KeyHash keyHash,
                                        FindStored find)
{
    slot.keptContainer = container;
    slot.keptKey = key;
    slot.container = dataOf(container);
    slot.key = textOf(key);
    slot.seenContainer = nullptr;
    slot.seenKey = nullptr;
    slot.seenAgain = 0;
    // Searched in the kept copy, whose shared data this slot holds on to, so the pointer outlives
    // the caller's container. A null result is kept as well.
    slot.value = find(slot.keptContainer, key, keyHash);
    return slot.value;
}

LookupRoute LookupCache::route(QMetaType type, Route route)
{
    const int id = type.id();
    if (id == m_lastType)
        return m_lastRoute;
    auto found = m_routes.constFind(id);
    if (found == m_routes.cend())
        found = m_routes.insert(id, route(type));
    m_lastType = id;
    m_lastRoute = *found;
    return m_lastRoute;
}

} // namespace Vorlin
