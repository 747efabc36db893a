/*
 * Connects the plugin's root object to the functions that build its factories and filters,
 * whatever name is passed.
 */
#include "testtagslibrary.h"

QHash<QString, Vorlin::AbstractNodeFactory *> TestTagsLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    return createTestTagFactories();
}

QHash<QString, Vorlin::Filter *> TestTagsLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return createTestFilters();
}
