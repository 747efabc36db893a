// The examples of the guides are rendered and must give the output they show.
#include "jsoncontext.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/filter.h>
#include <vorlin/node.h>
#include <vorlin/taglibraryinterface.h>
#include <vorlin/templateloader.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace Vorlin;

// The types of the QObject model in docs/embedding.md.
struct Address {
    Q_GADGET
    Q_PROPERTY(QString city MEMBER city)
public:
    QString city;
};

// The address comes back by value, while friends are bare pointers the person does not own:
// whoever adds a friend keeps it alive for as long as a template may render it.
class Person : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Role role READ role CONSTANT)
    Q_PROPERTY(Address address READ address CONSTANT)
    Q_PROPERTY(QDate born READ born CONSTANT)
    Q_PROPERTY(QList<Person *> friends READ friends CONSTANT)
public:
    enum Role {
        Engineer,
        Manager
    };
    // Registers the enumerators' names in the meta-object, from which a template gets "Engineer"
    // for p.role.key and a value for p.Engineer.
    Q_ENUM(Role)

    Person(const QString &name, Role role)
        : m_name(name)
        , m_role(role)
    {
    }
    QString name() const { return m_name; }
    Role role() const { return m_role; }
    Address address() const { return {QStringLiteral("London")}; }
    QDate born() const { return QDate(1815, 12, 10); }
    QList<Person *> friends() const { return m_friends; }
    void addFriend(Person *person) { m_friends.append(person); }

private:
    QString m_name;
    Role m_role;
    QList<Person *> m_friends;
};

// The line is that of the opening fence, counted from 1, and names the data row.
struct Example {
    int line = 0;
    QString context;
    QString templateText;
    QString output;
};
Q_DECLARE_METATYPE(Example)

namespace
{

// An example is a fenced block of "example" with the fields "context:",
// "template:" and "output:"; a line indented to the field's text continues
// the field on a new line.
QList<Example> examplesIn(const QString &guide)
{
    const QStringList lines = guide.split(QLatin1Char('\n'));
    // Ten columns are the longest label, "template:" with 9 characters, and a space. The shorter
    // labels are padded to the same width, so mid(10) gives the text for each of the three:
    // "output:   Hi" becomes "Hi".
    const QString indent(10, QLatin1Char(' '));
    QList<Example> examples;
    bool inside = false;
    // Points into the last element of examples. An append may move the elements, so the pointer is
    // cleared with each new example and set again by its first field.
    QString *field = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!inside) {
            if (line == QLatin1String("```example")) {
                inside = true;
                examples.append(Example{i + 1, {}, {}, {}});
                field = nullptr;
            }
            continue;
        }
        Example &example = examples.last();
        // An indented line continues a field only once one is open; before that it matches none of
        // the branches and ends in qFatal.
        if (line == QLatin1String("```")) {
            inside = false;
        } else if (line.startsWith(indent) && field) {
            *field += QLatin1Char('\n') + line.mid(indent.size());
        } else if (line.startsWith(QLatin1String("context:"))) {
            field = &example.context;
            *field = line.mid(indent.size());
        } else if (line.startsWith(QLatin1String("template:"))) {
            field = &example.templateText;
            *field = line.mid(indent.size());
        } else if (line.startsWith(QLatin1String("output:"))) {
            field = &example.output;
            *field = line.mid(indent.size());
        } else {
            // Ends the whole test program, so a misspelt label cannot drop text unnoticed. An
            // empty line inside a block ends here too; within a field it has to be written as ten
            // spaces.
            qFatal("line %d of a guide: not a field of an example: %s", i + 1, qPrintable(line));
        }
    }
    return examples;
}

} // namespace

class TestGuides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageExamples_data();
    void languageExamples();
    void everyTagAndFilterHasASection();
    void qobjectModelExample();
    void tagLibraryExamples_data();
    void tagLibraryExamples();
};

