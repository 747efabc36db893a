#include "loadertagslibrary.h"

#include "block.h"
#include "extends.h"
#include "include.h"

namespace Vorlin
{

LoaderTagsLibrary::LoaderTagsLibrary(QObject *parent)
    : QObject(parent)
{
}

QHash<QString, AbstractNodeFactory *> LoaderTagsLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    // New objects on every call: the parser that receives them deletes them.
    return {
        {QStringLiteral("block"), new BlockNodeFactory},
        {QStringLiteral("extends"), new ExtendsNodeFactory},
        {QStringLiteral("include"), new IncludeNodeFactory},
    };
}

QHash<QString, Filter *> LoaderTagsLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

} // namespace Vorlin
