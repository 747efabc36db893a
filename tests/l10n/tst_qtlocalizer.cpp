/*
 * Tests the localizer that formats with QLocale and translates through QTranslator, using compiled
 * .qm files below VORLIN_TRANSLATIONS_DIR. Locales form a stack, and the top entry decides both
 * formatting and lookup. A text is sought in the entry's catalogs, then in translators installed
 * for that locale, then in its application file; the application's own translators serve only an
 * entry that has none. Order matters throughout: a catalog reaches just the locales known when it
 * is loaded, and the application path must be set before a locale is first pushed. The
 * translations carry tags such as (first) or (app), so a result names its source.
 */
#include "context.h"
#include "engine.h"
#include "qtlocalizer.h"
#include "template.h"
#include "templateloader.h"
#include "testengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Vorlin::AbstractLocalizer;
using Vorlin::QtLocalizer;

namespace
{

QString translationsDir(const QString &relative)
{
    // The macro must expand to a string literal, since it is joined with the slash at compile
    // time.
    return QStringLiteral(VORLIN_TRANSLATIONS_DIR "/") + relative;
}

// Returns null if the file cannot be loaded, so callers check the result before use. The caller
// owns the translator and has to keep it alive for as long as lookups should find it.
std::unique_ptr<QTranslator> loadedTranslator(const QString &relativeFile)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(translationsDir(relativeFile)))
        return {};
    return translator;
}

// Application translation files are named myapp_<locale>.qm.
void useAppTranslations(QtLocalizer &localizer)
{
    // Call this before pushing a locale: the application file is loaded when the locale's entry is
    // first made, and later changes to the path do not affect that entry.
    localizer.setAppTranslatorPath(translationsDir(u"app"_s));
    localizer.setAppTranslatorPrefix(u"myapp_"_s);
}

} // namespace

// Each test builds its own localizer, so no stack or catalog carries over. What they do share is
// process-wide: the default locale, the message handler, the working directory and the
// application's translators. Tests that change one of the last three put it back.
class TestQtLocalizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void localeStack();
    void emptyStackWarnsAndFallsBack();
    void unknownLocaleName();

    void formatting_data();
    void formatting();

    void catalogLookup_data();
    void catalogLookup();
    void catalogsReachOnlyExistingLocales();
    void pluralForms_data();
    void pluralForms();
    void corruptFilesAreIgnored_data();
    void corruptFilesAreIgnored();
    void loadsOnlyTheFilesItIsGiven();

    void lookupOrder_data();
    void lookupOrder();
    void entriesAreReusedWithoutLoading();
    void deletedInstalledTranslatorIsSkipped();
    void applicationTranslatorsWhenNothingOfItsOwn();

    void themeChangeSwapsCatalogs();
    void renderThroughContext_data();
    void renderThroughContext();
};

void TestQtLocalizer::initTestCase()
{
    // The empty stack formats in the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // If this fails, QTest skips the remaining tests, so missing catalogs show up as one clear
    // message instead of many wrong translations.
    QVERIFY2(QFile::exists(translationsDir(u"catalogs/de_DE/first.qm"_s)), "catalogs were not compiled");
}

void TestQtLocalizer::localeStack()
{
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    QCOMPARE(localizer.currentLocale(), u"de_DE"_s);

    localizer.pushLocale(u"fr_FR"_s);
    QCOMPARE(localizer.currentLocale(), u"fr_FR"_s);
    // French groups digits with a narrow no-break space, written here as an escape because it
    // looks like an ordinary space. Reals have two decimals, so 1234.5 ends in 50.
    QCOMPARE(localizer.localizeNumber(1234.5), u"1\u202F234,50"_s);

    localizer.popLocale();
    QCOMPARE(localizer.currentLocale(), u"de_DE"_s);
    QCOMPARE(localizer.localizeNumber(1234.5), u"1.234,50"_s);

    // The constructor's entry pops like any other; popping past the bottom
    // keeps the stack usable.
    localizer.popLocale();
    localizer.popLocale();
    localizer.pushLocale(u"fr_FR"_s);
    QCOMPARE(localizer.currentLocale(), u"fr_FR"_s);
}

