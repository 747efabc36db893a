/*
 * Tests FilterExpression from source text to output: how it splits into a leading variable and a
 * chain of filters, which errors malformed text raises, and how values, arguments and safe marks
 * pass through the filters. Qt Test runs a test once for each row that the function of the same
 * name ending in _data adds. The expressions built directly share one parser, made in
 * initTestCase() with its template and engine, while render() compiles whole templates through
 * that engine.
 */
#include "testengine.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/filterexpression.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/safestring.h>
#include <vorlin/template.h>
#include <vorlin/valuehelpers.h>

#include <QtTest/QtTest>

using namespace Vorlin;

class TestFilterExpression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these two by name and runs them once, before the first test and after the
    // last, so all tests share the same engine and parser.
    void initTestCase();
    void cleanupTestCase();

    void compile_data();
    void compile();
    void errors_data();
    void errors();
    void render_data();
    void render();
    void resolveWritesOnlyToItsStream();
    void toList_data();
    void toList();
    void copiesShareFilters();

private:
    // Declared before the template, so that it is destroyed after it: the template is built with a
    // pointer to this engine.
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<TemplateImpl> m_template;
    Parser *m_parser = nullptr;
};

void TestFilterExpression::initTestCase()
{
    m_engine = createTestEngine();
    m_template = std::make_unique<TemplateImpl>(m_engine.get());
    m_parser = new Parser({}, m_template.get());
}

void TestFilterExpression::cleanupTestCase()
{
    // The template goes before the engine it points to. The parser was made for this template, so
    // no expression may be compiled with it from here on.
    m_template.reset();
    m_engine.reset();
}

void TestFilterExpression::compile_data()
{
    QTest::addColumn<QString>("text");
    // An invalid literal means that compile() does not compare it, as in the rows for variables
    // and quoted constants.
    QTest::addColumn<QVariant>("literal"); // of the leading variable
    QTest::addColumn<QStringList>("lookups"); // of the leading variable
    QTest::addColumn<QStringList>("filters");

    const QStringList name{QStringLiteral("name")};
    QTest::newRow("variable only") << QStringLiteral("name") << QVariant() << name << QStringList();
    QTest::newRow("filter chain") << QStringLiteral("name|upper|bold") << QVariant() << name
                                  << QStringList{QStringLiteral("upper"), QStringLiteral("bold")};
    QTest::newRow("constant argument") << QStringLiteral("name|suffix:\" \"") << QVariant() << name
                                       << QStringList{QStringLiteral("suffix")};
    // The lookups column describes the leading variable, so the path other.value of the argument
    // does not show up in it.
    QTest::newRow("lookup argument") << QStringLiteral("name|suffix:other.value|upper") << QVariant() << name
                                     << QStringList{QStringLiteral("suffix"), QStringLiteral("upper")};
    // After a colon the signed number is the argument, and the variable stays name. The next row
    // has the same number without a colon.
    QTest::newRow("signed number argument") << QStringLiteral("name|suffix:-1") << QVariant() << name
                                            << QStringList{QStringLiteral("suffix")};
    // Without a colon the trailing -1 takes the place of the leading variable: the literal becomes
    // -1, the lookups of name are gone, and upper stays in the chain.
    QTest::newRow("signed number replaces the variable")
        << QStringLiteral("name|upper-1") << QVariant(-1) << QStringList() << QStringList{QStringLiteral("upper")};
    QTest::newRow("leading number") << QStringLiteral("12|upper") << QVariant(12) << QStringList()
                                    << QStringList{QStringLiteral("upper")};
    // The bar inside the quotes belongs to the constant and starts no filter, so upper is the one
    // filter found.
    QTest::newRow("quoted constant") << QStringLiteral("'a|b'|upper") << QVariant() << QStringList()
                                     << QStringList{QStringLiteral("upper")};
    QTest::newRow("translated constant") << QStringLiteral("_(\"Hello\")|upper") << QVariant() << QStringList()
                                         << QStringList{QStringLiteral("upper")};
    // A chain without a variable still lists its filters, although compile() expects the
    // expression to be invalid.
    QTest::newRow("filters only") << QStringLiteral("|upper") << QVariant() << QStringList()
                                  << QStringList{QStringLiteral("upper")};
    QTest::newRow("empty") << QString() << QVariant() << QStringList() << QStringList();
    // A filter that declares no argument rule takes either form.
    QTest::newRow("undeclared with argument") << QStringLiteral("name|upper:1") << QVariant() << name
                                              << QStringList{QStringLiteral("upper")};
    // The names come back in source order with repeats kept, so takeseither is listed twice, once
    // for each use.
    QTest::newRow("declared rules kept") << QStringLiteral("name|needsargument:1|takesnone|takeseither|takeseither:2")
                                         << QVariant() << name
                                         << QStringList{QStringLiteral("needsargument"), QStringLiteral("takesnone"),
                                                        QStringLiteral("takeseither"), QStringLiteral("takeseither")};
}

