/*
 * Checks formatDateTime() and toDateTime() against tables of inputs and expected results. Qt Test
 * runs a _data slot first to fill the table, then calls the slot of the same name once per row,
 * where QFETCH picks up the columns by name and type. The valid values in the format table carry a
 * fixed offset or a named zone, so their results do not depend on the machine's time zone.
 * Conversion rows that give no offset expect local time instead.
 */
#include "dateformat.h"

#include <vorlin/safestring.h>

#include <QtCore/QTimeZone>
#include <QtTest/QTest>

using namespace Vorlin;

class TestDateFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatCharacters_data();
    void formatCharacters();
    void toDateTime_data();
    void toDateTime();
};

namespace
{

// Wednesday, 2 January 2008, 10:30:05.123 at UTC+2.
QDateTime sample()
{
    return QDateTime(QDate(2008, 1, 2), QTime(10, 30, 5, 123), Qt::OffsetFromUTC, 7200);
}

// Seconds and milliseconds are zero and the offset is UTC, which is why the row "c without
// fraction" can expect no fractional part and +00:00.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

void TestDateFormat::formatCharacters_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Each character is formatted alone, so its text can also serve as the row's name. Some values
    // tell close meanings apart: z counts the days of the year from 1, w counts weekdays from
    // Sunday as 0, u writes 123 ms as 123000 microseconds, and U counts to 08:30:05 UTC, not to
    // the 10:30:05 shown by the clock at UTC+2.
    const struct {
        const char *format;
        const char *expected;
    } characters[] = {
        {"d", "02"},
        {"D", "Wed"},
        {"j", "2"},
        {"l", "Wednesday"},
        {"N", "Jan."},
        {"w", "3"},
        {"z", "2"},
        {"W", "1"},
        {"o", "2008"},
        {"F", "January"},
        {"E", "January"},
        {"m", "01"},
        {"M", "Jan"},
        {"b", "jan"},
        {"n", "1"},
        {"t", "31"},
        {"L", "True"},
        {"y", "08"},
        {"Y", "2008"},
        {"a", "a.m."},
        {"A", "AM"},
        {"f", "10:30"},
        {"g", "10"},
        {"G", "10"},
        {"h", "10"},
        {"H", "10"},
        {"i", "30"},
        {"s", "05"},
        {"u", "123000"},
        {"P", "10:30 a.m."},
        {"O", "+0200"},
        {"Z", "7200"},
        {"I", "0"},
        {"S", "nd"},
        {"c", "2008-01-02T10:30:05.123000+02:00"},
        {"r", "Wed, 02 Jan 2008 10:30:05 +0200"},
        {"U", "1199262605"},
    };
    for (const auto &row : characters)
        QTest::newRow(row.format) << sample() << QString::fromLatin1(row.format)
                                  << QString::fromLatin1(row.expected);

    // S writes just the suffix for the day, so it has to stand right after j to give "2nd".
    QTest::newRow("combined") << sample() << QStringLiteral("jS F Y H:i")
                              << QStringLiteral("2nd January 2008 10:30");
    QTest::newRow("other characters are copied") << sample() << QStringLiteral("Y-m-d (x)")
                                                 << QStringLiteral("2008-01-02 (x)");
    // Once C++ has read the literal, the format is \Y\\Y: the first pair gives a plain Y, the
    // second a plain backslash, and the last Y is the year.
    QTest::newRow("backslash makes literal") << sample() << QStringLiteral("\\Y\\\\Y")
                                             << QStringLiteral("Y\\2008");
    // A backslash with nothing after it to protect is dropped.
    QTest::newRow("trailing backslash") << sample() << QStringLiteral("Y\\")
                                        << QStringLiteral("2008");
    // QString compares null and empty as equal, so either one passes here and in the next row.
    QTest::newRow("empty format") << sample() << QString() << QString();
    QTest::newRow("invalid value") << QDateTime() << QStringLiteral("Y") << QString();

