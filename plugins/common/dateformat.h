#ifndef VORLIN_PLUGINS_DATEFORMAT_H
#define VORLIN_PLUGINS_DATEFORMAT_H

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// Formats @p value with the date-format characters of the template
/// language (d, D, j, l, N, w, z, W, F, m, M, b, n, t, L, y, Y, a, A, f, g, G,
/// h, H, i, s, u, e, O, P, T, Z, c, r, U, E, S, also I and o); a backslash
/// makes the next character literal, every other character is copied.
/// Month and day names and the a.m./p.m. marks are English, or those of
/// @p locale when one is given and it is not an English one; "r" is always
/// English, as the mail format wants. An invalid value yields an empty string.
QString formatDateTime(const QDateTime &value, const QString &format,
                       const std::optional<QLocale> &locale = std::nullopt);

/// The date/time a template value stands for: a QDateTime, a QDate (at
/// midnight), a QTime (on 1900-01-01), or a string in ISO 8601 form
/// ("2008-01-02", "2008-01-02T10:30:00", "2008-01-02 10:30:00.5+02:00",
/// "10:30"). Values without an offset are local time, as in QDateTime.
std::optional<QDateTime> toDateTime(const QVariant &value);

} // namespace Vorlin

#endif