void TestFilterExpression::compile()
{
    QFETCH(QString, text);
    QFETCH(QVariant, literal);
    QFETCH(QStringList, lookups);
    QFETCH(QStringList, filters);

    const FilterExpression fe(text, m_parser);
    QCOMPARE(fe.filters(), filters);
    QCOMPARE(fe.variable().lookups(), lookups);
    // Checked apart from the lookups, as a number has a literal and no lookups.
    if (literal.isValid())
        QCOMPARE(fe.variable().literal(), literal);
    // Validity depends on the leading variable alone. For "|upper" this is false even though the
    // filter list has an entry, and for "name|upper" it is true.
    const bool hasVariable = !text.isEmpty() && !text.startsWith(QLatin1Char('|'));
    QCOMPARE(fe.isValid(), hasVariable);
    QCOMPARE(fe.variable().isValid(), hasVariable);
}

void TestFilterExpression::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Builds the expected message from the part left over and the whole text: ":b" and
    // "name|suffix:a:b" give "Could not parse the remainder, :b from name|suffix:a:b". Both go in
    // with a single arg() call, so a percent sign and digit in the first would not be replaced by
    // the second.
    const auto remainder = [](const char *rest, const char *whole) {
        return QStringLiteral("Could not parse the remainder, %1 from %2")
            .arg(QString::fromUtf8(rest), QString::fromUtf8(whole));
    };
    // The remainder begins with the space before the bar, so the message contains two spaces after
    // its comma.
    QTest::newRow("spaces around the bar") << QStringLiteral("name | upper") << int(ErrSyntax)
                                           << remainder(" | upper", "name | upper");
    QTest::newRow("nothing after the colon") << QStringLiteral("name|suffix:") << int(ErrSyntax)
                                             << remainder(":", "name|suffix:");
    QTest::newRow("argument before any filter") << QStringLiteral("name:arg") << int(ErrSyntax)
                                                << remainder(":arg", "name:arg");
    // A filter takes one argument at most: a is accepted, and the error begins at the second
    // colon.
    QTest::newRow("second argument") << QStringLiteral("name|suffix:a:b") << int(ErrSyntax)
                                     << remainder(":b", "name|suffix:a:b");
    QTest::newRow("word after a space") << QStringLiteral("name b") << int(ErrSyntax) << remainder(" b", "name b");
    // Unlike "name b" above, the message here names just the space that was skipped and not the
    // rest of the text.
    QTest::newRow("skipped characters") << QStringLiteral("name 5") << int(ErrSyntax)
                                        << QStringLiteral("Could not parse some characters: \" \"");
    // A colon with a bar right behind it is a missing argument and has its own error code, whereas
    // a colon at the very end is reported above as an unparsed remainder.
    QTest::newRow("missing argument") << QStringLiteral("name|suffix:|upper") << int(ErrEmptyVariable)
                                      << QStringLiteral("Missing argument to filter: suffix");
    // The message names the filter that was not found, not the known one before it.
    QTest::newRow("unknown filter") << QStringLiteral("name|upper|nosuch") << int(ErrUnknownFilter)
                                    << QStringLiteral("Unknown filter: nosuch");
    // An argument obeys the naming rules of variables, and the message quotes the argument alone.
    QTest::newRow("bad argument") << QStringLiteral("name|suffix:_x") << int(ErrSyntax)
                                  << QStringLiteral("Variables and attributes may not begin with underscores: _x");
    QTest::newRow("bad variable") << QStringLiteral("name.|upper") << int(ErrSyntax)
                                  << QStringLiteral("Variable may not end with a dot: name.");
    // The filter's own rule about arguments is enforced while compiling, so this fails without any
    // render.
    QTest::newRow("required argument missing") << QStringLiteral("name|upper|needsargument") << int(ErrSyntax)
                                               << QStringLiteral("Filter 'needsargument' requires an argument");
    QTest::newRow("argument not taken") << QStringLiteral("name|takesnone:\"x\"|upper") << int(ErrSyntax)
                                        << QStringLiteral("Filter 'takesnone' takes no argument");
}