namespace
{
// Holds its own copies of the strings, because the category is only a pointer inside a context
// that belongs to the logging call.
struct CapturedMessage {
    QtMsgType type;
    QString category;
    QString text;
};
// Global because a Qt message handler is a plain function and cannot carry state. Clear it before
// capturing.
QList<CapturedMessage> capturedMessages;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    capturedMessages.append({type, QString::fromUtf8(context.category), text});
}
} // namespace

void TestQtLocalizer::emptyStackWarnsAndFallsBack()
{
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    // The German catalog knows Hello, so the untranslated result further down shows that an empty
    // stack no longer reaches it.
    localizer.loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    localizer.popLocale();

    capturedMessages.clear();
    // The handler is in place only around the four calls, and their results are kept for later. A
    // failing QCOMPARE returns from the test at once, so comparing before the old handler is back
    // could leave the capture installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const QString locale = localizer.currentLocale();
    const QString number = localizer.localizeNumber(1234.5);
    const QString text = localizer.localizeString(u"Hello"_s);
    const QString plural = localizer.localizePluralString(u"%n file(s)"_s, {}, {3});
    qInstallMessageHandler(previous);

    QCOMPARE(locale, u"en_US"_s);
    QCOMPARE(number, u"1,234.50"_s);
    QCOMPARE(text, u"Hello"_s);
    // The lookup finds nothing without a locale, but the count still replaces %n.
    QCOMPARE(plural, u"3 file(s)"_s);
    // Four calls give just two warnings. Look here first when adding a call that warns on an empty
    // stack, or when one warning is split into several.
    QCOMPARE(capturedMessages.size(), 2);
    for (const CapturedMessage &message : std::as_const(capturedMessages)) {
        QCOMPARE(message.type, QtWarningMsg);
        QCOMPARE(message.category, u"zeph.vorlin.qtlocalizer"_s);
        QCOMPARE(message.text, u"Invalid Locale"_s);
    }
}

void TestQtLocalizer::unknownLocaleName()
{
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    localizer.loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    localizer.pushLocale(u"xx_YY"_s);

    // QLocale turns a name it does not know into the C locale. Hence the number has no grouping,
    // though it still has two decimals.
    QCOMPARE(localizer.currentLocale(), u"C"_s);
    QCOMPARE(localizer.localizeNumber(1234.5), u"1234.50"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);

    // Catalogs loaded afterwards are looked for under the name as given.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"xx_YY"_s));
    // Puts a German file where catalogs are sought, <path>/<locale>/<catalog>.qm, under the
    // unknown name. Finding its text proves that the given name is used for the path even though
    // currentLocale() reports C.
    QVERIFY(QFile::copy(translationsDir(u"catalogs/de_DE/second.qm"_s), dir.filePath(u"xx_YY/second.qm"_s)));
    localizer.loadCatalog(dir.path(), u"second"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hallo (second)"_s);
}

void TestQtLocalizer::formatting_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    // A null currency marks rows without one; formatting() tests for that. The 0 in the number
    // rows is only a filler, as the format is passed on for dates and times alone.
    const QString none;
    const int shortFormat = QLocale::ShortFormat;
    const int longFormat = QLocale::LongFormat;
    QTest::newRow("int, en") << u"en_US"_s << QVariant(1234) << none << 0 << u"1,234"_s;
    QTest::newRow("negative int, de") << u"de_DE"_s << QVariant(-1234567) << none << 0 << u"-1.234.567"_s;
    QTest::newRow("real, en") << u"en_US"_s << QVariant(1234.5) << none << 0 << u"1,234.50"_s;
    // 2.675 has no exact binary form and is stored slightly below that value, so rounding to two
    // places gives 2.67 and not 2.68.
    QTest::newRow("real rounds to two places") << u"en_US"_s << QVariant(2.675) << none << 0 << u"2.67"_s;
    QTest::newRow("real, de") << u"de_DE"_s << QVariant(1234.5) << none << 0 << u"1.234,50"_s;
    QTest::newRow("EUR") << u"en_US"_s << QVariant(3.5) << u"EUR"_s << 0 << u"\u20AC 3.50"_s;
    QTest::newRow("GBP") << u"en_US"_s << QVariant(3.5) << u"GBP"_s << 0 << u"\u00A3 3.50"_s;
    // Codes other than EUR and GBP are printed as given. The match is case-sensitive, so eur in
    // the next row gets no euro sign.
    QTest::newRow("other code is its own symbol") << u"en_US"_s << QVariant(3.5) << u"USD"_s << 0 << u"USD 3.50"_s;
    QTest::newRow("lower-case code is not EUR") << u"en_US"_s << QVariant(3.5) << u"eur"_s << 0 << u"eur 3.50"_s;
    // The locale sets the separators, but the symbol stays in front with a space after it, in
    // German just as in English.
    QTest::newRow("EUR, de") << u"de_DE"_s << QVariant(1234.5) << u"EUR"_s << 0 << u"\u20AC 1.234,50"_s;
    QTest::newRow("date, en, short") << u"en_US"_s << QVariant(QDate(2024, 3, 1)) << none << shortFormat
                                     << u"3/1/24"_s;
    QTest::newRow("date, de, short") << u"de_DE"_s << QVariant(QDate(2024, 3, 1)) << none << shortFormat
                                     << u"01.03.24"_s;
    QTest::newRow("date, de, long") << u"de_DE"_s << QVariant(QDate(2024, 3, 1)) << none << longFormat
                                    << u"Freitag, 1. März 2024"_s;
    QTest::newRow("time, de") << u"de_DE"_s << QVariant(QTime(14, 5)) << none << shortFormat << u"14:05"_s;
    QTest::newRow("date and time, de") << u"de_DE"_s << QVariant(QDateTime(QDate(2024, 3, 1), QTime(14, 5)))
                                       << none << shortFormat << u"01.03.24 14:05"_s;
}

