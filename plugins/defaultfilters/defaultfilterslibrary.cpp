/*
 * Builds the plugin's filter table by wrapping each entry of the family lists in a new filter
 * object under its name; it offers no tags.
 */
#include "defaultfilterslibrary.h"

#include "functionfilter.h"
#include "localizedfilter.h"

using namespace Vorlin;

DefaultFiltersLibrary::DefaultFiltersLibrary(QObject *parent)
    : QObject(parent)
{
}

QHash<QString, AbstractNodeFactory *> DefaultFiltersLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

QHash<QString, Filter *> DefaultFiltersLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    QHash<QString, Filter *> filters;
    const QList<QList<FilterEntry>> families = {
        stringFilters(), escapingFilters(), htmlFilters(), urlizeFilters(),
        listFilters(), numberFilters(), logicFilters(), dateFilters(), debugFilters()};
    for (const QList<FilterEntry> &family : families) {
        // A name must occur in one family only, because insert replaces an earlier entry. No
        // pointer to the new objects is kept here.
        for (const FilterEntry &entry : family)
            filters.insert(QString::fromLatin1(entry.name), new FunctionFilter(entry));
    }
    // These entries have a function type of their own and so need the other wrapper.
    for (const QList<LocalizedFilterEntry> &family : {localizedDateFilters(), localizedNumberFilters()}) {
        for (const LocalizedFilterEntry &entry : family)
            filters.insert(QString::fromLatin1(entry.name), new LocalizedFunctionFilter(entry));
    }
    return filters;
}