void TestFilterExpression::errors()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, message);

    try {
        FilterExpression fe(text, m_parser);
        // Reached when the constructor accepts the text. QFAIL records the failure, and without it
        // a missing exception would let the row pass.
        QFAIL("the expression must be refused");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
}

// The names in these templates come from the context in render(): v is an italic tag as plain
// text, safe is the same text marked safe, and other holds the text "found" and the number 5. The
// name nothing is left undefined on purpose of its row.
void TestFilterExpression::render_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("autoEscape");
    QTest::addColumn<QString>("expected");

    // How arguments reach a filter.
    QTest::newRow("constant string argument is safe") << QStringLiteral("{{ v|describe:\" \" }}") << false
                                                      << QStringLiteral("safe ' '");
    // The same kind of value, a string, is safe when written in the template and not safe when
    // looked up in the context.
    QTest::newRow("looked up string argument is not safe") << QStringLiteral("{{ v|describe:other.text }}") << false
                                                           << QStringLiteral("unsafe 'found'");
    QTest::newRow("looked up number argument stays a number") << QStringLiteral("{{ v|describe:other.number }}")
                                                              << false << QStringLiteral("int 5");
    QTest::newRow("number argument") << QStringLiteral("{{ v|describe:-1 }}") << false << QStringLiteral("int -1");
    QTest::newRow("no argument") << QStringLiteral("{{ v|describe }}") << false << QStringLiteral("none");
    // An undefined name as the argument reaches the filter just as no argument does.
    QTest::newRow("missing argument value") << QStringLiteral("{{ v|describe:nothing }}") << false
                                            << QStringLiteral("none");
    QTest::newRow("argument applied") << QStringLiteral("{{ v|suffix:\"!\" }}") << false << QStringLiteral("<i>!");

    // Safe marks through filter chains.
    QTest::newRow("unsafe input escaped") << QStringLiteral("{{ v|upper }}") << true << QStringLiteral("&lt;I&gt;");
    // The mark does not survive upper, so the result is escaped although the input was safe. The
    // next row keeps it by using safeupper.
    QTest::newRow("safe input through unsafe filter") << QStringLiteral("{{ safe|upper }}") << true
                                                      << QStringLiteral("&lt;I&gt;");
    QTest::newRow("safe input through safe filter") << QStringLiteral("{{ safe|safeupper }}") << true
                                                    << QStringLiteral("<I>");
    // A safe filter preserves the mark of its input but does not grant one, so plain text is still
    // escaped.
    QTest::newRow("unsafe input through safe filter") << QStringLiteral("{{ v|safeupper }}") << true
                                                      << QStringLiteral("&lt;I&gt;");
    QTest::newRow("constant is safe") << QStringLiteral("{{ \"<i>\"|safeupper }}") << true << QStringLiteral("<I>");
    QTest::newRow("no escaping without auto-escape") << QStringLiteral("{{ v|upper }}") << false
                                                     << QStringLiteral("<I>");
    // Auto-escape is off in these rows, so the escaping in the output comes from the request that
    // forceescape leaves on the value.
    QTest::newRow("escape mark survives a filter") << QStringLiteral("{{ v|forceescape|upper }}") << false
                                                   << QStringLiteral("&lt;I&gt;");
    QTest::newRow("escape mark survives a safe filter") << QStringLiteral("{{ v|forceescape|safeupper }}") << false
                                                        << QStringLiteral("&lt;I&gt;");
    // With safe input the same chain leaves the text unescaped, which shows that the safe mark
    // wins over forceescape.
    QTest::newRow("safe filter keeps safe input unescaped") << QStringLiteral("{{ safe|forceescape|safeupper }}")
                                                            << false << QStringLiteral("<I>");
    // The tags the filter adds stay as they are, while the input between them is escaped.
    QTest::newRow("filter escapes through the stream") << QStringLiteral("{{ v|bold }}") << true
                                                       << QStringLiteral("<b>&lt;i&gt;</b>");
    QTest::newRow("filter keeps safe input") << QStringLiteral("{{ safe|bold }}") << true
                                             << QStringLiteral("<b><i></b>");
    // Auto-escape is on as well, so a second pass would show up as an escaped ampersand.
    QTest::newRow("escaped once") << QStringLiteral("{{ v|esc }}") << true << QStringLiteral("&lt;i&gt;");
    QTest::newRow("translated constant") << QStringLiteral("{{ _(\"Hello\")|upper }}") << true
                                         << QStringLiteral("HELLO");
    QTest::newRow("signed number replaces the variable") << QStringLiteral("{{ v|upper-1 }}") << true
                                                         << QStringLiteral("-1");
}

