/*
 * Checks the localizer that leaves texts untranslated and formats values without regard to a
 * locale. A small subclass tags each formatting operation, so the first test can see which one
 * localize() picks for a variant; the other tests compare the text that the real class returns.
 * Argument substitution and %n replacement are tested as free functions too, and the plural and
 * string tests then rely on the same rules through the localizer. The default locale set at the
 * start is shared by the whole run, and the expected digit grouping depends on it.
 */
#include "localizerhelpers_p.h"
#include "nulllocalizer_p.h"
#include "safestring.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Vorlin::NullLocalizer;
using Vorlin::SafeString;

// Tags each formatting call, to show which operation localize() chose.
class ProbeLocalizer : public NullLocalizer
{
public:
    // The prefix tells the two number overloads apart: without it, an int 7 and a real 7.0 would
    // both print as 7.
    QString localizeNumber(int number) const override { return u"int:"_s + QString::number(number); }
    QString localizeNumber(qreal number) const override { return u"real:"_s + QString::number(number); }
    QString localizeDate(const QDate &, QLocale::FormatType type) const override { return format(u"date"_s, type); }
    QString localizeTime(const QTime &, QLocale::FormatType type) const override { return format(u"time"_s, type); }
    QString localizeDateTime(const QDateTime &, QLocale::FormatType type) const override
    {
        return format(u"datetime"_s, type);
    }
    // The argument count goes into the result, so a row expecting string:hello:0 also shows that
    // localize() passes no arguments along.
    QString localizeString(const QString &text, const QVariantList &arguments) const override
    {
        return u"string:"_s + text + u":"_s + QString::number(arguments.size());
    }

private:
    // Any type but ShortFormat gives ":other", so a row ending in ":short" passes only if
    // localize() asks for the short format.
    static QString format(const QString &what, QLocale::FormatType type)
    {
        return what + (type == QLocale::ShortFormat ? u":short"_s : u":other"_s);
    }
};

// QTest runs a slot once for each row that the slot of the same name with _data adds; the slots
// without such a partner run once.
class TestNullLocalizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void localizeDispatch_data();
    void localizeDispatch();
    void nullFormatting_data();
    void nullFormatting();

    void substituteArguments_data();
    void substituteArguments();
    void replacePercentN_data();
    void replacePercentN();

    void pluralRule_data();
    void pluralRule();
    void stringsAndContexts();
    void keepsNoLocaleState();
};

void TestNullLocalizer::initTestCase()
{
    // %L markers group digits by the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestNullLocalizer::localizeDispatch_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << u"date:short"_s;
    QTest::newRow("time") << QVariant(QTime(10, 30)) << u"time:short"_s;
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 30))) << u"datetime:short"_s;
    QTest::newRow("plain string") << QVariant(u"hello"_s) << u"string:hello:0"_s;
    // fromValue() keeps SafeString as the variant's own type, so this row takes a different route
    // from the plain string above, yet must end in localizeString().
    QTest::newRow("safe SafeString") << QVariant::fromValue(SafeString(u"<b>"_s, SafeString::Safe))
                                     << u"string:<b>:0"_s;
    QTest::newRow("double") << QVariant(2.5) << u"real:2.5"_s;
    QTest::newRow("float goes to the double overload") << QVariant(0.5f) << u"real:0.5"_s;
    QTest::newRow("int") << QVariant(7) << u"int:7"_s;
    QTest::newRow("long long goes to the int overload") << QVariant(qlonglong(12)) << u"int:12"_s;
    QTest::newRow("unsigned int") << QVariant(9u) << u"int:9"_s;
    QTest::newRow("true") << QVariant(true) << u"int:1"_s;
    // The last three rows expect a null string. QCOMPARE treats null and empty QStrings as equal,
    // so an empty result passes as well.
    QTest::newRow("variant list") << QVariant(QVariantList{1, 2}) << QString();
    QTest::newRow("invalid") << QVariant() << QString();
    QTest::newRow("unconvertible value type") << QVariant(QSize(1, 2)) << QString();
}

void TestNullLocalizer::localizeDispatch()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    const ProbeLocalizer probe;
    // The call goes through the base class, so the tags also prove that localize() reaches the
    // overrides by virtual dispatch.
    const Vorlin::AbstractLocalizer &localizer = probe;
    QCOMPARE(localizer.localize(value), expected);
}

