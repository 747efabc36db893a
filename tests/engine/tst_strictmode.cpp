/*
 * Checks which uses of an undefined variable end a render in strict mode and which are excused,
 * and that the error names the full path, the part that failed and the position of the tag. The
 * rows hold either the name of a page in the test site or inline text; render loads it into an
 * engine of its own, renders it with siteValues, and then follows one of two paths. A negative
 * line in the row means that output is expected, any other that ErrUndefinedVariable is.
 */
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtTest/QtTest>

using namespace Vorlin;

class TestStrictMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

namespace
{

// The empty hash, the empty list and the null variant are there on purpose: these names are bound,
// so strict mode must tell them apart from names that do not exist.
const QVariantHash siteValues{
    {QStringLiteral("site"), QVariantHash{{QStringLiteral("name"), QStringLiteral("Shop")}}},
    {QStringLiteral("user"), QVariantHash{{QStringLiteral("name"), QStringLiteral("Ada")}, {QStringLiteral("address"), QVariantHash()}}},
    {QStringLiteral("cart"), QVariantHash{{QStringLiteral("items"), QVariantList()}, {QStringLiteral("total"), 0}}},
    {QStringLiteral("nothing"), QVariant()},
};

} // namespace

void TestStrictMode::render_data()
{
    // A template of the site by its name, or inline text; the expected output,
    // or the error and where it points.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // An empty name selects the inline text, and -1 for line and column marks a row without error.
    const auto row = [](const char *tag, const QString &text, const QString &expected, bool strict = true) {
        QTest::newRow(tag) << QString() << text << strict << expected << -1 << -1;
    };
    const auto errorRow = [](const char *tag, const QString &name, const QString &text, const QString &message,
                             int line, int column) {
        QTest::newRow(tag) << name << text << true << message << line << column;
    };

    // Positions count from 0 and point at the start of the tag: "<p>Hello " is 9 characters long,
    // hence column 9.
    errorRow("misspelt attribute in a site page", QStringLiteral("typo.html"), QString(),
             QStringLiteral("Undefined variable 'user.nmae' (no 'nmae' in 'user'), line 2, typo.html"), 2, 9);
    QTest::newRow("the same page without strict mode")
        << QStringLiteral("typo.html") << QString() << false << QStringLiteral("<p>Hello </p>") << -1 << -1;
    QTest::newRow("a correct site page") << QStringLiteral("page.html") << QString() << true
                                         << QStringLiteral("<li>empty</li>") << -1 << -1;
    errorRow("undefined name", QString(), QStringLiteral("a\n {{ usr }}"),
             QStringLiteral("Undefined variable 'usr' (no 'usr' in the context), line 1, inline"), 1, 1);
    // The address is bound but empty, so the lookup gets as far as 'user.address' and the message
    // blames the last part.
    errorRow("deep path", QString(), QStringLiteral("{{ user.address.zip }}"),
             QStringLiteral("Undefined variable 'user.address.zip' (no 'zip' in 'user.address'), line 0, inline"), 0,
             0);
    errorRow("unknown Qt enumeration", QString(), QStringLiteral("{{ Qt.NoSuchKey }}"),
             QStringLiteral("Undefined variable 'Qt.NoSuchKey' (no 'NoSuchKey' in 'Qt')"), 0, 0);
    errorRow("loop over a missing list", QString(), QStringLiteral("x{% for i in cart.itemz %}{% endfor %}"),
             QStringLiteral("Undefined variable 'cart.itemz' (no 'itemz' in 'cart'), line 0, inline"), 0, 1);
    // The condition may name undefined variables, its body may not. The column is that of the
    // inner tag, after the 13 characters of "{% if user %}".
    errorRow("body of a condition stays strict", QString(), QStringLiteral("{% if user %}{{ user.nmae }}{% endif %}"),
             QStringLiteral("no 'nmae' in 'user'"), 0, 13);
    // The default filter excuses the missing usr, but not its own argument: fallbak is what gets
    // reported.
    errorRow("filter argument", QString(), QStringLiteral("{{ usr|default:fallbak }}"),
             QStringLiteral("Undefined variable 'fallbak' (no 'fallbak' in the context)"), 0, 0);
    row("bound to an empty value", QStringLiteral("[{{ nothing }}]"), QStringLiteral("[]"));
    row("default", QStringLiteral("{{ usr|default:\"guest\" }}"), QStringLiteral("guest"));
    row("default_if_none", QStringLiteral("{{ user.nmae|default_if_none:\"none\" }}"), QStringLiteral("none"));
    row("if tests whether it exists", QStringLiteral("{% if usr.name %}a{% else %}b{% endif %}"), QStringLiteral("b"));
    row("is None", QStringLiteral("{% if usr is None %}none{% endif %}"), QStringLiteral("none"));
    // The undefined usr is passed over and the next argument printed.
    row("firstof", QStringLiteral("{% firstof usr user.name %}"), QStringLiteral("Ada"));
    row("off by default", QStringLiteral("[{{ usr }}]"), QStringLiteral("[]"), false);
}

void TestStrictMode::render()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, strict);
    QFETCH(QString, expected);
    QFETCH(int, line);
    QFETCH(int, column);

    Engine engine;
    engine.setStrictMode(strict);
    auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
    // The macro comes from the build and must be a string literal, since QStringLiteral needs one.
    loader->setTemplateDirs({QStringLiteral(VORLIN_TEST_SITE_DIR)});
    engine.addTemplateLoader(loader);
    const Template t = name.isEmpty() ? engine.newTemplate(text, QStringLiteral("inline")) : engine.loadByName(name);
    // Undefined names are no compile errors, so loading must succeed in failing rows too.
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));

    Context c(siteValues);
    // Besides hiding the expected warning, this fails the test if the warning is never logged.
    if (line >= 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Undefined variable")));
    const QString output = t->render(&c);
    QCOMPARE(c.strictMode(), false); // the engine's setting holds for its renders only
    if (line < 0) {
        QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
        // A partial match, so a row for a whole page can give just the piece that matters.
        QVERIFY2(output.contains(expected), qPrintable(output));
        return;
    }
    QCOMPARE(t->error(), int(ErrUndefinedVariable));
    // Some rows give only part of the message, without the line or the template name.
    QVERIFY2(t->errorString().contains(expected), qPrintable(t->errorString()));
    QCOMPARE(t->errorPosition().line, line);
    QCOMPARE(t->errorPosition().column, column);
    QCOMPARE(t->errorPosition().templateName, name.isEmpty() ? QStringLiteral("inline") : name);
}

QTEST_GUILESS_MAIN(TestStrictMode)
#include "tst_strictmode.moc"
