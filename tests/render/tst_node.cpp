/*
 * Checks the node layer of the template library: splitting tag arguments, telling text-only node
 * lists from others, writing values with or without escaping, and finding the template a node
 * belongs to. The output tests build a node on the stack and pass it to the free render() helper,
 * which returns the written text for comparison. Nodes made with new get a parent that lives in
 * the same test and deletes them.
 */
#include <vorlin/context.h>
#include <vorlin/metatype.h>
#include <vorlin/node.h>
#include <vorlin/outputstream.h>
#include <vorlin/safestring.h>
#include <vorlin/template.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QTextStream>
#include <QtTest/QtTest>

#include <limits>

using namespace Vorlin;

namespace
{

// Writes one value the way variable tags do; also reports its template.
class ValueNode : public Node
{
    Q_OBJECT
public:
    explicit ValueNode(const QVariant &value = {}, QObject *parent = nullptr)
        : Node(parent)
        , m_value(value)
    {
    }
    void render(OutputStream *stream, Context *c) const override { streamValueInContext(stream, m_value, c); }
    TemplateImpl *owner() const { return containerTemplate(); }

private:
    const QVariant m_value;
};

// Has its own meta-object, so containsNonText() can be checked against a subclass of TextNode,
// which must still count as text.
class DerivedTextNode : public TextNode
{
    Q_OBJECT
public:
    using TextNode::TextNode;
};

class SplittingFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override { return nullptr; }
};

QString render(const Node &node, bool autoEscape)
{
    // Declared before the streams because text writes through a pointer to it; reverse destruction
    // order keeps it alive longer than they are.
    QString out;
    QTextStream text(&out);
    OutputStream stream(&text);
    Context c;
    c.setAutoEscape(autoEscape);
    node.render(&stream, &c);
    text.flush();
    return out;
}

// The value is not checked against the enumerator, so a combination such as 3 or a negative number
// can be carried too.
MetaEnumVariable alignment(int value)
{
    const QMetaObject &qt = Qt::staticMetaObject;
    return MetaEnumVariable(qt.enumerator(qt.indexOfEnumerator("Alignment")), value);
}

} // namespace

// QtTest runs the private slots in declaration order; one ending in _data is not a test itself but
// fills the table for its namesake.
class TestNode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void smartSplit_data();
    void smartSplit();
    void smartSplitIsInvokable();
    void containsNonText();
    void streamValue_data();
    void streamValue();
    void variableNodeWritesNothingForNoValue();
    void containerTemplate();
};

void TestNode::smartSplit_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("quoted argument") << QStringLiteral(R"(make a "b c" d)")
                                     << QStringList{"make", "a", R"("b c")", "d"};
    // A quoted run does not start a new piece, so x="a b" stays whole, and the two spaces after it
    // yield no empty piece.
    QTest::newRow("quotes glue to neighbours") << QStringLiteral(R"(x="a b"  y)") << QStringList{R"(x="a b")", "y"};
    QTest::newRow("both quote kinds") << QStringLiteral(R"(list "a b" 'c d' e"f g"h)")
                                      << QStringList{"list", R"("a b")", "'c d'", R"(e"f g"h)"};
    // Without a closing partner the quote is an ordinary character, so the space after a splits as
    // usual.
    QTest::newRow("unclosed quote") << QStringLiteral(R"(open "a b)") << QStringList{"open", R"("a)", "b"};
    // The backslash is kept in the result, and the quote after it does not end the quoted run; the
    // one after b does.
    QTest::newRow("escaped quote stays") << QStringLiteral(R"("a\" b" c)") << QStringList{R"("a\" b")", "c"};
    QTest::newRow("tabs and newlines separate") << QStringLiteral("a\tb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("vertical tab and form feed separate") << QStringLiteral("a\vb\fc\rd")
                                                         << QStringList{"a", "b", "c", "d"};
    QTest::newRow("runs of space around and between") << QStringLiteral("  a   b  ") << QStringList{"a", "b"};
    // Only ASCII whitespace separates.
    QTest::newRow("no-break space joins") << QStringLiteral("a\u00a0b c") << QStringList{"a\u00a0b", "c"};
    // Expects no pieces at all, not a list holding one empty string.
    QTest::newRow("empty") << QString() << QStringList();
}

void TestNode::smartSplit()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);

    const SplittingFactory factory;
    QCOMPARE(factory.smartSplit(input), expected);
}

void TestNode::smartSplitIsInvokable()
{
    SplittingFactory factory;
    QStringList parts;
    // The call goes by name through the meta-object, so it fails at run time if smartSplit is not
    // registered there or its argument types differ.
    QVERIFY(QMetaObject::invokeMethod(&factory, "smartSplit", Q_RETURN_ARG(QStringList, parts),
                                      Q_ARG(QString, QStringLiteral("a 'b c'"))));
    QCOMPARE(parts, (QStringList{"a", "'b c'"}));
}

