/*
 * Declares the localizer that answers the AbstractLocalizer interface with Qt's own locales and
 * translators. The constructor's locale is the starting point, and pushLocale() and popLocale()
 * change which one is current. Translations can be supplied through the application translator
 * path and prefix, through translators the caller installs for a locale, and through catalogs
 * loaded by name.
 */
#ifndef VORLIN_QTLOCALIZER_H
#define VORLIN_QTLOCALIZER_H

#include "localizer.h"

// Declared between Qt's namespace macros so the name still matches when Qt itself is built inside
// a namespace.
QT_BEGIN_NAMESPACE
class QTranslator;
QT_END_NAMESPACE

namespace Vorlin
{

class QtLocalizerPrivate;

/// A localizer backed by QLocale and QTranslator catalogs, with a stack of
/// locales whose top is the current one.
class VORLIN_EXPORT QtLocalizer : public AbstractLocalizer
{
public:
    // The default is evaluated at each call, so it is the system locale at the moment of
    // construction.
    explicit QtLocalizer(const QLocale &locale = QLocale::system());
    ~QtLocalizer() override;

    void setAppTranslatorPath(const QString &path);
    void setAppTranslatorPrefix(const QString &prefix);

    /// The caller keeps ownership of the translator.
    void installTranslator(QTranslator *translator, const QString &localeName = QLocale::system().name());

    QString currentLocale() const override;
    void pushLocale(const QString &localeName) override;
    void popLocale() override;

    void loadCatalog(const QString &path, const QString &catalog) override;
    void unloadCatalog(const QString &catalog) override;

    QString localizeNumber(int number) const override;
    QString localizeNumber(qreal number) const override;
    QString localizeMonetaryValue(qreal value, const QString &currencyCode = {}) const override;
    QString localizeDate(const QDate &date, QLocale::FormatType formatType = QLocale::ShortFormat) const override;
    QString localizeTime(const QTime &time, QLocale::FormatType formatType = QLocale::ShortFormat) const override;
    QString localizeDateTime(const QDateTime &dateTime, QLocale::FormatType formatType = QLocale::ShortFormat) const override;

    QString localizeString(const QString &string, const QVariantList &arguments = {}) const override;
    QString localizeContextString(const QString &string, const QString &context,
                                  const QVariantList &arguments = {}) const override;
    // As the base class lays down, the count comes first in the arguments, before other values for
    // the text.
    QString localizePluralString(const QString &string, const QString &pluralForm,
                                 const QVariantList &arguments = {}) const override;
    QString localizePluralContextString(const QString &string, const QString &pluralForm,
                                        const QString &context,
                                        const QVariantList &arguments = {}) const override;

private:
    // A copy would share the raw d_ptr with its source, so copying is ruled out.
    Q_DISABLE_COPY(QtLocalizer)
    Q_DECLARE_PRIVATE(QtLocalizer)
    QtLocalizerPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
