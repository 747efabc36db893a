/*
 * Declares the Qt plugin object that hands out the tag factories through TagLibraryInterface.
 * QObject has to stay the first base class, because moc requires that under multiple inheritance.
 */
#ifndef VORLIN_DEFAULTTAGSLIBRARY_H
#define VORLIN_DEFAULTTAGSLIBRARY_H

#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

namespace Vorlin
{

/// The general-purpose block tags: conditions, loops, scopes and text tools.
class DefaultTagsLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    explicit DefaultTagsLibrary(QObject *parent = nullptr);

    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;
};

} // namespace Vorlin

#endif
