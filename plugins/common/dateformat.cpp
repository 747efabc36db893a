/*
 * Writes a date/time as text, one format character at a time, and separately reads template values
 * into a QDateTime. formatDateTime walks the format, deals with backslashes itself and hands each
 * other character to formatCharacter, which picks the piece out of the date, time or offset. Names
 * come from one DateNames object built for the call, so the choice between the English tables and
 * a locale is made once. toDateTime shares no state with the formatter. Both report unusable input
 * by an empty result.
 */
#include "dateformat.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QTimeZone>

namespace Vorlin
{

namespace
{

// Indexed by QDate::month() - 1, so January has to stay first. The short English names are the
// first three letters of these, "September" giving "Sep".
const char *const monthNames[] = {"January", "February", "March", "April", "May", "June",
                                  "July", "August", "September", "October", "November",
                                  "December"};
// Associated Press style abbreviations.
const char *const apMonthNames[] = {"Jan.", "Feb.", "March", "April", "May", "June",
                                    "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};
// Starts on Monday because QDate::dayOfWeek() runs from 1 for Monday to 7 for Sunday.
const char *const dayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday"};

// Pads with a zero to a width of two, 7 becoming "07". A longer number is not cut, so callers
// reduce it first, as 'y' does with % 100.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The date must be valid: month() is 0 for an invalid one and would index before the table.
// formatDateTime turns invalid values away before any name is looked up.
QString englishMonthName(const QDate &date)
{
    return QString::fromLatin1(monthNames[date.month() - 1]);
}

QString englishDayName(const QDate &date)
{
    return QString::fromLatin1(dayNames[date.dayOfWeek() - 1]);
}

// Hours 0 and 12 both leave a remainder of 0 and are written as 12; 13 becomes 1 and 23 becomes
// 11.
int hour12(const QTime &time)
{
    const int h = time.hour() % 12;
    return h == 0 ? 12 : h;
}

// The names a format writes: English, or those of a locale. The locale's
// month names come in two forms; the stand-alone one is the nominative
// ("marzec"), the other the form used inside a date ("14 marca").
class DateNames
{
public:
    // An English or C locale is dropped and counts as none, so such a locale gets the tables above
    // and "a.m." instead of QLocale's own forms. The other methods then only need to test
    // m_locale.
    explicit DateNames(const std::optional<QLocale> &locale)
        : m_locale(locale && locale->language() != QLocale::English && locale->language() != QLocale::C
                       ? locale
                       : std::nullopt)
    {
    }

    bool english() const { return !m_locale; }

    QString month(const QDate &date) const
    {
        return m_locale ? m_locale->standaloneMonthName(date.month()) : englishMonthName(date);
    }
    QString monthInDate(const QDate &date) const
    {
        return m_locale ? m_locale->monthName(date.month()) : englishMonthName(date);
    }
    QString shortMonth(const QDate &date) const
    {
        return m_locale ? m_locale->standaloneMonthName(date.month(), QLocale::ShortFormat)
                        : englishMonthName(date).left(3);
    }
    // In English this is a table and not a three-letter cut: September is "Sept." and March stays
    // whole. A locale supplies its ordinary short name instead.
    QString apMonth(const QDate &date) const
    {
        return m_locale ? m_locale->monthName(date.month(), QLocale::ShortFormat)
                        : QString::fromLatin1(apMonthNames[date.month() - 1]);
    }
    QString day(const QDate &date) const
    {
        return m_locale ? m_locale->dayName(date.dayOfWeek()) : englishDayName(date);
    }
    QString shortDay(const QDate &date) const
    {
        return m_locale ? m_locale->dayName(date.dayOfWeek(), QLocale::ShortFormat)
                        : englishDayName(date).left(3);
    }
    QString amPm(const QTime &time) const
    {
        // Midnight (hour 0) falls in the first half of the day and noon (hour 12) in the second.
        if (m_locale)
            return time.hour() < 12 ? m_locale->amText() : m_locale->pmText();
        return time.hour() < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m.");
    }
    QString upperAmPm(const QTime &time) const
    {
        // A locale's marks are used as they stand, so 'a' and 'A' write the same text there.
        if (m_locale)
            return amPm(time);
        return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    }

private:
    const std::optional<QLocale> m_locale;
};

// "1", "1:30": minutes left off when zero.
QString shortTime(const QTime &time)
{
    QString result = QString::number(hour12(time));
    // The hour is not padded but the minutes are, so 15:05 gives "3:05" and not "3:5".
    if (time.minute() != 0)
        result += QLatin1Char(':') + twoDigits(time.minute());
    return result;
}

// "+0200" or, with a separator, "+02:00".
QString utcOffset(int offsetSeconds, bool withColon)
{
    // The sign is taken off before dividing, or both parts of a negative offset could carry a
    // minus. For -5400 seconds, 90 minutes split into 1 and 30 and give "-0130". Seconds beyond a
    // whole minute are dropped.
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = qAbs(offsetSeconds) / 60;
    return sign + twoDigits(minutes / 60) + (withColon ? QStringLiteral(":") : QString())
        + twoDigits(minutes % 60);
}

QString ordinalSuffix(int day)
{
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, so they are caught before the last
    // digit is looked at; 21 still gets "st".
    if (day >= 11 && day <= 13)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString isoFormat(const QDateTime &value)
{
    QString result = value.date().toString(Qt::ISODate) + QLatin1Char('T')
        + value.time().toString(QStringLiteral("HH:mm:ss"));
    // Milliseconds are scaled to microseconds and padded to six digits: 5 ms becomes 5000 and is
    // written ".005000". Without the padding it would read as a larger fraction. A zero fraction
    // is left out.
    if (value.time().msec() != 0)
        result += QStringLiteral(".%1").arg(value.time().msec() * 1000, 6, 10, QLatin1Char('0'));
    return result + utcOffset(value.offsetFromUtc(), true);
}

// Takes no DateNames, which keeps the names English whatever locale the format call was given. A
// result looks like "Wed, 02 Jan 2008 10:30:00 +0200".
QString rfc5322(const QDateTime &value)
{
    const QDate date = value.date();
    return englishDayName(date).left(3) + QStringLiteral(", ") + twoDigits(date.day()) + QLatin1Char(' ')
        + englishMonthName(date).left(3) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ')
        + value.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ')
        + utcOffset(value.offsetFromUtc(), false);
}

// Expects a valid value, since the name lookups index tables by month and weekday. The case of a
// character matters: 'm' is the month number and 'M' its short name.
QString formatCharacter(QChar ch, const QDateTime &value, const DateNames &names)
{
    const QDate date = value.date();
    const QTime time = value.time();
    switch (ch.unicode()) {
    case 'd':
        return twoDigits(date.day());
    case 'D':
        return names.shortDay(date);
    case 'j':
        return QString::number(date.day());
    case 'l':
        return names.day(date);
    case 'N':
        return names.apMonth(date);
    case 'w':
        // Sunday is 7 in Qt and becomes 0 here; Monday to Saturday stay 1 to 6.
        return QString::number(date.dayOfWeek() % 7);
    case 'z':
        // Counts from 1, so January 1st is day 1.
        return QString::number(date.dayOfYear());
    case 'W':
        return QString::number(date.weekNumber());
    case 'o': {
        // The year an ISO week belongs to can differ from the calendar year: 2008-12-30 lies in
        // week 1 of 2009. A week number from 'W' therefore goes with this year and not with 'Y'.
        int weekYear = 0;
        date.weekNumber(&weekYear);
        return QString::number(weekYear);
    }
    case 'F':
        return names.month(date);
    case 'E':
        return names.monthInDate(date);
    case 'm':
        return twoDigits(date.month());
    case 'M':
        return names.shortMonth(date);
    case 'b':
        // Only the English name is lowered, to "jan"; a locale's short name keeps its own
        // capitalisation.
        return names.english() ? names.shortMonth(date).toLower() : names.shortMonth(date);
    case 'n':
        return QString::number(date.month());
    case 't':
        return QString::number(date.daysInMonth());
    case 'L':
        return QDate::isLeapYear(date.year()) ? QStringLiteral("True") : QStringLiteral("False");
    case 'y':
        // 2008 gives "08". The absolute value keeps a negative year from leaving a minus sign in
        // the remainder.
        return twoDigits(qAbs(date.year()) % 100);
    case 'Y':
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    case 'a':
        return names.amPm(time);
    case 'A':
        return names.upperAmPm(time);
    case 'f':
        return shortTime(time);
    case 'g':
        return QString::number(hour12(time));
    case 'G':
        return QString::number(time.hour());
    case 'h':
        return twoDigits(hour12(time));
    case 'H':
        return twoDigits(time.hour());
    case 'i':
        return twoDigits(time.minute());
    case 's':
        return twoDigits(time.second());
    case 'u':
        // Same scaling as in isoFormat, but a zero fraction is written too, as "000000".
        return QStringLiteral("%1").arg(time.msec() * 1000, 6, 10, QLatin1Char('0'));
    case 'P':
        // The words have no locale's form, so other languages get the time.
        if (names.english() && time.minute() == 0 && time.hour() == 0)
            return QStringLiteral("midnight");
        if (names.english() && time.minute() == 0 && time.hour() == 12)
            return QStringLiteral("noon");
        return shortTime(time) + QLatin1Char(' ') + names.amPm(time);
    case 'e':
        return QString::fromUtf8(value.timeZone().id());
    case 'O':
        return utcOffset(value.offsetFromUtc(), false);
    case 'T':
        return value.timeZoneAbbreviation();
    case 'Z':
        // In seconds, unlike 'O': two hours ahead of UTC is "7200", with no plus sign, and one
        // hour behind is "-3600".
        return QString::number(value.offsetFromUtc());
    case 'I':
        return value.isDaylightTime() ? QStringLiteral("1") : QStringLiteral("0");
    case 'c':
        return isoFormat(value);
    case 'r':
        return rfc5322(value);
    case 'U':
        return QString::number(value.toSecsSinceEpoch());
    case 'S':
        return ordinalSuffix(date.day());
    default:
        return ch;
    }
}

} // namespace

QString formatDateTime(const QDateTime &value, const QString &format, const std::optional<QLocale> &locale)
{
    // Also protects the name tables, which an invalid date would index with -1.
    if (!value.isValid())
        return {};
    const DateNames names(locale);
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        // Stepping past the backslash here keeps formatCharacter from seeing the escaped
        // character, so an escaped d stays "d". A backslash at the very end has nothing to escape
        // and writes nothing.
        if (ch == QLatin1Char('\\')) {
            if (++i < format.size())
                result += format.at(i);
            continue;
        }
        result += formatCharacter(ch, value, names);
    }
    return result;
}

std::optional<QDateTime> toDateTime(const QVariant &value)
{
    std::optional<QDateTime> result;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        result = value.toDateTime();
        break;
    case QMetaType::QDate:
        // Gives the first moment of the day that exists locally, which is later than 00:00 where a
        // clock change skips midnight.
        result = value.toDate().startOfDay();
        break;
    case QMetaType::QTime:
        result = QDateTime(QDate(1900, 1, 1), value.toTime());
        break;
    default: {
        if (!isSafeString(value))
            return std::nullopt;
        // Outer blanks have to go first, because the tests below rely on the text's length and on
        // the character at index 10.
        QString text = getSafeString(value).string().trimmed();
        // ISO 8601 allows a space between date and time.
        if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        if (text.size() == 10) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                result = date.startOfDay();
        } else if (text.contains(QLatin1Char('T'))) {
            // Unreadable text yields an invalid QDateTime here, not an empty optional; the check
            // after the switch turns it into nothing.
            result = QDateTime::fromString(text, Qt::ISODateWithMs);
        } else {
            const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
            if (time.isValid())
                result = QDateTime(QDate(1900, 1, 1), time);
        }
    }
    }
    // The shared exit check for the branches above, covering an invalid date held in the variant
    // as well as failed parsing. A caller that gets a result can rely on it being valid.
    if (result && !result->isValid())
        return std::nullopt;
    return result;
}

} // namespace Vorlin