void TestQtLocalizer::formatting()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, currency);
    QFETCH(int, format);
    QFETCH(QString, expected);

    // The braces matter: with round ones, QLocale(locale) would be read as a parameter named
    // locale and the line would declare a function.
    QtLocalizer localizer{QLocale(locale)};
    const auto formatType = static_cast<QLocale::FormatType>(format);
    QString actual;
    // The stored type of the value picks the operation, so a new row must hold exactly one of
    // these types; any other ends in QFAIL.
    switch (value.typeId()) {
    case QMetaType::Int:
        actual = localizer.localizeNumber(value.toInt());
        break;
    case QMetaType::Double:
        actual = currency.isNull() ? localizer.localizeNumber(value.toDouble())
                                   : localizer.localizeMonetaryValue(value.toDouble(), currency);
        break;
    case QMetaType::QDate:
        actual = localizer.localizeDate(value.toDate(), formatType);
        break;
    case QMetaType::QTime:
        actual = localizer.localizeTime(value.toTime(), formatType);
        break;
    case QMetaType::QDateTime:
        actual = localizer.localizeDateTime(value.toDateTime(), formatType);
        break;
    default:
        QFAIL("no formatting operation for this value");
    }
    QCOMPARE(actual, expected);
}

void TestQtLocalizer::catalogLookup_data()
{
    QTest::addColumn<QStringList>("loads");
    QTest::addColumn<QStringList>("unloads");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");

    const QStringList first{u"first"_s};
    const QStringList both{u"first"_s, u"second"_s};
    // Null, not merely empty, means no context: catalogLookup() then calls localizeString()
    // instead of localizeContextString().
    const QString noContext;
    QTest::newRow("no catalog") << QStringList() << QStringList() << u"Hello"_s << noContext << QVariantList()
                                << u"Hello"_s;
    QTest::newRow("one catalog") << first << QStringList() << u"Hello"_s << noContext << QVariantList()
                                 << u"Hallo (first)"_s;
    QTest::newRow("newest catalog wins") << both << QStringList() << u"Hello"_s << noContext << QVariantList()
                                         << u"Hallo (second)"_s;
    QTest::newRow("newest catalog wins, other order")
        << QStringList{u"second"_s, u"first"_s} << QStringList() << u"Hello"_s << noContext << QVariantList()
        << u"Hallo (first)"_s;
    // The search goes on for each text: second is asked first, has no entry, and first then
    // answers.
    QTest::newRow("older catalog answers what the newer lacks")
        << both << QStringList() << u"Only in first"_s << noContext << QVariantList() << u"Nur im ersten"_s;
    QTest::newRow("unloading the newer uncovers the older")
        << both << QStringList{u"second"_s} << u"Hello"_s << noContext << QVariantList() << u"Hallo (first)"_s;
    QTest::newRow("unloading all restores the source")
        << both << both << u"Hello"_s << noContext << QVariantList() << u"Hello"_s;
    // The catalog is loaded twice and unloaded once. If one copy stayed behind, the result would
    // be Hallo (first).
    QTest::newRow("unloading removes every copy")
        << QStringList{u"first"_s, u"first"_s} << first << u"Hello"_s << noContext << QVariantList()
        << u"Hello"_s;
    QTest::newRow("unloading matches case")
        << first << QStringList{u"First"_s} << u"Hello"_s << noContext << QVariantList() << u"Hallo (first)"_s;
    QTest::newRow("unloading an unknown catalog")
        << first << QStringList{u"nosuch"_s} << u"Hello"_s << noContext << QVariantList() << u"Hallo (first)"_s;
    QTest::newRow("missing catalog file") << QStringList{u"nosuch"_s} << QStringList() << u"Hello"_s << noContext
                                          << QVariantList() << u"Hello"_s;
    QTest::newRow("arguments fill the translation")
        << first << QStringList() << u"%1 of %2"_s << noContext << QVariantList{3, 7} << u"3 von 7"_s;
    // Arguments are not formatted for the locale: 2.5 keeps its point under de_DE, where
    // localizeNumber() would give 2,50.
    QTest::newRow("arguments fill the untranslated source")
        << first << QStringList() << u"%1 and %2"_s << noContext << QVariantList{u"a"_s, 2.5} << u"a and 2.5"_s;
    // localizeString() fills only numbered markers; %n is replaced in the plural operations.
    QTest::newRow("no count: %n stays") << first << QStringList() << u"%n left"_s << noContext << QVariantList()
                                        << u"%n left"_s;
    QTest::newRow("without context") << first << QStringList() << u"Open"_s << noContext << QVariantList()
                                     << u"Öffnen"_s;
    QTest::newRow("with context") << first << QStringList() << u"Open"_s << u"door"_s << QVariantList()
                                  << u"Aufmachen"_s;
    // A context that the catalog does not know leads to a second lookup without context, which
    // finds the general translation.
    QTest::newRow("unknown context falls back to none")
        << first << QStringList() << u"Open"_s << u"window"_s << QVariantList() << u"Öffnen"_s;
}

