/*
 * Checks the date, time, timesince and timeuntil filters through tables of template text, context
 * values and expected output. Small helpers build the context, with the filtered value under x
 * and, for spans, the reference moment under y. The _data slots add the rows, and the matching
 * slots leave the comparison to the shared verifyFilterRow(). Square brackets around an expression
 * make an empty result visible in the expected text.
 */
#include "filterrows.h"

#include <QtCore/QTimeZone>

using namespace Vorlin;

namespace
{

// Fixed to UTC so that spans between two such moments do not depend on the machine's time zone or
// its daylight saving changes.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QVariantHash value(const QVariant &x)
{
    return {{QStringLiteral("x"), x}};
}

// The order of the arguments matters: timesince measures from x to y, timeuntil from y to x.
QVariantHash span(const QVariant &from, const QVariant &to)
{
    return {{QStringLiteral("x"), from}, {QStringLiteral("y"), to}};
}

// No zone is given, so this is local time. The rows using it print only calendar and clock parts,
// never an offset, and so give the same text on any machine.
const QVariantHash morning = value(QDateTime(QDate(2008, 1, 2), QTime(10, 30)));
const QVariantHash day = value(QDate(2008, 1, 2));
const QVariantHash afternoon = value(QTime(14, 5));

} // namespace

class TestDateFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void date_data();
    void date() { verifyFilterRow(); }
    void time_data();
    void time() { verifyFilterRow(); }
    void timesince_data();
    void timesince() { verifyFilterRow(); }
    void oddValues_data();
    void oddValues();
};

void TestDateFilters::date_data()
{
    addFilterColumns();
    addFilterRow("default format", "{{ x|date }}", day, "Jan. 2, 2008");
    addFilterRow("date and time", "{{ x|date:'D d M Y H:i' }}", morning, "Wed 02 Jan 2008 10:30");
    addFilterRow("named format", "{{ x|date:'SHORT_DATE_FORMAT' }}", day, "01/02/2008");
    addFilterRow("empty format is the default", "{{ x|date:'' }}", day, "Jan. 2, 2008");
    // C++ turns the double backslash into one, so the filter gets \Y Y: the first Y is printed as
    // it stands, the second becomes the year.
    addFilterRow("escaped character", "{{ x|date:'\\Y Y' }}", day, "Y 2008");
    addFilterRow("ISO date text", "{{ x|date:'l' }}", value(QStringLiteral("2008-01-02")),
                 "Wednesday");
    addFilterRow("ISO date-time text", "{{ x|date:'Y-m-d H:i' }}",
                 value(QStringLiteral("2008-01-02T10:30:00")), "2008-01-02 10:30");
    // A space may stand in place of the T, and the text's own offset is kept: 10:30 is not
    // converted to UTC or local time.
    addFilterRow("ISO text with space and offset", "{{ x|date:'H:i O' }}",
                 value(QStringLiteral("2008-01-02 10:30:00+02:00")), "10:30 +0200");
    // A date has no time of day and a time no calendar day: asking for
    // them gives nothing rather than a made-up midnight or year 1900.
    addFilterRow("hour of a date", "[{{ x|date:'H' }}]", day, "[]");
    addFilterRow("year of a time", "[{{ x|date:'Y' }}]", afternoon, "[]");
    addFilterRow("year of time text", "[{{ x|date:'Y' }}]", value(QStringLiteral("14:05")), "[]");
    addFilterRow("time parts of a time", "{{ x|date:'H:i' }}", afternoon, "14:05");
    // The output of 'c' follows the type of the input: a date gives only its date part, while the
    // date-time in the next row adds the time and offset.
    addFilterRow("ISO form of a date", "{{ x|date:'c' }}", day, "2008-01-02");
    addFilterRow("ISO form of a date-time", "{{ x|date:'c' }}",
                 value(QDateTime(QDate(2008, 1, 2), QTime(10, 30), QTimeZone(3600))),
                 "2008-01-02T10:30:00+01:00");
    // The two expected texts are the escaped and the unescaped form of the same result.
    addFilterRow("result escaped", "{{ x|date:'<q>Y</q>' }}", day, "&lt;q&gt;2008&lt;/q&gt;",
                 "<q>2008</q>");
    addFilterRow("not a date", "[{{ 'soon'|date }}]", {}, "[]");
    // A bare number is not read as a timestamp.
    addFilterRow("number", "[{{ 5|date }}]", {}, "[]");
    // February 2008 has 29 days, so this QDate is invalid although the variant still holds a date
    // type.
    addFilterRow("invalid date", "[{{ x|date }}]", value(QDate(2008, 2, 30)), "[]");
    addFilterRow("missing", "[{{ x|date }}]", {}, "[]");
}

void TestDateFilters::time_data()
{
    addFilterColumns();
    addFilterRow("default format", "{{ x|time }}", morning, "10:30 a.m.");
    addFilterRow("midnight", "{{ x|time }}", value(QTime(0, 0)), "midnight");
    addFilterRow("noon", "{{ x|time }}", value(QTime(12, 0)), "noon");
    addFilterRow("format", "{{ x|time:'g:i A' }}", afternoon, "2:05 PM");
    addFilterRow("time text", "{{ x|time:'H:i:s' }}", value(QStringLiteral("14:05:09")), "14:05:09");
    // QTimeZone takes its offset in seconds, so 7200 is printed as +0200.
    addFilterRow("offset of a date-time", "{{ x|time:'H:i O' }}",
                 value(QDateTime(QDate(2008, 1, 2), QTime(10, 30), QTimeZone(7200))),
                 "10:30 +0200");
    // A missing offset just prints nothing and the rest of the format survives. A missing date or
    // hour part is stricter and empties the whole result.
    addFilterRow("a time of day has no zone", "[{{ x|time:'H:iO' }}]", afternoon, "[14:05]");
    // The value does have a year, but this filter refuses date parts, and the H that it could
    // print is dropped as well.
    addFilterRow("date parts refused", "[{{ x|time:'Y H' }}]", morning, "[]");
    addFilterRow("date has no time", "[{{ x|time:'H' }}]", day, "[]");
    addFilterRow("not a time", "[{{ 'later'|time }}]", {}, "[]");
}

