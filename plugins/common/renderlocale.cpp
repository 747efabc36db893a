/*
 * Takes a render's locale from the localizer and puts that locale's separators into an already
 * formatted number; an empty optional means no locale applies.
 */
#include "renderlocale.h"

#include <vorlin/localizer.h>

namespace Vorlin
{

std::optional<QLocale> renderLocale(const AbstractLocalizer *localizer)
{
    const QString name = localizer ? localizer->currentLocale() : QString();
    if (name.isEmpty())
        return std::nullopt;
    return QLocale(name);
}

QString withLocaleSeparators(const QString &number, const std::optional<QLocale> &locale)
{
    if (!locale)
        return number;
    QString result;
    result.reserve(number.size());
    // Both separators are swapped in a single pass, since two successive replacements could hit
    // each other's output. With German separators "1,234.5" becomes "1.234,5".
    for (const QChar ch : number) {
        if (ch == QLatin1Char('.'))
            result += locale->decimalPoint();
        else if (ch == QLatin1Char(','))
            result += locale->groupSeparator();
        else
            result += ch;
    }
    return result;
}

} // namespace Vorlin
