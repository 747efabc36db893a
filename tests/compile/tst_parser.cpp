/*
 * Checks the path from tokens to nodes to rendered output, and the errors reported along the way.
 * The first tests feed hand-made token lists to a Parser and look at the nodes, the remaining
 * tokens or the exception; the later ones compile whole templates through an Engine and look at
 * the output or at the template's error state. The fixture makes a new engine and an empty
 * template for every test function and data row, so settings changed on the engine don't reach the
 * next one. The tags and filters used come mostly from the test libraries that createTestEngine
 * sets up.
 */
#include "testengine.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/node.h>
#include <vorlin/parser.h>
#include <vorlin/template.h>

#include <QtCore/QDir>
#include <QtTest/QtTest>

using namespace Vorlin;

namespace
{

// The arguments come in the order type, content, line, unlike the lexer's own order. Fields not
// set here keep what Token gives them.
Token token(int type, const QString &content, int line = 0)
{
    Token t;
    t.tokenType = type;
    t.content = content;
    t.line = line;
    return t;
}

QString nestedOuter(int depth)
{
    return QStringLiteral("{% outer %}\n").repeated(depth) + QStringLiteral("x")
        + QStringLiteral("{% endouter %}").repeated(depth);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init and cleanup around each run.
class TestParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parseMakesNodesInOrder();
    void stopTagEndsParse_data();
    void stopTagEndsParse();
    void unclosedBodyNamesStopTags();
    void emptyTokenListAccessors();
    void skipPastNeedsExactContent();
    void unknownFilter();
    void parserNeedsTemplateWithEngine();

    void renderTemplates_data();
    void renderTemplates();
    void repeatedTextsKeepTheirOwn();
    void brokenTemplates_data();
    void brokenTemplates();
    void compileErrorRecovery_data();
    void compileErrorRecovery();
    void errorPositions_data();
    void errorPositions();
    void nestingLimit_data();
    void nestingLimit();
    void laterLibraryWins_data();
    void laterLibraryWins();
    void longTextInErrors_data();
    void longTextInErrors();

private:
    // The tests never delete the returned parser and use it only while m_template exists.
    Parser *createParser(const QList<Token> &tokens);

    // Declared before the template so that it is destroyed after it, because the template is given
    // a bare pointer to the engine.
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<TemplateImpl> m_template;
};

// The object name matters: the parser puts it into its message about an unclosed tag, which
// unclosedBodyNamesStopTags compares word for word.
void TestParser::init()
{
    m_engine = createTestEngine();
    m_template = std::make_unique<TemplateImpl>(m_engine.get());
    m_template->setObjectName(QStringLiteral("direct"));
}

// Releases the template first, while the engine it points to is still there.
void TestParser::cleanup()
{
    m_template.reset();
    m_engine.reset();
}

Parser *TestParser::createParser(const QList<Token> &tokens)
{
    return new Parser(tokens, m_template.get());
}

void TestParser::parseMakesNodesInOrder()
{
    Parser *parser = createParser(
        {token(TextToken, QStringLiteral("a")), token(VariableToken, QStringLiteral("x")), token(TextToken, QStringLiteral("b"))});
    // Without stop tags the parse runs until the tokens are used up.
    const NodeList nodes = parser->parse(m_template.get());

    QCOMPARE(nodes.size(), 3);
    QVERIFY(qobject_cast<TextNode *>(nodes.at(0)));
    QVERIFY(qobject_cast<VariableNode *>(nodes.at(1)));
    QVERIFY(qobject_cast<TextNode *>(nodes.at(2)));
    // The object passed to parse becomes the parent of the new nodes, and so their owner under the
    // QObject rules.
    for (Node *node : nodes)
        QCOMPARE(node->parent(), m_template.get());
    QVERIFY(nodes.containsNonText());
    QVERIFY(!parser->hasNextToken());
}

// The name of a tag reaches up to the first space, and only that name is compared with the stop
// tags. "endouter x" therefore stops the parse, while "endouter\tx" is one long unknown name.
void TestParser::stopTagEndsParse_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("expectedError"); // 0: the parse stops at the tag

    QTest::newRow("tag name alone") << QStringLiteral("endouter") << 0;
    QTest::newRow("tag name with arguments") << QStringLiteral("endouter x") << 0;
    QTest::newRow("second stop tag") << QStringLiteral("midouter") << 0;
    QTest::newRow("tab does not end the tag name") << QStringLiteral("endouter\tx") << int(ErrInvalidBlockTag);
    QTest::newRow("case matters") << QStringLiteral("EndOuter") << int(ErrInvalidBlockTag);
}