void TestQtLocalizer::catalogLookup()
{
    QFETCH(QStringList, loads);
    QFETCH(QStringList, unloads);
    QFETCH(QString, text);
    QFETCH(QString, context);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);

    QtLocalizer localizer(QLocale(u"de_DE"_s));
    // All loads come before all unloads, each in list order. The load order decides which catalog
    // counts as the newest.
    for (const QString &catalog : std::as_const(loads))
        localizer.loadCatalog(translationsDir(u"catalogs"_s), catalog);
    for (const QString &catalog : std::as_const(unloads))
        localizer.unloadCatalog(catalog);

    const QString actual = context.isNull() ? localizer.localizeString(text, arguments)
                                            : localizer.localizeContextString(text, context, arguments);
    QCOMPARE(actual, expected);
}

void TestQtLocalizer::catalogsReachOnlyExistingLocales()
{
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    localizer.pushLocale(u"fr_FR"_s);
    // Loaded while two locales are on the stack and before the third, which is what the test is
    // about. One call looks for a file for each of the two.
    localizer.loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    localizer.pushLocale(u"pl_PL"_s);

    // Each existing locale got its own file; the later one got none.
    QCOMPARE(localizer.localizePluralString(u"%n file(s)"_s, {}, {5}), u"5 file(s)"_s);
    localizer.popLocale();
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Bonjour (first)"_s);
    localizer.popLocale();
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hallo (first)"_s);
}

