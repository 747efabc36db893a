#include "loadertagslibrary.h"

#include <vorlin/node.h>

namespace Vorlin
{

LoaderTagsLibrary::LoaderTagsLibrary(QObject *parent)
    : QObject(parent)
{
}

QHash<QString, AbstractNodeFactory *> LoaderTagsLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    QHash<QString, AbstractNodeFactory *> factories;
    return factories;
}

QHash<QString, Filter *> LoaderTagsLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

} // namespace Vorlin