void TestParser::stopTagEndsParse()
{
    QFETCH(QString, content);
    QFETCH(int, expectedError);

    const Token stop = token(BlockToken, content, 3);
    Parser *parser = createParser({token(TextToken, QStringLiteral("a")), stop, token(TextToken, QStringLiteral("b"))});
    const QStringList stopAt{QStringLiteral("endouter"), QStringLiteral("midouter")};
    // Any node will do as the parent of a body; this one is empty and belongs to the template.
    auto *body = new TextNode(QString(), m_template.get());

    // A tag that is neither a stop tag nor known to a library is refused. When stop tags were
    // given, the message lists them in their order in place of the hint about loading a library.
    if (expectedError) {
        try {
            parser->parse(body, stopAt);
            QFAIL("a tag that is no stop tag and has no factory must be refused");
        } catch (const Exception &e) {
            QCOMPARE(e.code(), expectedError);
            QCOMPARE(e.message(), QStringLiteral("Invalid block tag on line 3: '%1', expected 'endouter', 'midouter'").arg(content));
        }
        return;
    }

    // The stop tag ends the parse but isn't consumed. It is the next token, complete with its
    // arguments and line, so the caller can tell which stop tag was met; a factory has to take it
    // off the list itself.
    const NodeList nodes = parser->parse(body, stopAt);
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(nodes.first()->parent(), body);
    const Token next = parser->takeNextToken();
    QCOMPARE(next.tokenType, int(BlockToken));
    QCOMPARE(next.content, content);
    QCOMPARE(next.line, 3);
    QCOMPARE(parser->takeNextToken().content, QStringLiteral("b"));
}

// Reaching the end of the tokens is normal without stop tags but an error with them, since the
// body was never closed.
void TestParser::unclosedBodyNamesStopTags()
{
    Parser *parser = createParser({token(TextToken, QStringLiteral("a"))});
    auto *body = new TextNode(QString(), m_template.get());
    try {
        parser->parse(body, QStringList{QStringLiteral("endouter"), QStringLiteral("midouter")});
        QFAIL("running out of tokens inside a body must fail");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrUnclosedBlockTag));
        QCOMPARE(e.message(), QStringLiteral("Unclosed tag in template direct. Expected one of: (endouter midouter)"));
    }
}

void TestParser::emptyTokenListAccessors()
{
    Parser *parser = createParser({token(VariableToken, QStringLiteral("v"), 2)});
    parser->removeNextToken();
    QVERIFY(!parser->hasNextToken());

    parser->removeNextToken();
    const Token none = parser->takeNextToken();
    QCOMPARE(none.tokenType, int(TextToken));
    QCOMPARE(none.line, 0);
    QVERIFY(none.content.isEmpty());

    // A token can be put back even after the list has run empty.
    parser->prependToken(token(BlockToken, QStringLiteral("back"), 4));
    QVERIFY(parser->hasNextToken());
    QCOMPARE(parser->takeNextToken().content, QStringLiteral("back"));
}

// skipPast compares the type and the whole content, unlike parse with its stop tags. "endskip x"
// differs in content and the variable "endskip" in type, so both are skipped; the block "endskip"
// matches and is consumed too, which leaves "after" as the next token.
void TestParser::skipPastNeedsExactContent()
{
    Parser *parser = createParser({token(TextToken, QStringLiteral("t")), token(BlockToken, QStringLiteral("endskip x")),
                                   token(VariableToken, QStringLiteral("endskip")), token(BlockToken, QStringLiteral("endskip")),
                                   token(TextToken, QStringLiteral("after"))});
    parser->skipPast(QStringLiteral("endskip"));
    QCOMPARE(parser->takeNextToken().content, QStringLiteral("after"));
    QVERIFY(!parser->hasNextToken());

    // A mere beginning of the name is no match. The failed search has used up all tokens, so
    // parsing can't go on from where it began.
    parser->prependToken(token(BlockToken, QStringLiteral("endski")));
    try {
        parser->skipPast(QStringLiteral("endskip"));
        QFAIL("skipPast without a match must fail");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrUnclosedBlockTag));
        QCOMPARE(e.message(), QStringLiteral("No closing tag found for endskip"));
    }
    QVERIFY(!parser->hasNextToken());
}

