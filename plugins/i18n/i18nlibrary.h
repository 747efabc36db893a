#ifndef VORLIN_I18N_I18NLIBRARY_H
#define VORLIN_I18N_I18NLIBRARY_H

#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

namespace Vorlin
{

/// The translation tags, loaded with {% load i18n %}: translate,
/// blocktranslate, language and get_current_language.
class I18nLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    explicit I18nLibrary(QObject *parent = nullptr);

    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;
};

} // namespace Vorlin

#endif