void TestQtLocalizer::pluralForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");

    const QString files = u"%n file(s)"_s;
    const QString noContext;
    QTest::newRow("de, one") << u"de_DE"_s << files << noContext << QVariantList{1} << u"1 Datei"_s;
    QTest::newRow("de, none") << u"de_DE"_s << files << noContext << QVariantList{0} << u"0 Dateien"_s;
    // A plain %n puts in the bare digits, so 1500 is not grouped although German would write
    // 1.500.
    QTest::newRow("de, many") << u"de_DE"_s << files << noContext << QVariantList{1500} << u"1500 Dateien"_s;
    QTest::newRow("count given as text") << u"de_DE"_s << files << noContext << QVariantList{u"1"_s}
                                         << u"1 Datei"_s;
    // Polish shows that the catalog's rules choose the form, not a simple test for one: 1 takes
    // the singular, 3 and 22 the form for few, and 5 the form for many.
    QTest::newRow("pl, one") << u"pl_PL"_s << files << noContext << QVariantList{1} << u"1 plik"_s;
    QTest::newRow("pl, few") << u"pl_PL"_s << files << noContext << QVariantList{3} << u"3 pliki"_s;
    QTest::newRow("pl, many") << u"pl_PL"_s << files << noContext << QVariantList{5} << u"5 plików"_s;
    QTest::newRow("pl, few again") << u"pl_PL"_s << files << noContext << QVariantList{22} << u"22 pliki"_s;
    QTest::newRow("with context") << u"de_DE"_s << files << u"disk"_s << QVariantList{2}
                                  << u"2 Dateien auf der Platte"_s;
    QTest::newRow("count is not left for %1") << u"de_DE"_s << u"%n file(s) in %1"_s << noContext
                                              << QVariantList{2, u"docs"_s} << u"2 Dateien in docs"_s;
    // The count is taken off the list even when the text has no %n, so docs fills %1.
    // NullLocalizer differs here: it would leave the count in the list.
    QTest::newRow("count taken out without %n") << u"de_DE"_s << u"files in %1"_s << noContext
                                                << QVariantList{2, u"docs"_s} << u"files in docs"_s;
    // A missing translation leaves the source text, but the count is still filled in.
    QTest::newRow("no translation") << u"de_DE"_s << u"%n item(s)"_s << noContext << QVariantList{3}
                                    << u"3 item(s)"_s;
    // Without any argument there is no count, so %n stays visible, both here and in the translated
    // row below. NullLocalizer takes a missing count as zero instead.
    QTest::newRow("empty argument list keeps %n") << u"de_DE"_s << u"%n item(s)"_s << noContext << QVariantList()
                                                  << u"%n item(s)"_s;
    QTest::newRow("empty argument list, with translation")
        << u"de_DE"_s << files << noContext << QVariantList() << u"%n Datei"_s;
}

void TestQtLocalizer::pluralForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, singular);
    QFETCH(QString, context);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);

    // Braces for the same reason as in formatting(): round ones would declare a function.
    QtLocalizer localizer{QLocale(locale)};
    localizer.loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    // The plural text plays no part: the catalog holds the forms.
    const QString plural = u"unused %n"_s;
    const QString actual = context.isNull()
        ? localizer.localizePluralString(singular, plural, arguments)
        : localizer.localizePluralContextString(singular, plural, context, arguments);
    QCOMPARE(actual, expected);
}

void TestQtLocalizer::corruptFilesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("contents");

    // The cut-off samples are made from a real catalog, so their beginning is valid and loading
    // gets further than it does with plain garbage.
    QFile real(translationsDir(u"catalogs/de_DE/first.qm"_s));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray qm = real.readAll();

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a catalog") << QByteArray("Hello, this is no catalog at all\n");
    QTest::newRow("header only") << qm.left(16);
    QTest::newRow("cut in the middle") << qm.left(qm.size() / 2);
}