// Filter names are case-sensitive, and asking twice for the same name gives the same filter
// object.
void TestParser::unknownFilter()
{
    Parser *parser = createParser({});
    QVERIFY(parser->getFilter(QStringLiteral("upper")));
    QCOMPARE(parser->getFilter(QStringLiteral("upper")), parser->getFilter(QStringLiteral("upper")));
    try {
        parser->getFilter(QStringLiteral("Upper"));
        QFAIL("an unknown filter must be refused");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrUnknownFilter));
        QCOMPARE(e.message(), QStringLiteral("Unknown filter: Upper"));
    }
}

// The constructor throws when its second argument is null, is no template, or is a template
// without an engine.
void TestParser::parserNeedsTemplateWithEngine()
{
    QObject notATemplate;
    QVERIFY_THROWS_EXCEPTION(Exception, Parser({}, &notATemplate));
    QVERIFY_THROWS_EXCEPTION(Exception, Parser({}, nullptr));
    // A constructor that throws must not leave a half-made parser among the children of the object
    // it was given.
    QVERIFY(notATemplate.children().isEmpty());

    TemplateImpl orphan(nullptr);
    orphan.setObjectName(QStringLiteral("orphan"));
    try {
        Parser parser({}, &orphan);
        QFAIL("a template without an engine has no libraries to parse with");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrSyntax));
        QVERIFY2(e.message().contains(QLatin1String("orphan")), qPrintable(e.message()));
    }

    // The template turns the refusal into its error state.
    orphan.setContent(QStringLiteral("text"));
    QCOMPARE(orphan.error(), int(ErrSyntax));
}

// The test tag "outer" renders its body in brackets, with a bar where "midouter" stood, so nesting
// can be read from the output: "[[i]o]" is a body inside a body.
void TestParser::renderTemplates_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("body tag") << QStringLiteral("{% outer %}a{{ v }}{% endouter %}") << QStringLiteral("[aV]");
    QTest::newRow("body with middle tag") << QStringLiteral("{% outer %}a{% midouter %}b{% endouter %}")
                                          << QStringLiteral("[a|b]");
    QTest::newRow("nested bodies") << QStringLiteral("{% outer %}{% outer %}i{% endouter %}o{% endouter %}")
                                   << QStringLiteral("[[i]o]");
    QTest::newRow("stop tag with arguments") << QStringLiteral("{% outer %}a{% endouter junk %}b")
                                             << QStringLiteral("[a]b");
    // The skipped part holds an unclosed tag and a malformed variable, which would both fail if
    // they were parsed. The block "endskip x" doesn't end the skipping.
    QTest::newRow("skipped body is not parsed")
        << QStringLiteral("x{% skip %}{% outer %}{{ |bad }}{% endskip x %}{% endskip %}z") << QStringLiteral("xz");
    QTest::newRow("leading node after text") << QStringLiteral("text {% lead %}{{ v }}") << QStringLiteral("text LEADV");
    // A body is checked apart from what surrounds it: the variable before "outer" doesn't get in
    // the way of a leading node inside. In the same list it would, as the rows for LeadNode in
    // brokenTemplates_data show.
    QTest::newRow("leading node in a body") << QStringLiteral("{{ v }}{% outer %}{% lead %}{% endouter %}")
                                            << QStringLiteral("V[LEAD]");
    QTest::newRow("factory takes the next token") << QStringLiteral("{% eat %}abc{{ v }}") << QStringLiteral("(0:abc)V");
    QTest::newRow("take past the last token") << QStringLiteral("a{% eat %}") << QStringLiteral("a(0:)");
    QTest::newRow("remove past the last token") << QStringLiteral("a{% drop %}") << QStringLiteral("a");
    QTest::newRow("factory gets the engine") << QStringLiteral("{% attached %}") << QStringLiteral("attached");
    // The tag renders the name of its template, "page", which it has to find from two bodies down.
    QTest::newRow("nodes in bodies find their template")
        << QStringLiteral("{% outer %}{% outer %}{% where %}{% endouter %}{% endouter %}")
        << QStringLiteral("[[page]]");
    QTest::newRow("empty text") << QString() << QString();
}

