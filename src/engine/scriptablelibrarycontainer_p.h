#ifndef VORLIN_SCRIPTABLELIBRARYCONTAINER_H
#define VORLIN_SCRIPTABLELIBRARYCONTAINER_H

#include "taglibraryinterface.h"

namespace Vorlin
{

/// The factories and filters of one script library, as its last run made
/// them. It does not own them: whoever takes them through the interface does.
class ScriptableLibraryContainer : public TagLibraryInterface
{
public:
    ScriptableLibraryContainer(const QHash<QString, AbstractNodeFactory *> &factories,
                               const QHash<QString, Filter *> &filters);

    void setNodeFactories(const QHash<QString, AbstractNodeFactory *> &factories);
    void setFilters(const QHash<QString, Filter *> &filters);

    /// Deletes every factory and filter held, for results nobody took.
    void clear();

    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;

private:
    QHash<QString, AbstractNodeFactory *> m_factories;
    QHash<QString, Filter *> m_filters;
};

} // namespace Vorlin

#endif
