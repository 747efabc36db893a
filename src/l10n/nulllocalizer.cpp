/*
 * Formats values and texts in a fixed way, whatever locale is asked for. Plain and context texts
 * go straight to substituteArguments, while both plural methods share nullPluralRule, which
 * chooses the form from the first argument. Locale and catalog calls are accepted and ignored, so
 * they need no order.
 */
#include "nulllocalizer_p.h"

#include "localizerhelpers_p.h"

namespace Vorlin
{

namespace
{

// One item: singular; any other count, zero and negatives included: plural.
// A singular text with %n takes the count out of the argument list.
QString nullPluralRule(const QString &singular, const QString &plural, const QVariantList &arguments)
{
    // An empty list gives a default QVariant and so the count 0, which selects the plural.
    const int count = arguments.value(0).toInt();
    QString singularText = singular;
    QString pluralText = plural;
    QVariantList remaining = arguments;

    // Without %n the count stays in the list and fills %1: "%1 files" with 3 gives "3 files". With
    // it, "%n files of %1" with 3 and 10 gives "3 files of 10".
    if (singularText.contains(QLatin1String("%n"))) {
        if (!remaining.isEmpty())
            remaining.removeFirst();
        replacePercentN(&singularText, count);
        replacePercentN(&pluralText, count);
    }
    return substituteArguments(count == 1 ? singularText : pluralText, remaining);
}

} // namespace

NullLocalizer::NullLocalizer() = default;

NullLocalizer::~NullLocalizer() = default;

QString NullLocalizer::currentLocale() const
{
    return QString();
}

void NullLocalizer::pushLocale(const QString &localeName)
{
    Q_UNUSED(localeName)
}

void NullLocalizer::popLocale()
{
}

void NullLocalizer::loadCatalog(const QString &path, const QString &catalog)
{
    Q_UNUSED(path)
    Q_UNUSED(catalog)
}

void NullLocalizer::unloadCatalog(const QString &catalog)
{
    Q_UNUSED(catalog)
}

QString NullLocalizer::localizeNumber(int number) const
{
    return QString::number(number, 10);
}

QString NullLocalizer::localizeNumber(qreal number) const
{
    // Six significant digits, so 2.50 gives "2.5" and 1234567.0 gives "1.23457e+06".
    return QString::number(number, 'g', 6);
}

QString NullLocalizer::localizeMonetaryValue(qreal value, const QString &currencyCode) const
{
    // The amount carries no currency and no fixed decimals: 5.00 comes out as "5".
    Q_UNUSED(currencyCode)
    return QString::number(value, 'g', 6);
}

QString NullLocalizer::localizeDate(const QDate &date, QLocale::FormatType formatType) const
{
    // Qt::TextDate uses English names and yields an empty string for an invalid date.
    Q_UNUSED(formatType)
    return date.toString(Qt::TextDate);
}

QString NullLocalizer::localizeTime(const QTime &time, QLocale::FormatType formatType) const
{
    Q_UNUSED(formatType)
    return time.toString(Qt::TextDate);
}

QString NullLocalizer::localizeDateTime(const QDateTime &dateTime, QLocale::FormatType formatType) const
{
    Q_UNUSED(formatType)
    return dateTime.toString(Qt::TextDate);
}

QString NullLocalizer::localizeString(const QString &string, const QVariantList &arguments) const
{
    return substituteArguments(string, arguments);
}

QString NullLocalizer::localizeContextString(const QString &string, const QString &context,
                                             const QVariantList &arguments) const
{
    // Equal texts with different contexts come out the same here.
    Q_UNUSED(context)
    return substituteArguments(string, arguments);
}

QString NullLocalizer::localizePluralString(const QString &string, const QString &pluralForm,
                                            const QVariantList &arguments) const
{
    return nullPluralRule(string, pluralForm, arguments);
}

QString NullLocalizer::localizePluralContextString(const QString &string, const QString &pluralForm,
                                                   const QString &context,
                                                   const QVariantList &arguments) const
{
    Q_UNUSED(context)
    return nullPluralRule(string, pluralForm, arguments);
}

} // namespace Vorlin
