/*
 * Declares the interface through which values and texts become locale-dependent strings. A caller
 * can hand localize() a QVariant and leave the choice to its type, or call the typed functions
 * directly. Those take no locale argument: the locale in force is state of the implementation,
 * switched with pushLocale() and popLocale(), while the catalogs are loaded and unloaded by name.
 */
#ifndef VORLIN_LOCALIZER_H
#define VORLIN_LOCALIZER_H

#include "vorlin_export.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>

namespace Vorlin
{

/// Everything locale-dependent that rendering does: formatting numbers,
/// money, dates and times, translating texts, and the current locale and
/// translation catalogs.
class VORLIN_EXPORT AbstractLocalizer
{
public:
    AbstractLocalizer();
    virtual ~AbstractLocalizer();

    /// Formats or translates a value by its type.
    virtual QString localize(const QVariant &variant) const;

    virtual QString currentLocale() const = 0;
    // Stays in force until the matching popLocale(), so a caller must pop on every way out,
    // exceptions included.
    virtual void pushLocale(const QString &localeName) = 0;
    virtual void popLocale() = 0;

    virtual void loadCatalog(const QString &path, const QString &catalog) = 0;
    virtual void unloadCatalog(const QString &catalog) = 0;

    // A qint64 converts equally well to int and to qreal, which makes the call ambiguous; cast it
    // first.
    virtual QString localizeNumber(int number) const = 0;
    virtual QString localizeNumber(qreal number) const = 0;
    // Default arguments follow the static type of the call, not the override that runs, so
    // overrides must repeat the same defaults.
    virtual QString localizeMonetaryValue(qreal value, const QString &currencyCode = {}) const = 0;
    virtual QString localizeDate(const QDate &date, QLocale::FormatType formatType = QLocale::ShortFormat) const = 0;
    virtual QString localizeTime(const QTime &time, QLocale::FormatType formatType = QLocale::ShortFormat) const = 0;
    virtual QString localizeDateTime(const QDateTime &dateTime, QLocale::FormatType formatType = QLocale::ShortFormat) const = 0;

    virtual QString localizeString(const QString &string, const QVariantList &arguments = {}) const = 0;
    virtual QString localizeContextString(const QString &string, const QString &context,
                                          const QVariantList &arguments = {}) const = 0;
    /// The first argument is the count.
    virtual QString localizePluralString(const QString &string, const QString &pluralForm,
                                         const QVariantList &arguments = {}) const = 0;
    virtual QString localizePluralContextString(const QString &string, const QString &pluralForm,
                                                const QString &context,
                                                const QVariantList &arguments = {}) const = 0;

private:
    Q_DISABLE_COPY(AbstractLocalizer)
};

} // namespace Vorlin

#endif