void TestQtLocalizer::corruptFilesAreIgnored()
{
    QFETCH(QByteArray, contents);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"de_DE"_s));
    // The same bytes go into a catalog for de_DE and an application file for fr_FR, so both ways
    // of loading meet the damage. Each QFile closes at the end of its turn, which writes the data
    // out before the localizer reads it.
    for (const QString &name : {u"de_DE/broken.qm"_s, u"myapp_fr_FR.qm"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QtLocalizer localizer(QLocale(u"de_DE"_s));
    localizer.loadCatalog(dir.path(), u"broken"_s);
    localizer.setAppTranslatorPath(dir.path());
    localizer.setAppTranslatorPrefix(u"myapp_"_s);
    // This push makes the fr_FR entry and so looks for the damaged application file; the path and
    // prefix therefore have to be set first.
    localizer.pushLocale(u"fr_FR"_s);

    // Whatever a damaged file still yields, no lookup crashes and an
    // untranslated text comes back as it is.
    QCOMPARE(localizer.localizeString(u"Not in any catalog"_s), u"Not in any catalog"_s);
    localizer.popLocale();
    QCOMPARE(localizer.localizeString(u"Not in any catalog"_s), u"Not in any catalog"_s);
    QCOMPARE(localizer.localizePluralString(u"%n file(s)"_s, {}, {2}), u"2 file(s)"_s);
    // Unloading has to work for a catalog whose file was damaged, and afterwards even a text the
    // real catalog knows comes back as the source.
    localizer.unloadCatalog(u"broken"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);
}

void TestQtLocalizer::loadsOnlyTheFilesItIsGiven()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file translates Hello, so picking it up by mistake would show at once in either half of
    // the test.
    const QString stray = translationsDir(u"catalogs/de_DE/second.qm"_s);

    // A catalog is its locale's file or nothing: not a shorter name that
    // happens to sit beside it.
    QVERIFY(QDir(dir.path()).mkpath(u"de_DE"_s));
    // QTranslator::load() can retry with shorter names, cutting at an underscore or a dot. For
    // de_DE/first that could end at de.qm, which is why a file of that name is planted here.
    QVERIFY(QFile::copy(stray, dir.filePath(u"de.qm"_s)));
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    localizer.loadCatalog(dir.path(), u"first"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);

    // No application directory set: nothing is read from the working directory.
    QVERIFY(QFile::copy(stray, dir.filePath(u"fr_FR.qm"_s)));
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Restores the directory even if the comparison fails and returns early. The guard is declared
    // after dir and so runs before dir is deleted, which means the process has left the folder by
    // then.
    const auto restoreDir = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    localizer.pushLocale(u"fr_FR"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);
}

void TestQtLocalizer::lookupOrder_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("catalogs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A German file is installed for fr_FR on purpose: its texts cannot be confused with those of
    // the French catalog or application file.
    const QStringList installed{u"installed/installed_de_DE.qm"_s};
    QTest::newRow("application file") << QStringList() << QStringList() << u"Hello"_s << u"Bonjour (app)"_s;
    QTest::newRow("installed before application file")
        << installed << QStringList() << u"Hello"_s << u"Hallo (installed)"_s;
    // Translators are installed in list order, and the last one, second, must answer first.
    QTest::newRow("newest installed first")
        << (installed + QStringList{u"catalogs/de_DE/second.qm"_s}) << QStringList() << u"Hello"_s
        << u"Hallo (second)"_s;
    QTest::newRow("application file answers what installed lack")
        << installed << QStringList() << u"Only in app"_s << u"Seulement dans l'app"_s;
    // The catalog is loaded after the translator is installed, and it still wins over it.
    QTest::newRow("catalog before installed") << installed << QStringList{u"first"_s} << u"Hello"_s
                                              << u"Bonjour (first)"_s;
    QTest::newRow("nobody knows the text") << installed << QStringList{u"first"_s} << u"Unknown"_s << u"Unknown"_s;
}

void TestQtLocalizer::lookupOrder()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, catalogs);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QtLocalizer localizer(QLocale(u"de_DE"_s));
    useAppTranslations(localizer);
    localizer.pushLocale(u"fr_FR"_s);

    // The localizer receives raw pointers, so the vector has to own the translators until the
    // lookup is done.
    std::vector<std::unique_ptr<QTranslator>> translators;
    for (const QString &file : std::as_const(installed)) {
        translators.push_back(loadedTranslator(file));
        QVERIFY(translators.back());
        localizer.installTranslator(translators.back().get(), u"fr_FR"_s);
    }
    for (const QString &catalog : std::as_const(catalogs))
        localizer.loadCatalog(translationsDir(u"catalogs"_s), catalog);

    QCOMPARE(localizer.localizeString(text), expected);
}

