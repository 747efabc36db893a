#include "defaultfilterslibrary.h"

#include "functionfilter.h"

using namespace Vorlin;

DefaultFiltersLibrary::DefaultFiltersLibrary(QObject *parent) : QObject(parent) { }

QHash<QString, AbstractNodeFactory *> DefaultFiltersLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

QHash<QString, Filter *> DefaultFiltersLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    QHash<QString, Filter *> filters;
    const QList<QList<FilterSpec>> families = {
        stringFilters(), escapingFilters(), htmlFilters(), urlizeFilters(),
        listFilters(),   numberFilters(),   logicFilters(), dateFilters()};
    for (const QList<FilterSpec> &family : families) {
        for (const FilterSpec &spec : family)
            filters.insert(QString::fromLatin1(spec.name), new FunctionFilter(spec));
    }
    return filters;
}
