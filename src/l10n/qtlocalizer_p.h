#ifndef VORLIN_QTLOCALIZER_P_H
#define VORLIN_QTLOCALIZER_P_H

#include "qtlocalizer.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>

namespace Vorlin
{

/// One locale with the translators asked for it.
struct LocaleEntry {
    explicit LocaleEntry(const QLocale &entryLocale)
        : locale(entryLocale)
    {
    }

    ~LocaleEntry()
    {
        qDeleteAll(systemTranslators);
        qDeleteAll(catalogTranslators);
    }

    Q_DISABLE_COPY(LocaleEntry)

    QLocale locale;
    // The application's, most recent first. Guarded: the application owns
    // them and may delete them while the entry lives.
    QList<QPointer<QTranslator>> installedTranslators;
    // The Qt translator, then the application's translation file; owned.
    QList<QTranslator *> systemTranslators;
    // Per-theme catalogs, most recent first, each named after its catalog; owned.
    QList<QTranslator *> catalogTranslators;
};

class QtLocalizerPrivate
{
public:
    QtLocalizerPrivate(QtLocalizer *localizer, const QLocale &locale);
    ~QtLocalizerPrivate();

    Q_DISABLE_COPY(QtLocalizerPrivate)

    QLocale currentQLocale() const;
    QString translateText(const QString &source, const QString &context, int count) const;
    QString translatePlural(const QString &singular, const QString &context, const QVariantList &arguments) const;
    LocaleEntry *createEntry(const QString &localeName, const QLocale &locale);

    Q_DECLARE_PUBLIC(QtLocalizer)
    QtLocalizer *const q_ptr;

    QHash<QString, LocaleEntry *> availableLocales;
    QList<LocaleEntry *> localeStack;
    QString appTranslatorPath;
    QString appTranslatorPrefix;
};

} // namespace Vorlin

#endif