void TestQtLocalizer::entriesAreReusedWithoutLoading()
{
    // The constructor's locale never loads the application file.
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    useAppTranslations(localizer);
    localizer.pushLocale(u"de_DE"_s);
    // Pushing de_DE again reuses the entry made by the constructor, so the application path set in
    // between has no effect on it.
    QCOMPARE(localizer.localizeString(u"Only in app"_s), u"Only in app"_s);

    // A locale pushed again keeps what it loaded the first time.
    localizer.pushLocale(u"fr_FR"_s);
    localizer.popLocale();
    // With the path cleared, the second push could not find the file any more. The translation
    // below must therefore come from the entry kept after the pop.
    localizer.setAppTranslatorPath(QString());
    localizer.pushLocale(u"fr_FR"_s);
    QCOMPARE(localizer.localizeString(u"Only in app"_s), u"Seulement dans l'app"_s);

    // A translator installed before the first push makes the entry; the push
    // then loads no file for it.
    const std::unique_ptr<QTranslator> installed = loadedTranslator(u"installed/installed_de_DE.qm"_s);
    QVERIFY(installed);
    QtLocalizer early(QLocale(u"de_DE"_s));
    useAppTranslations(early);
    // Installing creates the fr_FR entry without making it current, as currentLocale() confirms
    // below. The null translator on the next line must change nothing.
    early.installTranslator(installed.get(), u"fr_FR"_s);
    early.installTranslator(nullptr, u"fr_FR"_s);
    QCOMPARE(early.currentLocale(), u"de_DE"_s);
    early.pushLocale(u"fr_FR"_s);
    QCOMPARE(early.localizeString(u"Hello"_s), u"Hallo (installed)"_s);
    // The application file has this text, as the first half of the test shows, so getting the
    // source back proves that the file was not loaded.
    QCOMPARE(early.localizeString(u"Only in app"_s), u"Only in app"_s);
}

