#ifndef VORLIN_PLUGINS_RENDERLOCALE_H
#define VORLIN_PLUGINS_RENDERLOCALE_H

#include <QtCore/QLocale>

#include <optional>

namespace Vorlin
{

class AbstractLocalizer;

/// The locale whose names and separators a render writes, or nothing when
/// there is no localizer or it names no locale (the default one does not):
/// output then keeps its fixed English form with a decimal point.
std::optional<QLocale> renderLocale(const AbstractLocalizer *localizer);

/// @p number, written with a decimal point and commas between groups of
/// digits, in the separators of @p locale; unchanged without one.
QString withLocaleSeparators(const QString &number, const std::optional<QLocale> &locale);

} // namespace Vorlin

#endif
