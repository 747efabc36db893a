/*
 * Checks what the i18n template tags print, and which errors they report, for German, Polish, an
 * English locale without a catalog and the default localizer. initTestCase() loads the two
 * catalogs into members, and localizer() installs both in each localizer it builds. Table rows
 * feed render(), which compiles a text, renders it with the row's locale and values and compares
 * the output, and compileErrors(), which only compiles. The last two tests cover failures that
 * show up during rendering. One engine serves all the tests, while each render gets a Context of
 * its own.
 */
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/qtlocalizer.h>
#include <vorlin/template.h>

#include <QtCore/QTranslator>
#include <QtTest/QTest>

using namespace Vorlin;

namespace
{

// The angle brackets make escaping visible: &lt;Ann&gt; when a value is escaped, <Ann> when it is
// not.
const QVariantHash ann = {{QStringLiteral("user"), QStringLiteral("<Ann>")}};

// Offers the same count in two ways: as the length of files, for rows that count with a filter,
// and directly as n. files(3) gives a list of three ones and n = 3.
QVariantHash files(int count)
{
    // The parentheses matter: QVariantList(count, 1) is count copies of 1, while braces would make
    // a list of the two elements count and 1.
    return {{QStringLiteral("files"), QVariantList(count, 1)}, {QStringLiteral("n"), count}};
}

} // namespace

// The translation tags against real catalogs compiled by lrelease: German
// and Polish (which has three plural forms).
class TestI18nTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the other slots, so the catalogs are loaded by the time
    // localizer() hands them out.
    void initTestCase();
    void render_data();
    void render();
    void compileErrors_data();
    void compileErrors();
    void countMustBeANumber();
    void languageIsPoppedOnError();

private:
    // A QtLocalizer for @p locale that knows both catalogs, or the
    // context's default localizer for an empty name.
    QSharedPointer<AbstractLocalizer> localizer(const QString &locale);
    Template compile(const QString &text);

    Engine m_engine;
    // Localizers receive plain pointers to these translators. As members they outlive each
    // localizer that a test creates.
    QTranslator m_german;
    QTranslator m_polish;
};

void TestI18nTags::initTestCase()
{
    // VORLIN_TRANSLATIONS_DIR must be a string literal, since it is joined to the file name at
    // compile time. If a catalog does not load, this slot fails and QtTest runs none of the tests.
    QVERIFY(m_german.load(QStringLiteral(VORLIN_TRANSLATIONS_DIR "/i18n_de_DE.qm")));
    QVERIFY(m_polish.load(QStringLiteral(VORLIN_TRANSLATIONS_DIR "/i18n_pl_PL.qm")));
}

QSharedPointer<AbstractLocalizer> TestI18nTags::localizer(const QString &locale)
{
    // An empty name yields a null pointer; render() checks for that case itself and leaves the
    // Context as it is.
    if (locale.isEmpty())
        return {};
    auto qtLocalizer = QSharedPointer<QtLocalizer>::create(QLocale(locale));
    // Both catalogs go in whatever the locale is, so that a language tag can switch to German
    // inside an en_US render.
    qtLocalizer->installTranslator(&m_german, QStringLiteral("de_DE"));
    qtLocalizer->installTranslator(&m_polish, QStringLiteral("pl_PL"));
    return qtLocalizer;
}

Template TestI18nTags::compile(const QString &text)
{
    // The tags exist only after the load tag, so it is put in front of each text. The template
    // name matters as well: compileErrors() looks for i18n.html in each message.
    return m_engine.newTemplate(QStringLiteral("{% load i18n %}") + text, QStringLiteral("i18n.html"));
}