void TestNode::containsNonText()
{
    QObject owner;
    auto *text = new TextNode(QStringLiteral("a"), &owner);
    auto *derived = new DerivedTextNode(QStringLiteral("b"), &owner);
    auto *value = new ValueNode({}, &owner);

    NodeList list(QList<Node *>{text, derived});
    QVERIFY(!list.containsNonText());
    list.append(value);
    QVERIFY(list.containsNonText());
    // A text node added after a non-text one must not reset the answer, and the copy below must
    // carry it over.
    list.append(text);
    QVERIFY(list.containsNonText());
    QVERIFY(NodeList(list).containsNonText());

    NodeList appended;
    appended.append(QList<Node *>{text, derived});
    QVERIFY(!appended.containsNonText());
    appended.append(QList<Node *>{text, value});
    QVERIFY(appended.containsNonText());
    QVERIFY(NodeList(QList<Node *>{value, text}).containsNonText());
}

void TestNode::streamValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("autoEscape");
    QTest::addColumn<QString>("expected");

    const QString markup = QStringLiteral("<b>");
    QTest::newRow("plain string escaped") << QVariant(markup) << true << QStringLiteral("&lt;b&gt;");
    QTest::newRow("plain string, no auto-escape") << QVariant(markup) << false << markup;
    QTest::newRow("safe string") << QVariant::fromValue(markSafe(SafeString(markup))) << true << markup;
    // The mark on the string outranks the context: this one is escaped with auto-escape off, while
    // the safe one above passes unchanged with it on.
    QTest::newRow("marked for escaping, no auto-escape")
        << QVariant::fromValue(markForEscaping(SafeString(markup))) << false << QStringLiteral("&lt;b&gt;");
    QTest::newRow("number") << QVariant(5) << true << QStringLiteral("5");
    QTest::newRow("zero") << QVariant(0) << true << QStringLiteral("0");
    QTest::newRow("negative number") << QVariant(-120) << true << QStringLiteral("-120");
    // Its magnitude, 2147483648, is one more than an int can hold, so negating the value before
    // printing digits would overflow.
    QTest::newRow("lowest int") << QVariant(std::numeric_limits<int>::min()) << true << QStringLiteral("-2147483648");
    QTest::newRow("lowest long long") << QVariant(std::numeric_limits<qlonglong>::min()) << true
                                      << QStringLiteral("-9223372036854775808");
    QTest::newRow("highest long long") << QVariant(std::numeric_limits<qlonglong>::max()) << true
                                       << QStringLiteral("9223372036854775807");
    // 3 combines AlignLeft (1) and AlignRight (2); the number is written, not key names.
    QTest::newRow("enum value") << QVariant::fromValue(alignment(3)) << true << QStringLiteral("3");
    QTest::newRow("enum without value") << QVariant::fromValue(alignment(-1)) << true << QString();
    // Escaping also covers the quotes put around the string, so each ' becomes &#39;, while the
    // number stays bare.
    QTest::newRow("list escaped") << QVariant(QVariantList{markup, 1}) << true
                                  << QStringLiteral("[u&#39;&lt;b&gt;&#39;, 1]");
    QTest::newRow("list, no auto-escape") << QVariant(QVariantList{markup, 1}) << false << QStringLiteral("[u'<b>', 1]");
}

void TestNode::streamValue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, autoEscape);
    QFETCH(QString, expected);

    QCOMPARE(render(ValueNode(value), autoEscape), expected);
}

void TestNode::variableNodeWritesNothingForNoValue()
{
    // The context made by render() defines no variables, so the lookup of nobody finds nothing and
    // the output is empty.
    const VariableNode missing(FilterExpression(QStringLiteral("nobody"), nullptr));
    QCOMPARE(render(missing, true), QString());
    // The single quotes only delimit the literal and are not written; its markup comes out
    // unescaped although auto-escape is on.
    const VariableNode constant(FilterExpression(QStringLiteral("'<b>'"), nullptr));
    QCOMPARE(render(constant, true), QStringLiteral("<b>"));
}

void TestNode::containerTemplate()
{
    // The nodes form a parent chain, inner to middle to outer to page, so the lookup from inner
    // has to climb past two nodes before it meets the template.
    TemplateImpl page(nullptr);
    auto *outer = new ValueNode({}, &page);
    auto *middle = new ValueNode({}, outer);
    auto *inner = new ValueNode({}, middle);
    QCOMPARE(inner->owner(), &page);
    QCOMPARE(outer->owner(), &page);

    const ValueNode loose;
    QCOMPARE(loose.owner(), nullptr);
    QObject notATemplate;
    // This node is on the stack yet has a parent. Being declared later, it is destroyed first and
    // leaves the parent's child list, so notATemplate never tries to delete it.
    const ValueNode elsewhere({}, &notATemplate);
    QCOMPARE(elsewhere.owner(), nullptr);
}

// Sets up a QCoreApplication, so no display is needed. The include after it brings in the moc
// output, required because the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TestNode)
#include "tst_node.moc"
