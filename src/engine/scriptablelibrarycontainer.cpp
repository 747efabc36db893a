/*
 * Holds the factories and filters of a script library between the run that makes them and the
 * caller that takes them. The setters replace the hashes and delete nothing, so objects nobody
 * took must go through clear() first.
 */
#include "scriptablelibrarycontainer_p.h"

#include "filter.h"
#include "node.h"

using namespace Vorlin;

ScriptableLibraryContainer::ScriptableLibraryContainer(const QHash<QString, AbstractNodeFactory *> &factories,
                                                       const QHash<QString, Filter *> &filters)
    : m_factories(factories)
    , m_filters(filters)
{
}

void ScriptableLibraryContainer::setNodeFactories(const QHash<QString, AbstractNodeFactory *> &factories)
{
    m_factories = factories;
}

void ScriptableLibraryContainer::setFilters(const QHash<QString, Filter *> &filters)
{
    m_filters = filters;
}

void ScriptableLibraryContainer::clear()
{
    // Once a caller has taken these objects it owns them, and deleting them here would leave it
    // with dangling pointers.
    qDeleteAll(m_factories);
    qDeleteAll(m_filters);
    m_factories.clear();
    m_filters.clear();
}

QHash<QString, AbstractNodeFactory *> ScriptableLibraryContainer::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    return m_factories;
}

QHash<QString, Filter *> ScriptableLibraryContainer::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return m_filters;
}