void TestQtLocalizer::deletedInstalledTranslatorIsSkipped()
{
    QtLocalizer localizer(QLocale(u"de_DE"_s));
    useAppTranslations(localizer);
    localizer.pushLocale(u"fr_FR"_s);
    std::unique_ptr<QTranslator> installed = loadedTranslator(u"installed/installed_de_DE.qm"_s);
    QVERIFY(installed);
    localizer.installTranslator(installed.get(), u"fr_FR"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hallo (installed)"_s);

    // Deletes the translator while the localizer still has it installed. The next lookup has to
    // notice that and go on to the application file.
    installed.reset();
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Bonjour (app)"_s);
}

void TestQtLocalizer::applicationTranslatorsWhenNothingOfItsOwn()
{
    const std::unique_ptr<QTranslator> appWide = loadedTranslator(u"installed/installed_de_DE.qm"_s);
    QVERIFY(appWide);
    QVERIFY(QCoreApplication::installTranslator(appWide.get()));
    // The translator is installed for the whole process, so it is removed even when a check fails;
    // otherwise it could answer lookups in later tests. The guard is declared after appWide and so
    // runs before the translator is deleted.
    const auto removeAppWide = qScopeGuard([&] { QCoreApplication::removeTranslator(appWide.get()); });

    QtLocalizer localizer(QLocale(u"de_DE"_s));
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hallo (installed)"_s);
    QCOMPARE(localizer.localizePluralString(u"%n file(s)"_s, {}, {4}), u"4 Dateien (installed)"_s);
    QCOMPARE(localizer.localizeString(u"Unknown"_s), u"Unknown"_s);

    // Once the locale has a catalog of its own, that one answers before the application's
    // translators.
    localizer.loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hallo (first)"_s);

    // A pushed locale has translators of its own, so the application's are
    // no longer asked.
    localizer.pushLocale(u"it_IT"_s);
    QCOMPARE(localizer.localizeString(u"Hello"_s), u"Hello"_s);
}

void TestQtLocalizer::themeChangeSwapsCatalogs()
{
    // The test keeps its own shared pointer, so the localizer is still there to be asked after the
    // loader is gone.
    auto localizer = QSharedPointer<AbstractLocalizer>(new QtLocalizer(QLocale(u"de_DE"_s)));
    {
        // The inner block ends the loader's life before the last check, which needs its destructor
        // to have run.
        Vorlin::FileSystemTemplateLoader loader(localizer);
        loader.setTemplateDirs({translationsDir(u"themes"_s)});
        loader.setTheme(u"alpha"_s);
        QCOMPARE(localizer->localizeString(u"Hello"_s), u"Hallo Alpha"_s);
        QCOMPARE(localizer->localizeString(u"Alpha only"_s), u"Nur Alpha"_s);

        loader.setTheme(u"beta"_s);
        QCOMPARE(localizer->localizeString(u"Hello"_s), u"Hallo Beta"_s);
        // Hello alone could not show that alpha was unloaded, because beta's newer catalog would
        // hide it. A text that only alpha translates can.
        QCOMPARE(localizer->localizeString(u"Alpha only"_s), u"Alpha only"_s);

        // Going back to alpha has to load its catalogs again after the earlier change removed
        // them.
        loader.setTheme(u"alpha"_s);
        QCOMPARE(localizer->localizeString(u"Hello"_s), u"Hallo Alpha"_s);
    }
    // A loader that goes takes its theme's catalogs with it.
    QCOMPARE(localizer->localizeString(u"Hello"_s), u"Hello"_s);
}

void TestQtLocalizer::renderThroughContext_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("translated literal") << u"{{ _(\"Hello\") }}!"_s << u"Hallo (first)!"_s;
    QTest::newRow("translated variable") << u"{{ _(greeting) }}"_s << u"Hallo (first)"_s;
    QTest::newRow("untranslated literal") << u"{{ _(\"Goodbye\") }}"_s << u"Goodbye"_s;
    // Escaping comes after the lookup: the source with a bare & finds its translation, and the &
    // in the result is then written as &amp;.
    QTest::newRow("translation is escaped") << u"{{ _(\"Tom & Jerry\") }}"_s << u"Tom &amp; Jerry (de)"_s;
    // Values that are not text go through the same marker and are formatted for the locale: two
    // decimals for the number, the short format for the date.
    QTest::newRow("number") << u"{{ _(amount) }}"_s << u"1.234,50"_s;
    QTest::newRow("date") << u"{{ _(day) }}"_s << u"01.03.24"_s;
    // Without the marker the variable is printed as it is, although the catalog has a translation
    // for its value.
    QTest::newRow("unmarked stays untranslated") << u"{{ greeting }}"_s << u"Hello"_s;
}

void TestQtLocalizer::renderThroughContext()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);

    Vorlin::Engine engine;
    setDefaultLibraries(engine, {});
    const Vorlin::Template page = engine.newTemplate(content, u"page"_s);
    QVERIFY(page);
    // Checked before rendering, so that a parse error is reported with its own message and not as
    // a wrong output.
    QCOMPARE(page->errorString(), QString());

    auto localizer = QSharedPointer<AbstractLocalizer>(new QtLocalizer(QLocale(u"de_DE"_s)));
    localizer->loadCatalog(translationsDir(u"catalogs"_s), u"first"_s);
    Vorlin::Context context(QVariantHash{
        {u"greeting"_s, u"Hello"_s}, {u"amount"_s, 1234.5}, {u"day"_s, QDate(2024, 3, 1)}});
    // The context must have the localizer before render(), since the _() markers are resolved
    // while the page is rendered.
    context.setLocalizer(localizer);

    QCOMPARE(page->render(&context), expected);
}

// The QCoreApplication created here is also needed by the test that installs an application-wide
// translator. The .moc include has to follow the class it belongs to.
QTEST_GUILESS_MAIN(TestQtLocalizer)
#include "tst_qtlocalizer.moc"