void TestParser::renderTemplates()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);

    const Template t = m_engine->newTemplate(content, QStringLiteral("page"));
    QVERIFY(t);
    // The message is compared before the code, so that a failure prints the reason and not just a
    // number.
    QCOMPARE(t->errorString(), QString());
    QCOMPARE(t->error(), int(ErrNone));
    Context c;
    c.insert(QStringLiteral("v"), QStringLiteral("V"));
    QCOMPARE(t->render(&c), expected);
}

void TestParser::repeatedTextsKeepTheirOwn()
{
    // Far more texts than compiling keeps at hand, many alike in length and
    // at both ends and the middle, each written next to itself and again
    // much later.
    QString content;
    QString expected;
    Context c;
    for (int i = 0; i < 300; ++i) {
        // Pads the number with zeros: 7 gives "a007b". All names thus have five characters and the
        // same first and last one.
        const QString name = QStringLiteral("a%1b").arg(i, 3, 10, QLatin1Char('0'));
        c.insert(name, QString::number(i));
        // A single arg call replaces both places. For 7 the text renders as "7[7];", once outside
        // and once inside a body.
        content += QStringLiteral("{{ %1 }}{% outer %}{{ %1 }}{% endouter %};").arg(name);
        expected += QStringLiteral("%1[%1];").arg(i);
    }
    // The second copy repeats each text after 299 others, so a text wrongly taken for an earlier
    // one would render the wrong number.
    const Template t = m_engine->newTemplate(content + content, QStringLiteral("page"));
    QCOMPARE(t->errorString(), QString());
    QCOMPARE(t->render(&c), expected + expected);
}