void TestGuides::languageExamples_data()
{
    QTest::addColumn<Example>("example");

    QFile file(QStringLiteral(VORLIN_DOCS_DIR "/language.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<Example> examples = examplesIn(QString::fromUtf8(file.readAll()));
    // A guard against passing with next to nothing to test, for instance if the fences were no
    // longer written the way examplesIn() expects.
    QVERIFY(examples.size() > 50);
    for (const Example &example : examples)
        QTest::addRow("language.md:%d", example.line) << example;
}

// Each row gets a new engine, so nothing carries over. Errors are checked after compiling and
// again after rendering, because the template reports both through error().
void TestGuides::languageExamples()
{
    QFETCH(Example, example);

    const JsonResult json = contextFromJson(example.context.isEmpty() ? QByteArray("{}")
                                                                      : example.context.toUtf8());
    QVERIFY2(json.error.isEmpty(), qPrintable(json.error));
    Engine engine;
    auto loader = QSharedPointer<InMemoryTemplateLoader>::create();
    loader->setTemplate(QStringLiteral("greeting.html"), QStringLiteral("Hello {{ name }}!"));
    loader->setTemplate(QStringLiteral("base.html"),
                        QStringLiteral("<title>{% block title %}Site{% endblock %}</title>"
                                       "{% block body %}{% endblock %}"));
    engine.addTemplateLoader(loader);
    const Template t = engine.newTemplate(example.templateText, QStringLiteral("example"));
    QVERIFY2(!t->error(), qPrintable(t->errorString()));
    Context context(json.value.toHash());
    const QString output = t->render(&context);
    QVERIFY2(!t->error(), qPrintable(t->errorString()));
    // The one example that shows the current date.
    QString expected = example.output;
    // The year changes, so the guide holds a placeholder that is filled in just before comparing;
    // an output without it stays as it is.
    expected.replace(QLatin1String("@YEAR@"), QString::number(QDate::currentDate().year()));
    QCOMPARE(output, expected);
}

// Collects the words of the guide's third-level headings, then asks each default library for its
// tags and filters and looks for every name among those words.
void TestGuides::everyTagAndFilterHasASection()
{
    QFile file(QStringLiteral(VORLIN_DOCS_DIR "/language.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    QStringList documented;
    // MultilineOption makes ^ and $ match at each line of the guide and not only at its ends. The
    // space after ### keeps deeper headings out.
    static const QRegularExpression heading(QStringLiteral("^### (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(guide); it.hasNext();) {
        // "### for … empty", "### center, ljust, rjust", "### date and time"
        const QString title = it.next().captured(1);
        // "center, ljust, rjust" gives three names. Words such as "and" land in the list too; the
        // check runs from library to guide, so surplus words do not fail it.
        for (const QString &word : title.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
            documented.append(word);
    }

    Engine engine;
    engine.loadDefaultLibraries();
    for (const QString &library : engine.defaultLibraries()) {
        TagLibraryInterface *tags = engine.loadLibrary(library);
        QVERIFY(tags);
        const auto factories = tags->tagFactories();
        const auto filters = tags->tagFilters();
        for (const QString &name : factories.keys())
            QVERIFY2(documented.contains(name), qPrintable(QStringLiteral("tag %1 has no section: add \"### %1\" with an example to docs/language.md").arg(name)));
        for (const QString &name : filters.keys())
            QVERIFY2(documented.contains(name), qPrintable(QStringLiteral("filter %1 has no section: add \"### %1\" with an example to docs/language.md").arg(name)));
        // The factories and filters are handed over to the caller; the hashes hold bare pointers
        // and would not delete them.
        qDeleteAll(factories);
        qDeleteAll(filters);
    }
}

// The persons are declared before the context and so outlive it. The guide is not read here: a
// change to its example has to be repeated in this text.
void TestGuides::qobjectModelExample()
{
    Person ada(QStringLiteral("Ada"), Person::Engineer);
    Person charles(QStringLiteral("Charles"), Person::Manager);
    ada.addFriend(&charles);
    Engine engine;
    const Template t = engine.newTemplate(
        QStringLiteral("{{ p.name }} is an {{ p.role.key }}{% if p.role == p.Engineer %} (builds things){% endif %},\n"
                       "lives in {{ p.address.city }}, born {{ p.born|date:\"j F Y\" }}.\n"
                       "Friends: {% for f in p.friends %}{{ f.name }} ({{ f.role.key }}){% endfor %}"),
        QStringLiteral("person"));
    QVERIFY2(!t->error(), qPrintable(t->errorString()));
    Context context;
    context.insert(QStringLiteral("p"), &ada);
    QCOMPARE(t->render(&context), QStringLiteral("Ada is an Engineer (builds things),\n"
                                                 "lives in London, born 10 December 1815.\n"
                                                 "Friends: Charles (Manager)"));
}

// The C++ and JavaScript libraries of docs/taglibraries.md.
void TestGuides::tagLibraryExamples_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    // A row gives either an output or an error. With an error text the test expects compiling to
    // fail and does not look at the output.
    const auto row = [](const char *name, const char *text, const char *output, const char *error = "") {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(output) << QString::fromUtf8(error);
    };
    row("greet escapes the name", "{% load greettags %}{% greet user %}", "Hello, Ada &amp; Grace!");
    // The name is upper-cased before it is escaped; the other way round the result would contain
    // &AMP;.
    row("greet takes a filter", "{% load greettags %}{% greet user|upper %}", "Hello, ADA &amp; GRACE!");
    row("greet without a name", "{% load greettags %}{% greet %}", "",
        "'greet' tag takes one argument, the name, line 0, example");
    // The body's n is the 1 of the test's context, not a counter, so it prints the same three
    // times.
    row("repeat renders its body", "{% load greettags %}{% repeat 3 %}<i>{{ n }}</i>{% endrepeat %}",
        "<i>1</i><i>1</i><i>1</i>");
    row("highlight marks and escapes", "{% load greettags %}{{ text|highlight:\"Qt\" }}",
        "<mark>Qt</mark> &amp; &lt;Vorlin&gt;");
    row("highlight needs its word", "{% load greettags %}{{ text|highlight }}", "",
        "highlight");
    row("script tag escapes", "{% load greetscript %}{% hello user %}", "<b>Hello, Ada &amp; Grace!</b>");
    row("script filter", "{% load greetscript %}{{ user|initials }}", "A.&amp;.G.");
}

void TestGuides::tagLibraryExamples()
{
    QFETCH(QString, templateText);
    QFETCH(QString, output);
    QFETCH(QString, error);

    Engine engine;
    engine.addPluginPath(QStringLiteral(VORLIN_EXAMPLE_PLUGIN_ROOT));
    // The host of script libraries; without it among the defaults the engine does not load
    // greetscript.
    engine.addDefaultLibrary(QStringLiteral("vorlin_scriptabletags"));
    const Template t = engine.newTemplate(templateText, QStringLiteral("example"));
    // A failed compile is the expected end here. Part of the message is enough, so a row can give
    // just the word that matters, as "highlight" does.
    if (!error.isEmpty()) {
        QVERIFY(t->error());
        QVERIFY2(t->errorString().contains(error), qPrintable(t->errorString()));
        return;
    }
    QVERIFY2(!t->error(), qPrintable(t->errorString()));
    Context context({{QStringLiteral("user"), QStringLiteral("Ada & Grace")},
                     {QStringLiteral("n"), 1},
                     {QStringLiteral("text"), QStringLiteral("Qt & <Vorlin>")}});
    QCOMPARE(t->render(&context), output);
    QVERIFY2(!t->error(), qPrintable(t->errorString()));
}

QTEST_GUILESS_MAIN(TestGuides)
#include "tst_guides.moc"