void TestNullLocalizer::nullFormatting_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QDate date(2024, 3, 1);
    const QTime time(10, 30, 15);
    const QDateTime dateTime(date, time);
    // Reals come out with six significant digits, as QString::number() gives by default. 1234567.0
    // needs seven, so the next row switches to exponent form, while the int 1234567 further down
    // keeps all its digits.
    QTest::newRow("pi to six digits") << QVariant(3.14159265) << u"3.14159"_s;
    QTest::newRow("large double") << QVariant(1234567.0) << u"1.23457e+06"_s;
    QTest::newRow("negative int") << QVariant(-42) << u"-42"_s;
    QTest::newRow("large int is not grouped") << QVariant(1234567) << u"1234567"_s;
    QTest::newRow("true") << QVariant(true) << u"1"_s;
    // The expected text comes from Qt itself, so the row fixes the choice of Qt::TextDate without
    // spelling out day and month names.
    QTest::newRow("date") << QVariant(date) << date.toString(Qt::TextDate);
    // The seconds stay in the text, although localizeDispatch() shows that localize() asks for the
    // short format.
    QTest::newRow("time") << QVariant(time) << u"10:30:15"_s;
    QTest::newRow("date and time") << QVariant(dateTime) << dateTime.toString(Qt::TextDate);
    QTest::newRow("unsafe SafeString") << QVariant::fromValue(SafeString(u"a & b"_s)) << u"a & b"_s;
}

void TestNullLocalizer::nullFormatting()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    const NullLocalizer localizer;
    QCOMPARE(localizer.localize(value), expected);
}

void TestNullLocalizer::substituteArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");

    const QDateTime dateTime(QDate(2024, 3, 1), QTime(10, 30));
    QTest::newRow("two ints") << u"%1 of %2"_s << QVariantList{3, 7} << u"3 of 7"_s;
    // The number in a marker picks the argument, not the marker's place in the text: %2 comes
    // first and takes b.
    QTest::newRow("markers out of order") << u"%2 before %1"_s << QVariantList{u"a"_s, u"b"_s}
                                          << u"b before a"_s;
    QTest::newRow("repeated marker") << u"%1 and %1"_s << QVariantList{u"x"_s} << u"x and x"_s;
    QTest::newRow("double") << u"%1"_s << QVariantList{2.5} << u"2.5"_s;
    QTest::newRow("double without fraction") << u"%1"_s << QVariantList{1.0} << u"1"_s;
    QTest::newRow("float") << u"%1"_s << QVariantList{1.5f} << u"1.5"_s;
    // A bool becomes a word here, whereas localize() sends true to the int overload and yields 1.
    QTest::newRow("bool") << u"%1"_s << QVariantList{true} << u"true"_s;
    QTest::newRow("date and time") << u"at %1"_s << QVariantList{dateTime}
                                   << u"at "_s + dateTime.toString(Qt::TextDate);
    QTest::newRow("safe SafeString") << u"[%1]"_s
                                     << QVariantList{QVariant::fromValue(SafeString(u"<b>"_s, SafeString::Safe))}
                                     << u"[<b>]"_s;
    // Only the %L form groups digits. The commas come from the default locale set in
    // initTestCase(); a plain %1 does not use it.
    QTest::newRow("localized marker groups digits") << u"%L1 items"_s << QVariantList{1234567}
                                                    << u"1,234,567 items"_s;
    QTest::newRow("percent after marker") << u"%1%"_s << QVariantList{50} << u"50%"_s;
    // Markers without an argument stay as they are: with an empty list the whole text comes back,
    // and with one argument %1 is filled while %2 remains.
    QTest::newRow("no arguments") << u"100% %1"_s << QVariantList() << u"100% %1"_s;
    QTest::newRow("fewer arguments than markers") << u"%1 and %2"_s << QVariantList{1} << u"1 and %2"_s;
}

void TestNullLocalizer::substituteArguments()
{
    QFETCH(QString, text);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);

    // The free function and localizeString() must agree on every row, so a change to one that the
    // other does not follow fails here.
    QCOMPARE(Vorlin::substituteArguments(text, arguments), expected);
    const NullLocalizer localizer;
    QCOMPARE(localizer.localizeString(text, arguments), expected);
}

void TestNullLocalizer::replacePercentN_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain marker") << u"%n file"_s << 3 << u"3 file"_s;
    QTest::newRow("localized marker") << u"%Ln files"_s << 1234 << u"1,234 files"_s;
    QTest::newRow("every marker") << u"%n of %n"_s << 2 << u"2 of 2"_s;
    QTest::newRow("adjacent markers") << u"%n%n"_s << 12 << u"1212"_s;
    // The first percent sign is plain text and the second one starts the marker, so %%n with 5
    // gives %5. There is no escaping by doubling.
    QTest::newRow("percent before marker") << u"%%n"_s << 5 << u"%5"_s;
    QTest::newRow("numbered markers stay") << u"%1 and %n"_s << 4 << u"%1 and 4"_s;
    QTest::newRow("zero") << u"%n"_s << 0 << u"0"_s;
    QTest::newRow("negative count changes nothing") << u"%n"_s << -1 << u"%n"_s;
    // This row and the next end where a marker could still go on, so the scan has to stop at the
    // end of the text and keep what it has read.
    QTest::newRow("trailing percent") << u"50%"_s << 3 << u"50%"_s;
    QTest::newRow("trailing %L") << u"x %L"_s << 3 << u"x %L"_s;
    // A failed marker must not end the scan: %Lx is kept and the %n after it still becomes 7.
    QTest::newRow("%L with another letter") << u"%Lx %n"_s << 7 << u"%Lx 7"_s;
    QTest::newRow("letter after marker") << u"%nn"_s << 1 << u"1n"_s;
    QTest::newRow("upper-case N") << u"%N"_s << 1 << u"%N"_s;
    QTest::newRow("empty text") << QString() << 1 << QString();
}

