/*
 * Declares the fallback AbstractLocalizer that a Context starts with and returns to when it is
 * given a null localizer. Its overrides read no stored state, so their results depend on the
 * arguments alone. Callers can therefore use it like any other localizer without checking for one.
 */
#ifndef VORLIN_NULLLOCALIZER_H
#define VORLIN_NULLLOCALIZER_H

#include "localizer.h"

namespace Vorlin
{

/// The localizer used when none was given: fixed, locale-independent
/// formatting, no translation, no locale or catalog state.
class NullLocalizer : public AbstractLocalizer
{
public:
    NullLocalizer();
    ~NullLocalizer() override;

    QString currentLocale() const override;
    // Locale and catalog calls have no effect, so an unbalanced push or pop changes nothing.
    void pushLocale(const QString &localeName) override;
    void popLocale() override;
    void loadCatalog(const QString &path, const QString &catalog) override;
    void unloadCatalog(const QString &catalog) override;

    QString localizeNumber(int number) const override;
    QString localizeNumber(qreal number) const override;
    QString localizeMonetaryValue(qreal value, const QString &currencyCode = {}) const override;
    // Default arguments follow the static type of the call, so a call through AbstractLocalizer
    // uses the defaults declared there.
    QString localizeDate(const QDate &date, QLocale::FormatType formatType = QLocale::ShortFormat) const override;
    QString localizeTime(const QTime &time, QLocale::FormatType formatType = QLocale::ShortFormat) const override;
    QString localizeDateTime(const QDateTime &dateTime, QLocale::FormatType formatType = QLocale::ShortFormat) const override;

    QString localizeString(const QString &string, const QVariantList &arguments = {}) const override;
    QString localizeContextString(const QString &string, const QString &context,
                                  const QVariantList &arguments = {}) const override;
    // The first argument is the count that chooses between the two forms.
    QString localizePluralString(const QString &string, const QString &pluralForm,
                                 const QVariantList &arguments = {}) const override;
    QString localizePluralContextString(const QString &string, const QString &pluralForm,
                                        const QString &context,
                                        const QVariantList &arguments = {}) const override;
};

} // namespace Vorlin

#endif
