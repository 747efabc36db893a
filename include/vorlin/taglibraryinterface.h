#ifndef VORLIN_TAGLIBRARYINTERFACE_H
#define VORLIN_TAGLIBRARYINTERFACE_H

#include "vorlin_export.h"

#include <QtCore/QHash>
#include <QtCore/QtPlugin>

/// The interface identifier; a plugin writes
/// Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID).
#define VORLIN_TAGLIBRARY_IID "org.vorlin.Vorlin.TagLibraryInterface/1.0"

namespace Vorlin
{

class AbstractNodeFactory;
class Filter;

/// A tag library: node factories by tag name and filters by filter name.
/// Every call hands out new objects; the caller owns them.
class TagLibraryInterface
{
public:
    virtual ~TagLibraryInterface() = default;

    virtual QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) = 0;
    virtual QHash<QString, Filter *> tagFilters(const QString &name = {}) = 0;
};

} // namespace Vorlin

Q_DECLARE_INTERFACE(Vorlin::TagLibraryInterface, VORLIN_TAGLIBRARY_IID)

#endif
