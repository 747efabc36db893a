/*
 * Formats dates and times and measures the distance between two moments. For formatting,
 * temporalOf decides whether the input is a date, a time of day or both, namedFormat settles the
 * format text, and formatFor drops or refuses the characters the value cannot answer before
 * formatDateTime sees them. For distances, the reference is moved into the input's time frame and
 * both go to elapsed, whose argument order separates timesince from timeuntil. Input that is no
 * date or time gives empty text, not an error.
 */
#include "functionfilter.h"
#include "filterhelpers.h"
#include "localizedfilter.h"

#include "dateformat.h"
#include "renderlocale.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QTimeZone>

namespace Vorlin
{

namespace
{

// What a value holds decides which format characters make sense for it:
// a date has no hour, a time of day no month.
enum class Temporal { Date,
                      Time,
                      DateTime };

struct TemporalValue {
    // Holds a full date and time whatever was given, so the kind must be consulted before either
    // half is used.
    QDateTime value;
    Temporal kind;
};

// Judges by shape alone and relies on toDateTime having accepted the text: "2024-05-01" has ten
// characters and is a date, "2024-05-01 10:30" has a space at index 10 and is both, "10:30" is a
// time.
Temporal kindOfText(const QString &text)
{
    if (text.size() == 10)
        return Temporal::Date;
    if (text.contains(QLatin1Char('T')) || (text.size() > 10 && text.at(10) == QLatin1Char(' ')))
        return Temporal::DateTime;
    return Temporal::Time;
}

std::optional<TemporalValue> temporalOf(const QVariant &value)
{
    const std::optional<QDateTime> dateTime = toDateTime(value);
    if (!dateTime)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return TemporalValue{*dateTime, Temporal::Date};
    case QMetaType::QTime:
        return TemporalValue{*dateTime, Temporal::Time};
    case QMetaType::QDateTime:
        return TemporalValue{*dateTime, Temporal::DateTime};
    // Any other type that converted is judged by its text, trimmed because kindOfText counts
    // characters.
    default:
        return TemporalValue{*dateTime, kindOfText(getSafeString(value).string().trimmed())};
    }
}

const QString dateCharacters = QStringLiteral("bcdDEFIjlLmMnNorStUwWyYz");
// formatFor tests the date set first. The zone characters must also stand in this set, since the
// branch that drops them is reached only through it.
const QString timeCharacters = QStringLiteral("aAefgGhHiOPsTuZ");
const QString zoneCharacters = QStringLiteral("eOTZ");

// Puts a backslash before each character, so that text inserted into a format is not read as
// format characters.
QString asLiteral(const QString &text)
{
    QString escaped;
    for (const QChar c : text)
        escaped.append(QLatin1Char('\\')).append(c);
    return escaped;
}

// The format adapted to what the value holds, or nothing when it asks for
// a part the value lacks. A date's "c" is its ISO date alone; a time of
// day has no zone.
std::optional<QString> formatFor(const TemporalValue &temporal, const QString &format,
                                 bool timeOnly)
{
    QString adapted;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\\')) {
            // The backslash and the character after it are copied as a pair and skipped together,
            // so an escaped "d" is not refused for a time of day. A lone backslash at the end is
            // copied as it is.
            adapted.append(format.mid(i, 2));
            ++i;
        } else if (dateCharacters.contains(ch)) {
            // With timeOnly even a full date and time refuses date characters, so one "d" empties
            // the whole result of the time filter.
            if (timeOnly || temporal.kind == Temporal::Time)
                return std::nullopt;
            if (ch == QLatin1Char('c') && temporal.kind == Temporal::Date)
                adapted.append(asLiteral(temporal.value.date().toString(Qt::ISODate)));
            else
                adapted.append(ch);
        } else if (timeCharacters.contains(ch)) {
            if (temporal.kind == Temporal::Date)
                return std::nullopt;
            // A zone character is dropped for a time of day, not refused: "H:i e" becomes "H:i "
            // with the space kept.
            if (temporal.kind != Temporal::Time || !zoneCharacters.contains(ch))
                adapted.append(ch);
        } else {
            adapted.append(ch);
        }
    }
    return adapted;
}

// Format names stand for the formats of the default settings.
QString namedFormat(const QString &format, const QString &fallback)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("DATE_FORMAT"), QStringLiteral("N j, Y")},
        {QStringLiteral("DATETIME_FORMAT"), QStringLiteral("N j, Y, P")},
        {QStringLiteral("SHORT_DATE_FORMAT"), QStringLiteral("m/d/Y")},
        {QStringLiteral("SHORT_DATETIME_FORMAT"), QStringLiteral("m/d/Y P")},
        {QStringLiteral("TIME_FORMAT"), QStringLiteral("P")},
        {QStringLiteral("YEAR_MONTH_FORMAT"), QStringLiteral("F Y")},
        {QStringLiteral("MONTH_DAY_FORMAT"), QStringLiteral("F j")},
    };
    if (format.isEmpty())
        return fallback;
    // Text that is no known name is taken as a format itself. The match is exact, so "date_format"
    // is read character by character.
    return names.value(format, format);
}

QString formatTemporal(const QVariant &input, const QVariant &argument, const QString &fallback,
                       bool timeOnly, const AbstractLocalizer *localizer)
{
    const std::optional<TemporalValue> temporal = temporalOf(input);
    if (!temporal)
        return {};
    const QString format = namedFormat(getSafeString(argument), fallback);
    const std::optional<QString> adapted = formatFor(*temporal, format, timeOnly);
    return adapted ? formatDateTime(temporal->value, *adapted, renderLocale(localizer)) : QString();
}