void TestI18nTags::render_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("expected");

    // Text and expected output are read as UTF-8 because translations contain letters such as ü
    // and ł. An empty locale string selects the default localizer in render().
    const auto row = [](const char *name, const char *text, const char *locale, const QVariantHash &values,
                        const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(locale) << values
                            << QString::fromUtf8(expected);
    };
    const QVariantHash none;
    const QVariantHash welcome = {{QStringLiteral("v"), QStringLiteral("Welcome")}};

    row("literal", "{% translate 'Welcome' %}", "de_DE", none, "Willkommen");
    row("old name", "{% trans 'Welcome' %}", "de_DE", none, "Willkommen");
    // One source text with two translations: the context 'month' picks Mai, and the next row
    // without it gets Darf.
    row("context", "{% translate 'May' context 'month' %}", "de_DE", none, "Mai");
    row("without the context", "{% translate 'May' %}", "de_DE", none, "Darf");
    row("variable", "{% translate v %}", "de_DE", welcome, "Willkommen");
    row("variable is escaped", "{% translate user %}", "de_DE", ann, "&lt;Ann&gt;");
    // The lookup comes before the filter. The other way round, WELCOME would be looked up instead
    // of Welcome.
    row("filters apply to the translation", "{% translate 'Welcome'|upper %}", "de_DE", none, "WILLKOMMEN");
    row("noop", "{% translate 'Welcome' noop %}", "de_DE", none, "Welcome");
    // The brackets show that the tag itself prints nothing and that the translation appears only
    // where w is used.
    row("as", "{% translate 'Welcome' as w %}[{{ w }}]", "de_DE", none, "[Willkommen]");
    row("untranslated", "{% translate 'Goodbye' %}", "de_DE", none, "Goodbye");
    row("default localizer", "{% translate 'Welcome' %}", "", none, "Welcome");

    row("placeholder", "{% blocktranslate %}Hello {{ user }}{% endblocktranslate %}", "de_DE", ann,
        "Hallo &lt;Ann&gt;");
    row("old name and with", "{% blocktrans with name=user %}Hello {{ name }}{% endblocktrans %}", "de_DE", ann,
        "Hallo &lt;Ann&gt;");
    row("old with", "{% blocktranslate with user as name %}Hello {{ name }}{% endblocktranslate %}", "de_DE",
        ann, "Hallo &lt;Ann&gt;");
    // Values are numbered by their place in the source text, a = 1 first and b = 5 second. The
    // German text puts the second one first, which gives "Bis 5 ab 1".
    row("translator reorders", "{% blocktranslate %}From {{ a }} to {{ b }}{% endblocktranslate %}", "de_DE",
        {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 5}}, "Bis 5 ab 1");
    // Filled in one pass, a value that reads like a marker is not filled again.
    row("value reads like a marker", "{% blocktranslate %}From {{ a }} to {{ b }}{% endblocktranslate %}",
        "de_DE", {{QStringLiteral("a"), QStringLiteral("%2")}, {QStringLiteral("b"), QStringLiteral("x")}},
        "Bis x ab %2");
    // The line breaks and indentation are dropped before the lookup, so the text is found as one
    // sentence. Without trimmed they would be part of the key.
    row("trimmed", "{% blocktranslate trimmed %}\n  Dear {{ user }},\n  welcome back.\n{% endblocktranslate %}",
        "de_DE", {{QStringLiteral("user"), QStringLiteral("Ann")}}, "Liebe(r) Ann, willkommen zurück.");
    // A percent sign in the text itself must survive the lookup and the filling in of values as a
    // single character.
    row("percent", "{% blocktranslate %}100% sure{% endblocktranslate %}", "de_DE", none, "100% sicher");
    // Only the inserted value is escaped; the <b> belongs to the translated text and passes
    // through.
    row("markup of the translation is kept", "{% blocktranslate %}<b>Bold</b> {{ user }}{% endblocktranslate %}",
        "de_DE", ann, "<b>Fett</b> &lt;Ann&gt;");
    row("autoescape off",
        "{% autoescape off %}{% blocktranslate %}Hello {{ user }}{% endblocktranslate %}{% endautoescape %}",
        "de_DE", ann, "Hallo <Ann>");
    // The stored result already holds escaped text. Escaping it again at {{ m }} would print
    // &amp;lt;Ann&amp;gt;.
    row("asvar is escaped once", "{% blocktranslate asvar m %}Hello {{ user }}{% endblocktranslate %}[{{ m }}]",
        "de_DE", ann, "[Hallo &lt;Ann&gt;]");
    // An unknown name is filled in as nothing and is no error, hence the trailing space in the
    // expected text.
    row("missing value", "{% blocktranslate %}Hello {{ nobody }}{% endblocktranslate %}", "de_DE", none,
        "Hallo ");

    // Shared by the plural rows below. The singular form leaves out {{ n }}, yet a translation may
    // still print the count, as the Polish "1 plik" does.
    const char *fileCount = "{% blocktranslate count n=files|length %}One file{% plural %}{{ n }} files"
                            "{% endblocktranslate %}";
    row("German one", fileCount, "de_DE", files(1), "Eine Datei");
    row("German many", fileCount, "de_DE", files(3), "3 Dateien");
    // Zero takes the plural form in German, as it does in the source text.
    row("German none", fileCount, "de_DE", files(0), "0 Dateien");
    // Polish needs three forms where the source has two: 1 plik, 3 pliki, 5 plików. The choice
    // must therefore come from the catalog and not from the singular and plural texts of the tag.
    row("Polish one", fileCount, "pl_PL", files(1), "1 plik");
    row("Polish few", fileCount, "pl_PL", files(3), "3 pliki");
    row("Polish many", fileCount, "pl_PL", files(5), "5 plików");
    // Without a catalog the tag chooses between its own two texts: the first for 1, the plural for
    // 3 and for 0.
    row("default localizer one", fileCount, "", files(1), "One file");
    row("default localizer many", fileCount, "", files(3), "3 files");
    row("default localizer none", fileCount, "", files(0), "0 files");
    // The count is written as {{ n }} writes it; only 1 is one.
    row("fractional count written", "{% blocktranslate count c=n %}One file{% plural %}{{ c }} files"
                                    "{% endblocktranslate %}",
        "", {{QStringLiteral("n"), 0.5}}, "0.5 files");
    // A QtLocalizer whose locale has no catalog must fall back in the same way as the default
    // localizer.
    row("untranslated one", fileCount, "en_US", files(1), "One file");
    row("untranslated many", fileCount, "en_US", files(3), "3 files");
    row("old count", "{% blocktrans count n as c %}One file{% plural %}{{ c }} files{% endblocktrans %}",
        "de_DE", files(2), "2 Dateien");
    // Combines the options in one tag: the list of four gives n = 4, who is bound to the escaped
    // user, and 'cart' narrows the lookup.
    row("count, with and context",
        "{% blocktranslate count n=files|length with who=user context 'cart' %}{{ who }} has one item"
        "{% plural %}{{ who }} has {{ n }} items{% endblocktranslate %}",
        "de_DE", QVariantHash{{QStringLiteral("files"), QVariantList(4, 1)}, {QStringLiteral("user"), QStringLiteral("<Ann>")}}, "&lt;Ann&gt; hat 4 Artikel");

    // The second translate stands after endlanguage and must be back in en_US, where the text
    // stays Welcome.
    row("language", "{% language 'de_DE' %}{% translate 'Welcome' %}{% endlanguage %} {% translate 'Welcome' %}",
        "en_US", none, "Willkommen Welcome");
    row("current language",
        "{% language 'de_DE' %}{% get_current_language as l %}{{ l }}{% endlanguage %} "
        "{% get_current_language as l %}{{ l }}",
        "en_US", none, "de_DE en_US");
    row("language from a variable", "{% language lang %}{% translate 'Welcome' %}{% endlanguage %}", "en_US",
        {{QStringLiteral("lang"), QStringLiteral("de_DE")}}, "Willkommen");
    // The month name comes from the localizer that is current when the filter runs, so the same
    // day in March prints as März inside the tag and as March after it.
    row("filters follow the language", "{% language 'de_DE' %}{{ d|date:'F' }}{% endlanguage %} {{ d|date:'F' }}",
        "en_US", {{QStringLiteral("d"), QDate(2026, 3, 14)}}, "März March");
    // The brackets make the empty language name visible in the output.
    row("default localizer has no language", "{% get_current_language as l %}[{{ l }}]", "", none, "[]");
}