void TestFilterExpression::render()
{
    QFETCH(QString, content);
    QFETCH(bool, autoEscape);
    QFETCH(QString, expected);

    const Template t = m_engine->newTemplate(content, QStringLiteral("filters"));
    // Checked before rendering, so that a template that fails to compile is reported by its error
    // and not as wrong output.
    QCOMPARE(t->errorString(), QString());
    Context c({{QStringLiteral("v"), QStringLiteral("<i>")},
               {QStringLiteral("safe"), QVariant::fromValue(markSafe(SafeString(QStringLiteral("<i>"))))},
               {QStringLiteral("other"), QVariantHash{{QStringLiteral("text"), QStringLiteral("found")}, {QStringLiteral("number"), 5}}}});
    // Set for each row, since the expected text of several rows depends on it.
    c.setAutoEscape(autoEscape);
    QCOMPARE(t->render(&c), expected);
}

void TestFilterExpression::resolveWritesOnlyToItsStream()
{
    const FilterExpression fe(QStringLiteral("v|upper"), m_parser);
    Context c({{QStringLiteral("v"), QStringLiteral("<a>")}});
    c.setAutoEscape(true);

    QString text;
    QTextStream textStream(&text);
    OutputStream stream(&textStream);
    // The value is expected both in the stream and as the result. It is unescaped in both,
    // although auto-escape is on.
    const QVariant value = fe.resolve(&stream, &c);
    textStream.flush();
    QCOMPARE(text, QStringLiteral("<A>"));
    QCOMPARE(getSafeString(value), QStringLiteral("<A>"));

    // The overload without a stream must return the same value as the one above.
    QCOMPARE(getSafeString(fe.resolve(&c)), QStringLiteral("<A>"));
    QVERIFY(fe.isTrue(&c));
    // An undefined variable is false and raises no error.
    QVERIFY(!FilterExpression(QStringLiteral("nothing"), m_parser).isTrue(&c));
}

void TestFilterExpression::toList_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("a")}) << QVariantList{1, QStringLiteral("a")};
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                 << QVariantList{QStringLiteral("a"), QStringLiteral("b")};
    // A value that is no list gives an empty list, not a list with that one value in it.
    QTest::newRow("number") << QVariant(3) << QVariantList();
    QTest::newRow("invalid") << QVariant() << QVariantList();
}

void TestFilterExpression::toList()
{
    QFETCH(QVariant, value);
    QFETCH(QVariantList, expected);

    Context c;
    c.insert(QStringLiteral("value"), value);
    QCOMPARE(FilterExpression(QStringLiteral("value"), m_parser).toList(&c), expected);
}

void TestFilterExpression::copiesShareFilters()
{
    // Held by pointer so that it can be destroyed before the copies are used.
    auto source = std::make_unique<FilterExpression>(QStringLiteral("v|suffix:\"!\"|upper"), m_parser);
    FilterExpression copy(*source);
    FilterExpression assigned;
    // Shows that the assignment below replaces an expression that was invalid until then.
    QVERIFY(!assigned.isValid());
    assigned = *source;
    // From here on the copies must work without the source, so filters that belonged to it alone
    // would fail below.
    source.reset();

    Context c({{QStringLiteral("v"), QStringLiteral("a")}});
    // The braced list copies both expressions once more, so the loop tests copies of copies. Each
    // turns "a" into "a!" and then into "A!", which also shows that the filters run in order with
    // their arguments.
    for (const FilterExpression &fe : {copy, assigned}) {
        QCOMPARE(fe.filters(), (QStringList{QStringLiteral("suffix"), QStringLiteral("upper")}));
        QCOMPARE(getSafeString(fe.resolve(&c)), QStringLiteral("A!"));
    }
}

// Supplies a main() that needs no display. The moc file included after it is needed because the
// class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestFilterExpression)
#include "tst_filterexpression.moc"
