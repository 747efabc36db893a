/*
 * Supplies factories that each use the parser in their own way, such as reading nested bodies,
 * taking raw tokens, resolving arguments or loading a library, plus the nodes they return.
 * createNode() works while a template is compiled and render() when it is rendered, so a tag that
 * acts on the parser leaves behind a FixedNode with empty or ready-made text. What a node needs at
 * render time is stored in the node, not in its factory. createTestTagFactories() ties the
 * factories to their tag names.
 */
#include "testtagslibrary.h"

#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/node.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/template.h>

#include <memory>

using namespace Vorlin;

// Outside the anonymous namespace, so its class name reads plainly in errors.
class LeadNode : public Node
{
    Q_OBJECT
public:
    bool mustLead() override { return true; }
    void render(OutputStream *stream, Context *) const override { (*stream) << QStringLiteral("LEAD"); }
};

namespace
{

// {% outer %}a{% midouter %}b{% endouter %} renders [a|b]; [a] without the middle.
class OuterNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;
    void render(OutputStream *stream, Context *c) const override
    {
        (*stream) << QStringLiteral("[");
        first.render(stream, c);
        if (hasSecond) {
            (*stream) << QStringLiteral("|");
            second.render(stream, c);
        }
        (*stream) << QStringLiteral("]");
    }
    NodeList first;
    NodeList second;
    // Tells an empty second body from an absent one: with midouter directly before endouter the
    // output is [a|], without midouter it is [a].
    bool hasSecond = false;
};

class OuterFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *p) override
    {
        // Held until returned: a failing body leaves the node to us.
        auto node = std::make_unique<OuterNode>();
        // Parsing stops at whichever of the two names comes first and leaves that tag in the token
        // stream for the next line to take.
        node->first = p->parse(node.get(), QStringList{QStringLiteral("endouter"), QStringLiteral("midouter")});
        // Taking the token consumes the tag that ended the first body. If that was endouter, the
        // block is complete; after midouter a second body follows, and its own endouter must still
        // be removed below, or the parser would meet it as a stray tag.
        if (p->takeNextToken().content == QLatin1String("midouter")) {
            node->hasSecond = true;
            node->second = p->parse(node.get(), QStringLiteral("endouter"));
            p->removeNextToken();
        }
        // Gives up ownership only now that no further parsing can throw.
        return node.release();
    }
};

// Renders a fixed text; for tags whose effect is in their factory.
class FixedNode : public Node
{
    Q_OBJECT
public:
    FixedNode(const QString &text)
        : m_text(text)
    {
    }
    void render(OutputStream *stream, Context *) const override { (*stream) << m_text; }

private:
    // Settled at compile time, so each render writes the same text whatever the context holds.
    const QString m_text;
};

// {% skip %}...{% endskip %}: the body is never parsed.
class SkipFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *p) override
    {
        // Tags inside the body never reach their factories, so the body may hold names that no
        // library defines.
        p->skipPast(QStringLiteral("endskip"));
        return new FixedNode(QString());
    }
};

class LeadFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override { return new LeadNode; }
};

class NullFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    // Reports no error of its own; the caller gets a null node where the other factories return an
    // object or throw.
    Node *createNode(const QString &, Parser *) override { return nullptr; }
};

class ThrowingFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &content, Parser *) override
    {
        // The content includes the tag's own name, so a tag written as throwing a b fails with
        // "Refused: throwing a b".
        throw Exception(ErrSyntax, QStringLiteral("Refused: %1").arg(content));
    }
};

// {% echo a "b c" d|upper %} writes each argument's value, comma separated.
class EchoNode : public Node
{
    Q_OBJECT
public:
    void render(OutputStream *stream, Context *c) const override
    {
        for (qsizetype i = 0; i < expressions.size(); ++i) {
            // The comma goes before each value except the first, so one argument gives no comma
            // and an empty list writes nothing.
            if (i > 0)
                (*stream) << QStringLiteral(",");
            // Expressions are resolved anew on each render, and the context goes along with the
            // value so that its settings can affect how the value is written.
            streamValueInContext(stream, expressions.at(i).resolve(c), c);
        }
    }
    QList<FilterExpression> expressions;
};

class EchoFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &content, Parser *p) override
    {
        auto *node = new EchoNode;
        // The node is a raw pointer until it is returned, so an argument that fails to compile
        // must not leak it. Rethrowing keeps the original error for the caller.
        try {
            // mid(1) drops the tag name. The example above splits into four pieces, with the
            // quoted text kept whole, and leaves three expressions.
            node->expressions = getFilterExpressionList(smartSplit(content).mid(1), p);
        } catch (...) {
            delete node;
            throw;
        }
        return node;
    }
};

// {% load name %} opens another library for the rest of the template.
class LoadFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &content, Parser *p) override
    {
        // Runs during compilation, so the library is there for the tags that follow. value(1)
        // yields an empty string when the tag has no argument, where at(1) would be out of range.
        p->loadLib(smartSplit(content).value(1));
        return new FixedNode(QString());
    }
};

// {% eat %} swallows the next token and writes its type and content;
// {% drop %} discards the next token.
class EatFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *p) override
    {
        // The token is taken before the parser handles it, so a tag in that place is never turned
        // into a node.
        const Token token = p->takeNextToken();
        // The content is filled in last, so a percent sequence inside it is not mistaken for a
        // placeholder.
        return new FixedNode(QStringLiteral("(%1:%2)").arg(token.tokenType).arg(token.content));
    }
};

class DropFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *p) override
    {
        p->removeNextToken();
        return new FixedNode(QString());
    }
};

// {% where %} writes the name of the template that owns the node.
class WhereNode : public Node
{
    Q_OBJECT
public:
    void render(OutputStream *stream, Context *) const override
    {
        // Asked at render time; a node without an owning template writes "none".
        const TemplateImpl *owner = containerTemplate();
        (*stream) << (owner ? owner->objectName() : QStringLiteral("none"));
    }
};

class WhereFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override { return new WhereNode; }
};

// {% attached %} writes whether the parser handed the factory an engine.
class AttachedFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    void attachEngine(Engine *engine) override { m_engine = engine; }
    Node *createNode(const QString &, Parser *) override
    {
        // The word is chosen when the tag is compiled, so attachEngine() must come before
        // createNode() to have an effect; nodes already made keep their text.
        return new FixedNode(m_engine ? QStringLiteral("attached") : QStringLiteral("detached"));
    }

private:
    // Borrowed, not deleted here, and null until attachEngine() sets it.
    Engine *m_engine = nullptr;
};

class WhichFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override { return new FixedNode(QStringLiteral("testtags")); }
};

} // namespace

QHash<QString, AbstractNodeFactory *> createTestTagFactories()
{
    // The keys are the names templates use. The tag nosuchnode is therefore a known tag whose
    // factory returns null, which differs from a tag that is not registered.
    return {
        {QStringLiteral("outer"), new OuterFactory},
        {QStringLiteral("skip"), new SkipFactory},
        {QStringLiteral("lead"), new LeadFactory},
        {QStringLiteral("nosuchnode"), new NullFactory},
        {QStringLiteral("throwing"), new ThrowingFactory},
        {QStringLiteral("echo"), new EchoFactory},
        {QStringLiteral("load"), new LoadFactory},
        {QStringLiteral("eat"), new EatFactory},
        {QStringLiteral("drop"), new DropFactory},
        {QStringLiteral("where"), new WhereFactory},
        {QStringLiteral("attached"), new AttachedFactory},
        {QStringLiteral("which"), new WhichFactory},
    };
}

#include "testtagfactories.moc"
