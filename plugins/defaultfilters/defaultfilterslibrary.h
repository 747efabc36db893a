/*
 * Declares the plugin class through which Qt's plugin loader reaches the filters; its tag table is
 * empty.
 */
#ifndef VORLIN_DEFAULTFILTERS_DEFAULTFILTERSLIBRARY_H
#define VORLIN_DEFAULTFILTERS_DEFAULTFILTERSLIBRARY_H

#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

namespace Vorlin
{

/// The standard filters of the template language.
class DefaultFiltersLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)

public:
    explicit DefaultFiltersLibrary(QObject *parent = nullptr);

    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    // Builds new filter objects at each call and ignores the name, so two calls share nothing.
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;
};

} // namespace Vorlin

#endif
