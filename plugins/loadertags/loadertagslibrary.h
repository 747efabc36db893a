/*
 * Declares the plugin class that hands out the node factories of the three template composition
 * tags and has no filters to offer.
 */
#ifndef VORLIN_LOADERTAGSLIBRARY_H
#define VORLIN_LOADERTAGSLIBRARY_H

#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

namespace Vorlin
{

/// Template composition: extends, block and include.
class LoaderTagsLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    explicit LoaderTagsLibrary(QObject *parent = nullptr);

    // The name makes no difference to the result.
    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;
};

} // namespace Vorlin

#endif
