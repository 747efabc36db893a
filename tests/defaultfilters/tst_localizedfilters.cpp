/*
 * Checks the text that the date, time, number and money filters give under different locales. One
 * table of rows feeds a single test that parses a template, renders it through renderIn and
 * compares the output, so a new case needs just another row. The locale travels in the Context and
 * not in the Template, which lets the last test render one Template twice under different locales.
 */
#include "filterrows.h"

#include <vorlin/qtlocalizer.h>

using namespace Vorlin;

namespace
{

const QVariantHash afternoon = withX(QDateTime(QDate(2026, 3, 14), QTime(15, 30)));
const QVariantHash midnight = withX(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));

// The template rendered with a QtLocalizer for @p locale, or with the
// context's default localizer when @p locale is empty.
QString renderIn(const Template &t, const QString &locale, const QVariantHash &values)
{
    // The localizer hangs on this context, which ends with the call, so the caller can render the
    // same template again with another locale.
    Context c(values);
    if (!locale.isEmpty())
        c.setLocalizer(QSharedPointer<AbstractLocalizer>(new QtLocalizer(QLocale(locale))));
    return t->render(&c);
}

} // namespace

// Names and separators follow the render's localizer; without one, or
// with an English one, the output is the fixed English form.
class TestLocalizedFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localized_data();
    void localized();
    void localizerIsTakenPerRender();
};

void TestLocalizedFilters::localized_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("expected");

    // Expected texts hold characters such as ä and €, hence UTF-8; locale names are plain ASCII.
    const auto row = [](const char *name, const char *text, const char *locale, const QVariantHash &values,
                        const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(locale) << values
                            << QString::fromUtf8(expected);
    };
    row("German month", "{{ x|date:'d. F Y' }}", "de_DE", afternoon, "14. März 2026");
    row("default localizer month", "{{ x|date:'d. F Y' }}", "", afternoon, "14. March 2026");
    row("English localizer keeps English names", "{{ x|date:'N D b' }}", "en_US", afternoon, "March Sat mar");
    // The locale's own short form is used as it is: b gives Mär with its capital, where English
    // gives mar.
    row("German day and short names", "{{ x|date:'D l M b N' }}", "de_DE", afternoon,
        "Sa. Samstag Mär Mär März");
    // Polish names a month one way alone and another inside a date.
    row("stand-alone and in-date month", "{{ x|date:'F, j E' }}", "pl_PL", afternoon, "marzec, 14 marca");
    // The month name is translated, but the default order of month, day and year is not.
    row("German default format", "{{ x|date }}", "de_DE", afternoon, "März 14, 2026");
    // UTC pins the offset to +0000; a local time would make it depend on the machine's zone.
    row("mail format stays English", "{{ x|date:'r' }}", "de_DE",
        withX(QDateTime(QDate(2026, 3, 14), QTime(15, 30), Qt::UTC)), "Sat, 14 Mar 2026 15:30:00 +0000");
    row("German time marks", "{{ x|time:'g a A' }}", "de_DE", afternoon, "3 PM PM");
    row("English time marks", "{{ x|time:'g a A' }}", "", afternoon, "3 p.m. PM");
    row("German midnight is a time", "{{ x|time:'P' }}", "de_DE", midnight, "12 AM");
    row("English midnight is a word", "{{ x|time:'P' }}", "", midnight, "midnight");

    row("German decimal comma", "{{ x|floatformat:2 }}", "de_DE", withX(1234567.891), "1234567,89");
    row("German grouping", "{{ x|floatformat:'2g' }}", "de_DE", withX(1234567.891), "1.234.567,89");
    // u turns the locale off while g still groups, so the separators are the English ones.
    row("unlocalized", "{{ x|floatformat:'2gu' }}", "de_DE", withX(1234567.891), "1,234,567.89");
    row("default grouping", "{{ x|floatformat:'2g' }}", "", withX(1234567.891), "1,234,567.89");
    row("German file size", "{{ x|filesizeformat }}", "de_DE", withX(1500), "1,5\u00a0KB");
    row("default file size", "{{ x|filesizeformat }}", "", withX(1500), "1.5\u00a0KB");

    row("euros in German", "{{ x|money:'EUR' }}", "de_DE", withX(1234.5), "€ 1.234,50");
    row("other code in English", "{{ x|money:'USD' }}", "en_US", withX(3.5), "USD 3.50");
    // The space between code and amount remains when there is no code.
    row("no code", "{{ x|money }}", "en_US", withX(3.5), " 3.50");
    // Without a localizer set the number comes out bare, neither padded to two places nor given a
    // currency.
    row("default localizer money", "{{ x|money:'EUR' }}", "", withX(2.5), "2.5");
    row("numeric text", "{{ x|money:'GBP' }}", "en_US", withText("3.5"), "£ 3.50");
    row("not a number", "{{ x|money:'EUR' }}", "de_DE", withText("many"), "");
}

void TestLocalizedFilters::localized()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(QVariantHash, values);
    QFETCH(QString, expected);

    Engine engine;
    const Template t = engine.newTemplate(text, QStringLiteral("localized"));
    // Before rendering this catches a parse error; the same check afterwards catches an error
    // raised by the render.
    QCOMPARE(t->errorString(), QString());
    QCOMPARE(renderIn(t, locale, values), expected);
    QCOMPARE(t->errorString(), QString());
}

// One filter object serves every render: a German render must not leave
// its locale behind for the next one.
void TestLocalizedFilters::localizerIsTakenPerRender()
{
    Engine engine;
    const Template t = engine.newTemplate(QStringLiteral("{{ x|date:'F' }} {{ x|floatformat:1 }}"),
                                          QStringLiteral("twice"));
    // x is a date, from which floatformat makes nothing, so both expected texts end with the space
    // between the two tags.
    const QVariantHash values = {{QStringLiteral("x"), QDateTime(QDate(2026, 3, 14), QTime(12, 0))}};
    // German goes first, since a locale left behind would make the second render say März.
    QCOMPARE(renderIn(t, QStringLiteral("de_DE"), values), QStringLiteral("März "));
    QCOMPARE(renderIn(t, QString(), values), QStringLiteral("March "));
}

QTEST_GUILESS_MAIN(TestLocalizedFilters)
#include "tst_localizedfilters.moc"