void TestParser::brokenTemplates_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    // This hint belongs to an unknown tag outside any body. Inside a body the message lists the
    // expected stop tags instead.
    const QString forgot = QStringLiteral("Invalid block tag on line %1: '%2''. Did you forget to register or load this tag?");

    QTest::newRow("unknown tag") << QStringLiteral("a\n{% nosuchtag %}") << int(ErrInvalidBlockTag)
                                 << forgot.arg(1).arg(QStringLiteral("nosuchtag"));
    QTest::newRow("stray end tag") << QStringLiteral("{% endouter %}") << int(ErrInvalidBlockTag)
                                   << forgot.arg(0).arg(QStringLiteral("endouter"));
    QTest::newRow("tab in tag name") << QStringLiteral("{% outer\tx %}") << int(ErrInvalidBlockTag)
                                     << forgot.arg(0).arg(QStringLiteral("outer\tx"));
    QTest::newRow("unknown tag in a body")
        << QStringLiteral("{% outer %}\n{% nosuchtag %}{% endouter %}") << int(ErrInvalidBlockTag)
        << QStringLiteral("Invalid block tag on line 1: 'nosuchtag', expected 'endouter', 'midouter', line 0, broken");
    // Each enclosing tag adds its own line.
    QTest::newRow("error two bodies deep")
        << QStringLiteral("{% outer %}\n{% outer %}\n{% nosuchtag %}") << int(ErrInvalidBlockTag)
        << QStringLiteral("Invalid block tag on line 2: 'nosuchtag', expected 'endouter', 'midouter', line 1, broken, "
                          "line 0, broken");
    QTest::newRow("unclosed body") << QStringLiteral("{% outer %}abc") << int(ErrUnclosedBlockTag)
                                   << QStringLiteral("Unclosed tag in template broken. Expected one of: (endouter midouter), line 0, broken");
    QTest::newRow("unclosed skip") << QStringLiteral("\n{% skip %}{% endskip x %}") << int(ErrUnclosedBlockTag)
                                   << QStringLiteral("No closing tag found for endskip, line 1, broken");
    // The message quotes the first 20 characters of the text that follows, which here end after
    // "this is". With nothing behind the tag the quote is empty.
    QTest::newRow("empty variable") << QStringLiteral("a\n{{ }}hello world, this is long") << int(ErrEmptyVariable)
                                    << QStringLiteral("Empty variable before \"hello world, this is\", line 1, broken");
    QTest::newRow("empty variable at the end") << QStringLiteral("{{ }}") << int(ErrEmptyVariable)
                                               << QStringLiteral("Empty variable before \"\", line 0, broken");
    QTest::newRow("empty block tag") << QStringLiteral("{%%}") << int(ErrEmptyBlockTag)
                                     << QStringLiteral("Empty block tag before \"\", line 0, broken");
    QTest::newRow("factory returns no node") << QStringLiteral("\n\n{% nosuchnode a %}") << int(ErrEmptyBlockTag)
                                             << QStringLiteral("Failed to get node from nosuchnode, line 2, broken");
    // The place inside the body comes first, then that of the tag around it.
    QTest::newRow("factory returns no node in a body")
        << QStringLiteral("{% outer %}\n{% nosuchnode %}{% endouter %}") << int(ErrEmptyBlockTag)
        << QStringLiteral("Failed to get node from nosuchnode, line 1, broken, line 0, broken");
    QTest::newRow("factory throws") << QStringLiteral("x\n{% throwing a b %}") << int(ErrSyntax)
                                    << QStringLiteral("Refused: throwing a b, line 1, broken");
    QTest::newRow("unknown filter in variable") << QStringLiteral("{{ name|nosuchfilter }}") << int(ErrUnknownFilter)
                                                << QStringLiteral("Unknown filter: nosuchfilter, line 0, broken");
    QTest::newRow("unknown filter in a body")
        << QStringLiteral("{% outer %}\n{{ v|nosuchfilter }}{% endouter %}") << int(ErrUnknownFilter)
        << QStringLiteral("Unknown filter: nosuchfilter, line 1, broken, line 0, broken");
    QTest::newRow("unknown filter in tag argument")
        << QStringLiteral("{% echo a b|nosuchfilter %}") << int(ErrUnknownFilter)
        << QStringLiteral("Unknown filter: nosuchfilter, line 0, broken");
    // Spaces aren't allowed around the bar. Parsing ends after "name" and the remainder keeps its
    // leading space, hence the two spaces after the comma in the message.
    QTest::newRow("spaces around the bar")
        << QStringLiteral("{{ name | upper }}") << int(ErrSyntax)
        << QStringLiteral("Could not parse the remainder,  | upper from name | upper, line 0, broken");
    QTest::newRow("missing filter argument") << QStringLiteral("{{ name|suffix:|upper }}") << int(ErrEmptyVariable)
                                             << QStringLiteral("Missing argument to filter: suffix, line 0, broken");
    QTest::newRow("underscore attribute") << QStringLiteral("{{ user._secret }}") << int(ErrSyntax)
                                          << QStringLiteral("Variables and attributes may not begin with underscores: user._secret, line 0, broken");
    QTest::newRow("trailing dot") << QStringLiteral("{{ user. }}") << int(ErrSyntax)
                                  << QStringLiteral("Variable may not end with a dot: user., line 0, broken");
    // Only text may stand before a leading node in its list; a variable or another tag there is
    // refused. This message carries no line.
    QTest::newRow("leading node after a variable") << QStringLiteral("{{ v }}{% lead %}") << int(ErrSyntax)
                                                   << QStringLiteral("Node appeared twice in template: LeadNode");
    QTest::newRow("leading node after a tag") << QStringLiteral("{% where %}{% lead %}") << int(ErrSyntax)
                                              << QStringLiteral("Node appeared twice in template: LeadNode");
    // The paths depend on the machine, so the expected message is put together from an engine's
    // own list. QtTest calls the _data slot before init, when m_engine is still null, which is why
    // a separate engine is created here.
    QStringList searched;
    for (const QString &path : createTestEngine()->pluginPaths())
        searched << QDir::cleanPath(path + QStringLiteral("/zeph6/vorlin"));
    QTest::newRow("unknown library")
        << QStringLiteral("{% load nosuchlib %}") << int(ErrSyntax)
        << QStringLiteral("Plugin library 'nosuchlib' not found. Searched: %1. Script libraries (nosuchlib.qs) are not "
                          "searched: 'vorlin_scriptabletags' is not among the default libraries., line 0, broken")
               .arg(searched.join(QStringLiteral(", ")));
}

// A template that doesn't compile is still returned as an object, never as null; the failure is
// kept in its error state.
void TestParser::brokenTemplates()
{
    QFETCH(QString, content);
    QFETCH(int, error);
    QFETCH(QString, message);

    const Template t = m_engine->newTemplate(content, QStringLiteral("broken"));
    QVERIFY(t);
    QCOMPARE(t->errorString(), message);
    QCOMPARE(t->error(), error);
}

