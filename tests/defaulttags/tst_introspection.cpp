/*
 * Compiles small templates and checks, without rendering them, what Introspector reports about the
 * names they use. Both tests run over the same rows: inspect() compares the whole report,
 * flattened to one line by summary(), and pathsFrom() checks that asking for a single name agrees
 * with that report. Each row gets a new Engine, set up by compiledPage(), so no libraries or
 * templates carry over between rows.
 */
#include <vorlin/engine.h>
#include <vorlin/introspection.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtTest/QtTest>

using namespace Vorlin;

class TestIntrospection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inspect_data();
    void inspect();
    // Shares the rows of inspect(); the "expected" column is not fetched by pathsFrom(), which
    // derives its expectation from the report.
    void pathsFrom_data() { inspect_data(); }
    void pathsFrom();
};

namespace
{

// "kind: name@line name@line; kind: ...", the kinds that are not empty; a
// computed template name is written with a leading '='.
QString summary(const TemplateIntrospection &introspection)
{
    // Each kind holds a pointer to the member list it describes, so the order of the parts in an
    // expected string is the order of templateUseKinds().
    QStringList parts;
    for (const TemplateUseKind &kind : templateUseKinds()) {
        QStringList uses;
        for (const TemplateUse &use : introspection.*kind.uses)
            uses << QStringLiteral("%1%2@%3").arg(use.computed ? QStringLiteral("=") : QString(), use.name).arg(use.line);
        if (!uses.isEmpty())
            parts << QStringLiteral("%1: %2").arg(QLatin1String(kind.name), uses.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral("; "));
}

// The page compiled by an engine that loads the script libraries and knows
// base.html.
Template compiledPage(Engine &engine, const QString &text)
{
    // Libraries and loader are set up before newTemplate(), because tags are looked up while the
    // text is compiled.
    engine.addPluginPath(QStringLiteral(VORLIN_TEST_SCRIPT_ROOT));
    engine.addDefaultLibrary(QStringLiteral("vorlin_scriptabletags"));
    auto loader = QSharedPointer<InMemoryTemplateLoader>::create();
    loader->setTemplate(QStringLiteral("base.html"), QStringLiteral("{% block title %}t{% endblock %}"));
    engine.addTemplateLoader(loader);
    return engine.newTemplate(text, QStringLiteral("page"));
}

} // namespace

void TestIntrospection::inspect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("loop variables are bound inside the loop only")
        << QStringLiteral("{% for item in items %}{{ item.name }}{{ forloop.counter }}{{ other }}{% endfor %}\n{{ item }}")
        << QStringLiteral("variables: items@0 other@0 item@1; tags: for@0");
    QTest::newRow("with binds its names for its body")
        << QStringLiteral("{% with total=cart.total %}{{ total }}{% endwith %}{{ total }}")
        << QStringLiteral("variables: cart.total@0 total@0; tags: with@0");
    // Binding follows the order of the text: the first x is read before firstof sets it and is
    // reported, the second is not.
    QTest::newRow("as names are bound for what follows")
        << QStringLiteral("{{ x }}{% firstof a b as x %}{{ x }}")
        << QStringLiteral("variables: x@0 a@0 b@0; tags: firstof@0");
    QTest::newRow("filters and their arguments") << QStringLiteral("{{ a|default:b.c|upper }}")
                                                 << QStringLiteral("variables: a@0 b.c@0; filters: default@0 upper@0");
    QTest::newRow("operands of a condition") << QStringLiteral("{% if a and not b.c or 3 > d %}{% endif %}")
                                             << QStringLiteral("variables: a@0 b.c@0 d@0; tags: if@0");
    QTest::newRow("literals and Qt enumerations read nothing")
        << QStringLiteral("{{ \"x\" }}{{ 3 }}{{ Qt.AlignLeft }}{{ _(\"hi\") }}") << QString();
    QTest::newRow("lines of later nodes") << QStringLiteral("a\n\n  {{ x }}") << QStringLiteral("variables: x@2");
    // block.super is supplied by the block itself, so it is not among the variables.
    QTest::newRow("parent and blocks")
        << QStringLiteral("{% extends \"base.html\" %}\n{% block title %}{{ block.super }} {{ page }}{% endblock %}")
        << QStringLiteral("variables: page@1; extends: base.html@0; blocks: title@1; tags: extends@0 block@1");
    // A computed name is listed as written, and its parts count as well: sidebar as a variable,
    // lower as a filter.
    QTest::newRow("computed names")
        << QStringLiteral("{% include sidebar|lower %}{% include \"base.html\" with x=y %}")
        << QStringLiteral("variables: sidebar@0 y@0; includes: =sidebar|lower@0 base.html@0; filters: lower@0; "
                          "tags: include@0 include@0");
    QTest::newRow("translation tags")
        << QStringLiteral("{% load i18n %}{% translate \"Hi\" as greeting %}{{ greeting }}"
                          "{% blocktranslate with who=user.name %}{{ who }} {{ other }}{% endblocktranslate %}")
        << QStringLiteral("variables: user.name@0 other@0; libraries: i18n@0; tags: load@0 translate@0 blocktranslate@0");
    // extratag is listed twice, as a tag and as opaque.
    QTest::newRow("script tags are opaque")
        << QStringLiteral("{% load extra %}\n{% extratag %}")
        << QStringLiteral("libraries: extra@0; tags: load@0 extratag@1; opaque: extratag@1");
}

void TestIntrospection::inspect()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Declared before the template, the engine is destroyed after it.
    Engine engine;
    const Template t = compiledPage(engine, text);
    QVERIFY2(t->error() == 0, qPrintable(t->errorString()));

    const TemplateIntrospection introspection = Introspector::inspect(t->nodeList(), t->objectName());
    QCOMPARE(introspection.templateName, QStringLiteral("page"));
    QCOMPARE(summary(introspection), expected);
}

// The paths from each name are the variables inspect() reports, as they
// stand there.
void TestIntrospection::pathsFrom()
{
    QFETCH(QString, text);

    Engine engine;
    const Template t = compiledPage(engine, text);
    QVERIFY2(t->error() == 0, qPrintable(t->errorString()));

    const QList<TemplateUse> variables = Introspector::inspect(t->nodeList(), t->objectName()).variables;
    // Two names that must give no paths: one that no row uses, and Qt, whose enumerations are not
    // variables.
    QStringList firstNames{QStringLiteral("nothing"), QStringLiteral("Qt")};
    for (const TemplateUse &use : variables)
        firstNames << use.name.section(QLatin1Char('.'), 0, 0);
    for (const QString &name : firstNames) {
        // Order and duplicates count. With the variables cart.total and total, the name cart must
        // give just cart.total, and total just total.
        QStringList expected;
        for (const TemplateUse &use : variables) {
            if (use.name.section(QLatin1Char('.'), 0, 0) == name)
                expected << use.name;
        }
        QStringList found;
        for (const QStringList &path : Introspector::pathsFrom(t->nodeList(), name))
            found << path.join(QLatin1Char('.'));
        QCOMPARE(found, expected);
    }
}

QTEST_GUILESS_MAIN(TestIntrospection)
#include "tst_introspection.moc"