void TestNullLocalizer::replacePercentN()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);

    // The text is changed in place through the pointer; it is this row's own fetched copy.
    Vorlin::replacePercentN(&text, count);
    QCOMPARE(text, expected);
}

void TestNullLocalizer::pluralRule_data()
{
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");

    const QString file = u"%n file"_s;
    const QString files = u"%n files"_s;
    QTest::newRow("one is singular") << file << files << QVariantList{1} << u"1 file"_s;
    QTest::newRow("zero is plural") << file << files << QVariantList{0} << u"0 files"_s;
    QTest::newRow("two is plural") << file << files << QVariantList{2} << u"2 files"_s;
    // A count of -3 selects the plural, and the marker then survives because replacePercentN()
    // leaves the text alone for negative counts.
    QTest::newRow("negative count keeps %n") << file << files << QVariantList{-3} << u"%n files"_s;
    QTest::newRow("count given as text") << file << files << QVariantList{u"1"_s} << u"1 file"_s;
    QTest::newRow("no count counts as zero") << file << files << QVariantList() << u"0 files"_s;
    QTest::newRow("localized marker") << u"%n item"_s << u"%Ln items"_s << QVariantList{1500}
                                      << u"1,500 items"_s;
    // When the text has %n, the count is taken off the list first. From {2, dir} only dir is left,
    // so it fills %1.
    QTest::newRow("count leaves the arguments")
        << u"%n file in %1"_s << u"%n files in %1"_s << QVariantList{2, u"dir"_s} << u"2 files in dir"_s;
    // Without %n the count stays in the list as the first argument: 3 fills %1 and dir fills %2.
    QTest::newRow("without %n the count fills %1")
        << u"one file in %1"_s << u"%1 files in %2"_s << QVariantList{3, u"dir"_s} << u"3 files in dir"_s;
    QTest::newRow("without %n, singular")
        << u"%1 file in %2"_s << u"%1 files in %2"_s << QVariantList{1, u"dir"_s} << u"1 file in dir"_s;
}

void TestNullLocalizer::pluralRule()
{
    QFETCH(QString, singular);
    QFETCH(QString, plural);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);

    const NullLocalizer localizer;
    QCOMPARE(localizer.localizePluralString(singular, plural, arguments), expected);
    // The context must make no difference, so both calls share one expected text.
    QCOMPARE(localizer.localizePluralContextString(singular, plural, u"disk"_s, arguments), expected);
}

void TestNullLocalizer::stringsAndContexts()
{
    const NullLocalizer localizer;
    QCOMPARE(localizer.localizeContextString(u"%1 apples"_s, u"fruit"_s, {3}), u"3 apples"_s);
    QCOMPARE(localizer.localizeString(u"Untranslated"_s), u"Untranslated"_s);
    // The currency code does not show in the result; the amount is formatted like any other real.
    QCOMPARE(localizer.localizeMonetaryValue(2.5, u"EUR"_s), u"2.5"_s);
    QCOMPARE(localizer.localizeMonetaryValue(1234567.0), u"1.23457e+06"_s);
    const QDate date(2024, 3, 1);
    // The requested LongFormat has no effect either: the date still comes out as Qt::TextDate.
    QCOMPARE(localizer.localizeDate(date, QLocale::LongFormat), date.toString(Qt::TextDate));
}

// Pops outnumber pushes on purpose, three to one, and the first comes before any push. Neither the
// push nor the catalog may leave a trace in later results.
void TestNullLocalizer::keepsNoLocaleState()
{
    NullLocalizer localizer;
    localizer.popLocale();
    localizer.pushLocale(u"de_DE"_s);
    QVERIFY(localizer.currentLocale().isEmpty());
    localizer.loadCatalog(u"/nowhere"_s, u"catalog"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);
    QCOMPARE(localizer.localizeNumber(1.5), u"1.5"_s);
    localizer.unloadCatalog(u"catalog"_s);
    localizer.popLocale();
    localizer.popLocale();
    QVERIFY(localizer.currentLocale().isEmpty());
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestNullLocalizer)
#include "tst_nulllocalizer.moc"