void TestI18nTags::render()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(QVariantHash, values);
    QFETCH(QString, expected);

    const Template t = compile(text);
    // Checked before rendering, so that a text that does not compile fails with its message and
    // not with a puzzling difference in output.
    QCOMPARE(t->errorString(), QString());
    Context c(values);
    if (!locale.isEmpty())
        c.setLocalizer(localizer(locale));
    QCOMPARE(t->render(&c), expected);
    // Render errors are recorded on the template as well, so a row passes only if its output is
    // right and no error was set.
    QCOMPARE(t->errorString(), QString());
}

void TestI18nTags::compileErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    // The message may be just a part of the real one, because compileErrors() searches for it with
    // contains().
    const auto row = [](const char *name, const char *text, int error, const char *message) {
        QTest::newRow(name) << QString::fromUtf8(text) << error << QString::fromUtf8(message);
    };
    row("translate without text", "{% translate %}", ErrSyntax, "'translate' takes at least one argument");
    // The message names the tag as the template wrote it, 'trans' here and 'translate' in other
    // rows.
    row("translate unknown option", "{% trans 'a' foo %}", ErrSyntax,
        "Unknown argument for 'trans' tag: 'foo'. The only options available are 'noop', 'context' \"xxx\", "
        "and 'as VAR'.");
    row("translate option twice", "{% translate 'a' noop noop %}", ErrSyntax,
        "The 'noop' option was specified more than once.");
    row("translate as without name", "{% translate 'a' as %}", ErrSyntax,
        "No argument provided to the 'translate' tag for the as option.");
    row("translate bad filter", "{% translate 'a'|nosuchfilter %}", ErrUnknownFilter, "Unknown filter: nosuchfilter");

    row("blocktranslate unknown option", "{% blocktranslate foo %}x{% endblocktranslate %}", ErrSyntax,
        "Unknown argument for 'blocktranslate' tag: 'foo'.");
    // plural is accepted only when the tag has a count; otherwise it is reported like any other
    // block tag inside the body.
    row("plural without count", "{% blocktranslate %}a{% plural %}b{% endblocktranslate %}", ErrSyntax,
        "'blocktranslate' doesn't allow other block tags (seen 'plural') inside it");
    row("tag inside", "{% blocktranslate %}{% if x %}{% endif %}{% endblocktranslate %}", ErrSyntax,
        "'blocktranslate' doesn't allow other block tags (seen 'if x') inside it");
    // The end tag must match the spelling of the opening tag, so blocktrans cannot be closed by
    // endblocktranslate.
    row("other end tag", "{% blocktrans %}x{% endblocktranslate %}", ErrSyntax,
        "'blocktrans' doesn't allow other block tags (seen 'endblocktranslate') inside it");
    row("second plural", "{% blocktranslate count n=1 %}a{% plural %}b{% plural %}c{% endblocktranslate %}",
        ErrSyntax, "'blocktranslate' doesn't allow other block tags (seen 'plural') inside it");
    row("count without plural", "{% blocktranslate count n=1 %}a{% endblocktranslate %}", ErrSyntax,
        "'blocktranslate' with a count needs a {% plural %} form.");
    // Names in the body must be plain; a lookup such as x.y has to be given a name by 'with'
    // first.
    row("dotted name", "{% blocktranslate %}{{ x.y }}{% endblocktranslate %}", ErrSyntax,
        "'blocktranslate' takes only plain names in {{ }}, not 'x.y'; bind others with 'with'");
    row("filtered name", "{% blocktranslate %}{{ x|upper }}{% endblocktranslate %}", ErrSyntax,
        "takes only plain names in {{ }}, not 'x|upper'");
    row("with without bindings", "{% blocktranslate with %}x{% endblocktranslate %}", ErrSyntax,
        "\"with\" in 'blocktranslate' tag needs at least one keyword argument.");
    row("count without binding", "{% blocktranslate count n %}x{% endblocktranslate %}", ErrSyntax,
        "\"count\" in 'blocktranslate' tag expected exactly one keyword argument.");
    row("context without text", "{% blocktranslate context %}x{% endblocktranslate %}", ErrSyntax,
        "\"context\" in 'blocktranslate' tag expected exactly one argument.");
    row("asvar without name", "{% blocktranslate asvar %}x{% endblocktranslate %}", ErrSyntax,
        "No argument provided to the 'blocktranslate' tag for the asvar option.");
    row("trimmed twice", "{% blocktranslate trimmed trimmed %}x{% endblocktranslate %}", ErrSyntax,
        "The 'trimmed' option was specified more than once.");
    // A missing end tag has its own error code, unlike the syntax errors above.
    row("unclosed", "{% blocktranslate %}x", ErrUnclosedBlockTag,
        "'blocktranslate' tag: Unclosed tag. Expected one of: (endblocktranslate)");

    row("language without locale", "{% language %}x{% endlanguage %}", ErrSyntax,
        "'language' takes one argument (language)");
    row("language unclosed", "{% language 'de_DE' %}x", ErrUnclosedBlockTag,
        "'language' tag: Unclosed tag in template i18n.html. Expected one of: (endlanguage)");
    row("end of language with words", "{% language 'de_DE' %}x{% endlanguage de_DE %}", ErrSyntax, "endlanguage");
    row("current language without name", "{% get_current_language %}", ErrSyntax,
        "'get_current_language' requires 'as variable' (got 'get_current_language')");
}