QVariant date(const QVariant &input, const QVariant &argument, const AbstractLocalizer *localizer)
{
    return formatTemporal(input, argument, QStringLiteral("N j, Y"), false, localizer);
}

QVariant time(const QVariant &input, const QVariant &argument, const AbstractLocalizer *localizer)
{
    return formatTemporal(input, argument, QStringLiteral("P"), true, localizer);
}

// @p value seen in the time frame of @p reference, so that calendar
// arithmetic on the two agrees.
QDateTime inFrameOf(const QDateTime &value, const QDateTime &reference)
{
    // An offset and a named zone each need their parameter, which toTimeSpec cannot carry. The
    // instant stays the same; only its calendar date and clock reading change.
    switch (reference.timeSpec()) {
    case Qt::OffsetFromUTC:
        return value.toOffsetFromUtc(reference.offsetFromUtc());
    case Qt::TimeZone:
        return value.toTimeZone(reference.timeZone());
    default:
        return value.toTimeSpec(reference.timeSpec());
    }
}

// "2 years, 3 months": the largest unit that is not zero and the one
// right after it, when that is not zero either. Years and months follow
// the calendar; weeks and smaller have fixed lengths.
QString elapsed(const QDateTime &from, const QDateTime &to)
{
    static const QChar noBreakSpace(0x00A0);
    static const char *const units[][2] = {{"year", "years"}, {"month", "months"}, {"week", "weeks"}, {"day", "days"}, {"hour", "hours"}, {"minute", "minutes"}};
    // Starts at weeks, so index i here belongs to index i + 2 in units and parts.
    static const qlonglong unitSeconds[] = {7 * 24 * 3600, 24 * 3600, 3600, 60};
    const auto counted = [](qlonglong count, int unit) {
        return QString::number(count) + noBreakSpace
            + QString::fromLatin1(units[unit][count == 1 ? 0 : 1]);
    };
    // A start at or after the end counts as no time at all and reads "0 minutes".
    if (from.secsTo(to) <= 0)
        return counted(0, 5);

    const QDate start = from.date();
    const QDate end = to.date();
    qlonglong months = (qlonglong(end.year()) - start.year()) * 12 + (end.month() - start.month());
    // The last month counts only once its day and time are reached. From 31 January 10:00 to 1
    // March 10:00 the difference is 2, less one because 31 is after 1, so one month.
    if (start.day() > end.day() || (start.day() == end.day() && from.time() > to.time()))
        --months;
    const QDateTime pivot = months > 0 ? from.addMonths(static_cast<int>(months)) : from;
    // The pivot is the start moved on by the whole months; what lies after it is split into fixed
    // units. The lower bound keeps a pivot past the end from giving negative parts.
    qlonglong remaining = std::max<qlonglong>(0, pivot.secsTo(to));

    qlonglong parts[6] = {months / 12, months % 12};
    for (int i = 0; i < 4; ++i) {
        // Ten days are 864000 seconds: one week of 604800, then 259200 left, which is three days.
        parts[i + 2] = remaining / unitSeconds[i];
        remaining %= unitSeconds[i];
    }
    int i = 0;
    while (i < 6 && parts[i] == 0)
        ++i;
    // Less than a minute leaves every part zero.
    if (i == 6)
        return counted(0, 5);
    QString result = counted(parts[i], i);
    // Only the direct neighbour is added, so one year, no months and two weeks reads "1 year".
    if (i + 1 < 6 && parts[i + 1] != 0)
        result += QStringLiteral(", ") + counted(parts[i + 1], i + 1);
    return result;
}

// The moment a timesince/timeuntil argument names, now when there is none.
std::optional<QDateTime> referenceMoment(const QVariant &argument)
{
    if (!argument.isValid() || (isSafeString(argument) && getSafeString(argument).string().isEmpty()))
        return QDateTime::currentDateTime();
    const std::optional<TemporalValue> temporal = temporalOf(argument);
    // A time of day names no moment without a date, so it is refused like text that does not
    // convert.
    if (!temporal || temporal->kind == Temporal::Time)
        return std::nullopt;
    return temporal->value;
}

// Times of day have no distance in days, so they give nothing.
QString distance(const QVariant &input, const QVariant &argument, bool untilInput)
{
    const std::optional<TemporalValue> temporal = temporalOf(input);
    const std::optional<QDateTime> reference = referenceMoment(argument);
    if (!temporal || temporal->kind == Temporal::Time || !reference)
        return {};
    // elapsed compares calendar days and clock times, so both moments must be read in one frame:
    // 23:00 UTC is already the next day at +02:00.
    const QDateTime other = inFrameOf(*reference, temporal->value);
    return untilInput ? elapsed(other, temporal->value) : elapsed(temporal->value, other);
}

QVariant timesince(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    return distance(input, argument, false);
}

QVariant timeuntil(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    return distance(input, argument, true);
}

} // namespace

// These functions need no localizer; those that take one are listed in localizedDateFilters.
QList<FilterEntry> dateFilters()
{
    return {
        {"timesince", timesince, false, Argument::Optional},
        {"timeuntil", timeuntil, false, Argument::Optional},
    };
}

QList<LocalizedFilterEntry> localizedDateFilters()
{
    return {
        {"date", date, false, Argument::Optional},
        {"time", time, false, Argument::Optional},
    };
}

} // namespace Vorlin