// Errors are written as line:column, both from 0. In the text below "{% outer %}" takes 11
// characters, so the unknown tag behind it is at 1:11.
void TestParser::compileErrorRecovery_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("recover");
    QTest::addColumn<QStringList>("errors");

    const QString text = QStringLiteral("{{ a. }}\n{% outer %}{% nosuchtag %}{% endouter %}\n{% throwing %}");
    QTest::newRow("first error only") << text << false << QStringList{QStringLiteral("0:0")};
    QTest::newRow("every error, inner ones where they are") << text << true
                                                            << QStringList{QStringLiteral("0:0"), QStringLiteral("1:11"),
                                                                           QStringLiteral("2:0")};
    // The body swallows the rest of the template, so nothing is left to go on with. The error is
    // placed at the opening tag, at column 8 behind the 8 characters of "{{ a. }}".
    QTest::newRow("an unclosed body ends it") << QStringLiteral("{{ a. }}{% outer %}x") << true
                                              << QStringList{QStringLiteral("0:0"), QStringLiteral("0:8")};
    QTest::newRow("nothing wrong") << QStringLiteral("{% outer %}x{% endouter %}") << true << QStringList{};
}

void TestParser::compileErrorRecovery()
{
    QFETCH(QString, content);
    QFETCH(bool, recover);
    QFETCH(QStringList, errors);

    // Has to be set before newTemplate, which compiles the content at once.
    m_engine->setCompileErrorRecovery(recover);
    const Template t = m_engine->newTemplate(content, QStringLiteral("page"));
    QStringList found;
    for (const Exception &e : t->compileErrors())
        found << QStringLiteral("%1:%2").arg(e.position().line).arg(e.position().column);
    QCOMPARE(found, errors);
    // The template fails with the first, recovering or not.
    QCOMPARE(t->error() != ErrNone, !errors.isEmpty());
    // The template's own error must be the first of the list, not the latest one found.
    if (!errors.isEmpty())
        QCOMPARE(t->errorString(), t->compileErrors().first().message());
}

// Line and column count from 0 and point at the opening brace of the tag. In the third row the
// first tag takes 11 characters and the space one more, which gives column 12. A tab counts as one
// column.
void TestParser::errorPositions_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("smartTrim");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("unknown tag after text") << QStringLiteral("ab {% nosuchtag %}") << false << 0 << 3;
    QTest::newRow("variable on a later line") << QStringLiteral("x\n\n  {{ a|nosuchfilter }}") << false << 2 << 2;
    QTest::newRow("after a tag on the same line") << QStringLiteral("{% where %} {{ a. }}") << false << 0 << 12;
    // The innermost token is named, not the tag around it.
    QTest::newRow("inside a body") << QStringLiteral("{% outer %}\n\t{{ _x }}{% endouter %}") << false << 1 << 1;
    QTest::newRow("factory refuses") << QStringLiteral("a\nb {% throwing %}") << false << 1 << 2;
    QTest::newRow("unclosed body points at its opening tag") << QStringLiteral("x\n {% outer %}y") << false << 1 << 1;
    QTest::newRow("smart trim drops lines, not columns")
        << QStringLiteral("{% where %}\n   {% nosuchtag %}") << true << 1 << 3;
}

void TestParser::errorPositions()
{
    QFETCH(QString, content);
    QFETCH(bool, smartTrim);
    QFETCH(int, line);
    QFETCH(int, column);

    // Trimming is applied while the template compiles, so the switch has to be set first.
    m_engine->setSmartTrimEnabled(smartTrim);
    const Template t = m_engine->newTemplate(content, QStringLiteral("positions"));
    QVERIFY(t->error() != ErrNone);
    const SourcePosition position = t->errorPosition();
    QCOMPARE(position.templateName, QStringLiteral("positions"));
    QCOMPARE(position.line, line);
    QCOMPARE(position.column, column);
}

void TestParser::nestingLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("error");

    QTest::newRow("at the limit") << 500 << int(ErrNone);
    QTest::newRow("past the limit") << 501 << int(ErrSyntax);
    QTest::newRow("far past the limit") << 5000 << int(ErrSyntax);
}

void TestParser::nestingLimit()
{
    QFETCH(int, depth);
    QFETCH(int, error);

    const Template t = m_engine->newTemplate(nestedOuter(depth), QStringLiteral("deep"));
    QCOMPARE(t->error(), error);
    if (error == ErrNone) {
        Context c;
        // The newline after each opening tag belongs to the body of that tag. Depth 2 renders as
        // "[\n[\nx]]".
        QCOMPARE(t->render(&c), QStringLiteral("[\n").repeated(depth) + QStringLiteral("x") + QStringLiteral("]").repeated(depth));
        return;
    }
    // The line is the one of the first tag past the limit.
    QCOMPARE(t->errorString(), QStringLiteral("Tags nested deeper than 500 levels, line 500, deep"));
}

