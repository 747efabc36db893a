/*
 * Supplies the factories of the translation tags by tag name, with no filters.
 */
#include "i18nlibrary.h"

#include "blocktranslate.h"
#include "language.h"
#include "translate.h"

namespace Vorlin
{

I18nLibrary::I18nLibrary(QObject *parent)
    : QObject(parent)
{
}

// The short names "trans" and "blocktrans" get factories of their own; one object under two names
// would be deleted twice by a receiver that deletes each entry.
QHash<QString, AbstractNodeFactory *> I18nLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    // New objects on every call: the parser that receives them deletes them.
    return {
        {QStringLiteral("translate"), new TranslateNodeFactory},
        {QStringLiteral("trans"), new TranslateNodeFactory},
        {QStringLiteral("blocktranslate"), new BlockTranslateNodeFactory},
        {QStringLiteral("blocktrans"), new BlockTranslateNodeFactory},
        {QStringLiteral("language"), new LanguageNodeFactory},
        {QStringLiteral("get_current_language"), new CurrentLanguageNodeFactory},
    };
}

QHash<QString, Filter *> I18nLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

} // namespace Vorlin