    // P has words for exactly 00:00 and 12:00. Five past noon is written in full, and a full hour
    // loses its minutes.
    QTest::newRow("P midnight") << at(2008, 1, 1) << QStringLiteral("P") << QStringLiteral("midnight");
    QTest::newRow("P noon") << at(2008, 1, 1, 12) << QStringLiteral("P") << QStringLiteral("noon");
    QTest::newRow("P afternoon") << at(2008, 1, 1, 12, 5) << QStringLiteral("P")
                                 << QStringLiteral("12:05 p.m.");
    QTest::newRow("P full hour") << at(2008, 1, 1, 15) << QStringLiteral("P")
                                 << QStringLiteral("3 p.m.");
    // Hour 0 is 12 for g and h but 0 for G and H; h and H pad to two digits.
    QTest::newRow("g h at midnight") << at(2008, 1, 1) << QStringLiteral("g h G H")
                                     << QStringLiteral("12 12 0 00");
    QTest::newRow("g h A afternoon") << at(2008, 1, 1, 13) << QStringLiteral("g h A a")
                                     << QStringLiteral("1 01 PM p.m.");
    // QDate numbers Sunday as 7, while w has to give 0.
    QTest::newRow("w on Sunday") << at(2008, 1, 6) << QStringLiteral("w") << QStringLiteral("0");
    // The 11th and 13th take "th" although they end in 1 and 3; 21, 22 and 23 follow their last
    // digit.
    QTest::newRow("S 11 12 13") << at(2008, 1, 11) << QStringLiteral("S") << QStringLiteral("th");
    QTest::newRow("S 13") << at(2008, 1, 13) << QStringLiteral("S") << QStringLiteral("th");
    QTest::newRow("S 21") << at(2008, 1, 21) << QStringLiteral("S") << QStringLiteral("st");
    QTest::newRow("S 22") << at(2008, 1, 22) << QStringLiteral("S") << QStringLiteral("nd");
    QTest::newRow("S 23") << at(2008, 1, 23) << QStringLiteral("S") << QStringLiteral("rd");
    // o is the year the ISO week belongs to, which can differ from the calendar year at both ends:
    // Monday 29 December 2008 lies in week 1 of 2009, and Sunday 3 January 2010 still lies in week
    // 53 of 2009.
    QTest::newRow("ISO week of the next year") << at(2008, 12, 29) << QStringLiteral("W o")
                                               << QStringLiteral("1 2009");
    QTest::newRow("ISO week 53") << at(2010, 1, 3) << QStringLiteral("W o")
                                 << QStringLiteral("53 2009");
    QTest::newRow("last day of a leap year") << at(2008, 12, 31) << QStringLiteral("z t")
                                             << QStringLiteral("366 31");
    QTest::newRow("February of a leap year") << at(2008, 2, 1) << QStringLiteral("t")
                                             << QStringLiteral("29");
    // A century is a leap year when 400 divides it, so 1900 is not one and 2000 is.
    QTest::newRow("not leap: 1900") << at(1900, 3, 1) << QStringLiteral("L")
                                    << QStringLiteral("False");
    QTest::newRow("leap: 2000") << at(2000, 3, 1) << QStringLiteral("L") << QStringLiteral("True");
    QTest::newRow("short year") << at(2005, 3, 1) << QStringLiteral("y") << QStringLiteral("05");
    QTest::newRow("year padded") << at(999, 3, 1) << QStringLiteral("Y") << QStringLiteral("0999");
    // N has its own abbreviations: September takes four letters and a full stop, and March is not
    // shortened.
    QTest::newRow("AP months keep short names") << at(2008, 9, 1) << QStringLiteral("N")
                                                << QStringLiteral("Sept.");
    QTest::newRow("AP month spelled out") << at(2008, 3, 1) << QStringLiteral("N")
                                          << QStringLiteral("March");
    // 16200 seconds are 4 hours and 30 minutes; the sign is written once, in front of both.
    QTest::newRow("negative offset") << QDateTime(QDate(2008, 1, 2), QTime(10, 0), Qt::OffsetFromUTC, -16200)
                                     << QStringLiteral("O Z") << QStringLiteral("-0430 -16200");
    QTest::newRow("c without fraction") << at(2008, 1, 2, 10, 30) << QStringLiteral("c")
                                        << QStringLiteral("2008-01-02T10:30:00+00:00");
    QTest::newRow("time zone name") << QDateTime(QDate(2008, 1, 2), QTime(10, 0), QTimeZone("UTC"))
                                    << QStringLiteral("e") << QStringLiteral("UTC");
}

void TestDateFormat::formatCharacters()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTime(value, format), expected);
}

// An invalid QDateTime in the expected column stands for "no result", as the column's type is not
// optional.
void TestDateFormat::toDateTime_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime local(QDate(2008, 1, 2), QTime(10, 30));
    QTest::newRow("QDateTime") << QVariant(local) << local;
    QTest::newRow("QDate at midnight") << QVariant(QDate(2008, 1, 2))
                                       << QDateTime(QDate(2008, 1, 2), QTime(0, 0));
    // A time without a date is placed on 1 January 1900, both for a QTime and for text.
    QTest::newRow("QTime") << QVariant(QTime(10, 30)) << QDateTime(QDate(1900, 1, 1), QTime(10, 30));
    QTest::newRow("ISO date") << QVariant(QStringLiteral("2008-01-02"))
                              << QDateTime(QDate(2008, 1, 2), QTime(0, 0));
    QTest::newRow("ISO date and time") << QVariant(QStringLiteral("2008-01-02T10:30:00")) << local;
    QTest::newRow("space before the time") << QVariant(QStringLiteral("2008-01-02 10:30:00"))
                                           << local;
    QTest::newRow("safe string") << QVariant::fromValue(SafeString(QStringLiteral("2008-01-02T10:30")))
                                 << local;
    // QDateTime equality compares moments, not clock readings, so 10:30 at +02:00 equals 08:30
    // UTC.
    QTest::newRow("offset") << QVariant(QStringLiteral("2008-01-02T10:30:00+02:00"))
                            << QDateTime(QDate(2008, 1, 2), QTime(8, 30), Qt::UTC);
    QTest::newRow("time only") << QVariant(QStringLiteral("10:30"))
                               << QDateTime(QDate(1900, 1, 1), QTime(10, 30));
    QTest::newRow("not a date") << QVariant(QStringLiteral("yesterday")) << QDateTime();
    QTest::newRow("impossible date") << QVariant(QStringLiteral("2008-02-30")) << QDateTime();
    QTest::newRow("empty string") << QVariant(QString()) << QDateTime();
    // The digits would read as a date, but a number is not converted.
    QTest::newRow("number") << QVariant(20080102) << QDateTime();
    QTest::newRow("invalid") << QVariant() << QDateTime();
}

void TestDateFormat::toDateTime()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, expected);
    // The qualification is needed: inside this slot the plain name finds the slot itself, which
    // takes no argument.
    const std::optional<QDateTime> result = Vorlin::toDateTime(value);
    // A mismatch leaves the slot here, so further down a result exists exactly when the row
    // expects a valid date.
    QCOMPARE(result.has_value(), expected.isValid());
    if (result)
        QCOMPARE(*result, expected);
}

QTEST_GUILESS_MAIN(TestDateFormat)

#include "tst_dateformat.moc"
