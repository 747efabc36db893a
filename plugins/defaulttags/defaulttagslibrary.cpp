#include "defaulttagslibrary.h"

#include <vorlin/node.h>

namespace Vorlin
{

DefaultTagsLibrary::DefaultTagsLibrary(QObject *parent)
    : QObject(parent)
{
}

QHash<QString, AbstractNodeFactory *> DefaultTagsLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    QHash<QString, AbstractNodeFactory *> factories;
    return factories;
}

QHash<QString, Filter *> DefaultTagsLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

} // namespace Vorlin