// The expected texts have a no-break space between number and unit, but an ordinary space after
// the comma.
void TestDateFilters::timesince_data()
{
    addFilterColumns();
    const QDateTime newYear = utc(2008, 1, 1);
    addFilterRow("two units", "{{ x|timesince:y }}", span(newYear, utc(2008, 1, 2, 6)),
                 "1\u00a0day, 6\u00a0hours");
    addFilterRow("one minute", "{{ x|timesince:y }}", span(newYear, utc(2008, 1, 1, 0, 1)),
                 "1\u00a0minute");
    // Seconds are cut off, not rounded: 59 of them are still 0 minutes.
    addFilterRow("under a minute", "{{ x|timesince:y }}", span(newYear, utc(2008, 1, 1, 0, 0, 59)),
                 "0\u00a0minutes");
    addFilterRow("in the future", "{{ x|timesince:y }}", span(utc(2008, 1, 2), newYear),
                 "0\u00a0minutes");
    // 16 days are two weeks of 7 days plus 2 days.
    addFilterRow("weeks", "{{ x|timesince:y }}", span(newYear, utc(2008, 1, 17)),
                 "2\u00a0weeks, 2\u00a0days");
    // One year leads to 15 January 2008 and two months more to 15 March. The 5 days left over are
    // dropped, since two units are already shown.
    addFilterRow("calendar years and months", "{{ x|timesince:y }}",
                 span(utc(2007, 1, 15), utc(2008, 3, 20)), "1\u00a0year, 2\u00a0months");
    // Jan 31 plus one month is the last of February, not a day in March.
    addFilterRow("month from a long month", "{{ x|timesince:y }}",
                 span(utc(2008, 1, 31), utc(2008, 3, 14)), "1\u00a0month, 2\u00a0weeks");
    // The span is one hour short of a month: 30 days and 23 hours, shown as 4 weeks and 2 days
    // with the hours dropped.
    addFilterRow("not quite a month", "{{ x|timesince:y }}",
                 span(utc(2008, 1, 15, 12), utc(2008, 2, 15, 11)),
                 "4\u00a0weeks, 2\u00a0days");
    // After one year 3 days remain, but no whole month. Days do not directly follow years, so they
    // are left out.
    addFilterRow("units must be adjacent", "{{ x|timesince:y }}",
                 span(utc(2007, 1, 1), utc(2008, 1, 4)), "1\u00a0year");
    // Midnight at +02:00 is 22:00 UTC on the day before, three hours ahead of 01:00 UTC.
    addFilterRow("different offsets", "{{ x|timesince:y }}",
                 span(QDateTime(QDate(2008, 1, 1), QTime(0, 0), QTimeZone(7200)),
                      utc(2008, 1, 1, 1)),
                 "3\u00a0hours");
    addFilterRow("dates", "{{ x|timesince:y }}", span(QDate(2008, 1, 1), QDate(2008, 1, 8)),
                 "1\u00a0week");
    addFilterRow("ISO text", "{{ x|timesince:'2008-01-01T12:00:00Z' }}",
                 value(QStringLiteral("2008-01-01T00:00:00Z")), "12\u00a0hours");
    // The clock moves on between building this row and rendering it. That only adds to the 14
    // days, and the text would not change until a whole further day had passed.
    addFilterRow("since now", "{{ x|timesince }}", value(QDateTime::currentDateTimeUtc().addDays(-14)),
                 "2\u00a0weeks");
    addFilterRow("until", "{{ x|timeuntil:y }}", span(utc(2008, 1, 2, 6), newYear),
                 "1\u00a0day, 6\u00a0hours");
    addFilterRow("until a past moment", "{{ x|timeuntil:y }}", span(newYear, utc(2008, 1, 2)),
                 "0\u00a0minutes");
    // Here the delay shortens the span, so 90 spare seconds keep it above 15 days. Without them it
    // would fall just below and lose the "1 day".
    addFilterRow("until from now", "{{ x|timeuntil }}",
                 value(QDateTime::currentDateTimeUtc().addDays(15).addSecs(90)),
                 "2\u00a0weeks, 1\u00a0day");
    addFilterRow("time of day", "[{{ x|timesince:y }}]", span(QTime(1, 0), QTime(2, 0)), "[]");
    // An unreadable reference gives an empty result and does not fall back to the current time.
    addFilterRow("bad reference", "[{{ x|timesince:'soon' }}]", value(newYear), "[]");
    addFilterRow("not a date", "[{{ 'then'|timeuntil }}]", {}, "[]");
}

void TestDateFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    // Each row is named after its filter, so a failure shows which one broke. A further filter
    // needs only its name in this list.
    for (const char *filter : {"date", "time", "timesince", "timeuntil"})
        QTest::newRow(filter) << QString::fromLatin1(filter);
}

void TestDateFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestDateFilters)
#include "tst_datefilters.moc"