// Both test libraries define a tag and a filter called "which" that render the library's name. The
// one opened last wins, whether it comes from the engine's defaults or from a load tag.
void TestParser::laterLibraryWins_data()
{
    QTest::addColumn<QStringList>("defaults");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    const QString tags = QStringLiteral("vorlin_testtags");
    const QString overrides = QStringLiteral("vorlin_testoverrides");
    const QString which = QStringLiteral("{% which %} {{ x|which }}");

    QTest::newRow("overrides opened last") << QStringList{tags, overrides} << which
                                           << QStringLiteral("overrides overrides");
    QTest::newRow("test tags opened last") << QStringList{overrides, tags} << which
                                           << QStringLiteral("testtags testtags");
    // A load tag works from its place onwards and renders nothing itself: the tag before it keeps
    // the earlier library, the tag and the filter after it use the new one.
    QTest::newRow("loaded by the template")
        << QStringList{tags} << QStringLiteral("{% which %} {% load vorlin_testoverrides %}") + which
        << QStringLiteral("testtags overrides overrides");
    // The two variables are spelled alike but must compile to different filters, so a result kept
    // from before the load may not be used again after it.
    QTest::newRow("same filter either side of a load")
        << QStringList{tags} << QStringLiteral("{{ x|which }} {% load vorlin_testoverrides %}{{ x|which }}")
        << QStringLiteral("testtags overrides");
}

void TestParser::laterLibraryWins()
{
    QFETCH(QStringList, defaults);
    QFETCH(QString, content);
    QFETCH(QString, expected);

    // The default libraries differ by row, so the engine made in init can't be used.
    const auto engine = createTestEngine(defaults);
    const Template t = engine->newTemplate(content, QStringLiteral("libraries"));
    QCOMPARE(t->errorString(), QString());
    Context c;
    QCOMPARE(t->render(&c), expected);
}

// Each row puts a million letters into another kind of error. The expected start is a plain
// literal, which QtTest stores as a QString to match the column.
void TestParser::longTextInErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    const QString huge(1000000, QLatin1Char('n'));
    QTest::newRow("unknown tag") << QStringLiteral("{% %1 %}").arg(huge) << "Invalid block tag on line 0: 'nnn";
    QTest::newRow("unknown filter") << QStringLiteral("{{ x|%1 }}").arg(huge) << "Unknown filter: nnn";
    QTest::newRow("underscore") << QStringLiteral("{{ _%1 }}").arg(huge) << "Variables and attributes may not";
    QTest::newRow("trailing dot") << QStringLiteral("{{ %1. }}").arg(huge) << "Variable may not end with a dot: nnn";
    QTest::newRow("characters") << QStringLiteral("{{ x %1|upper }}").arg(huge) << "Could not parse some characters";
    QTest::newRow("remainder") << QStringLiteral("{{ x|upper:a:%1 }}").arg(huge) << "Could not parse the remainder";
    QTest::newRow("tag argument") << QStringLiteral("{% include 'a' %1 %}").arg(huge)
                                  << "'include' tag: unknown option 'nnn";
}

// A huge name in a broken template must not make a huge message: the
// message quotes the start of it, with the place it was found.
void TestParser::longTextInErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    // The rules apply to the whole process. They are cleared right after compiling and before the
    // first check, because a failed check leaves the function at once and would keep the warnings
    // off for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("zeph.vorlin.warning=false"));
    // A default engine without the test libraries; the "include" tag and the "upper" filter used
    // by the rows come with it.
    Engine engine;
    const Template t = engine.newTemplate(text, QStringLiteral("long.html"));
    QLoggingCategory::setFilterRules(QString());
    // Prints at most 200 characters on failure, since a message that wasn't shortened could be a
    // million long.
    QVERIFY2(t->errorString().startsWith(start), qPrintable(t->errorString().left(200)));
    // Leaves room for a shortened quote together with the wording and the place around it, far
    // below the length of the input.
    QVERIFY2(t->errorString().size() < 2100, qPrintable(QString::number(t->errorString().size())));
    QVERIFY(t->errorString().contains(QStringLiteral("nnn\u2026")));
}

// Needs only a QCoreApplication, so the tests run without a display. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