void TestI18nTags::compileErrors()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QString, message);

    // Nothing is rendered: the error must be on the template as soon as newTemplate() returns it.
    const Template t = compile(text);
    QCOMPARE(t->error(), error);
    QVERIFY2(t->errorString().contains(message), qPrintable(t->errorString()));
    QVERIFY2(t->errorString().contains(QLatin1String("i18n.html")), qPrintable(t->errorString()));
}

void TestI18nTags::countMustBeANumber()
{
    const Template t = compile(QStringLiteral(
        "{% blocktranslate count n=s %}One file{% plural %}{{ n }} files{% endblocktranslate %}"));
    // The value is the string "3", not the number 3. Text that merely reads like a number is
    // refused: the render gives no output and sets the error.
    Context c({{QStringLiteral("s"), QStringLiteral("3")}});
    QCOMPARE(t->render(&c), QString());
    QVERIFY2(t->errorString().contains(QLatin1String("'n' argument to 'blocktranslate' tag must be a number.")),
             qPrintable(t->errorString()));
}

// The body's failure must not leave the localizer in the pushed locale.
void TestI18nTags::languageIsPoppedOnError()
{
    const Template t = compile(QStringLiteral(
        "{% language 'de_DE' %}{% blocktranslate count n=s %}a{% plural %}b{% endblocktranslate %}"
        "{% endlanguage %}"));
    // Kept in a variable so that the very localizer used by the render can be asked for its locale
    // afterwards.
    const QSharedPointer<AbstractLocalizer> english = localizer(QStringLiteral("en_US"));
    // s is text, so the count fails while de_DE is still in force.
    Context c({{QStringLiteral("s"), QStringLiteral("x")}});
    c.setLocalizer(english);
    t->render(&c);
    // Makes sure that the render did fail; otherwise the locale check below would say nothing
    // about the error path.
    QVERIFY(t->error() != 0);
    QCOMPARE(english->currentLocale(), QStringLiteral("en_US"));
}

// The translator and locale classes belong to QtCore, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestI18nTags)
#include "tst_i18ntags.moc"
