// A complete tag library: the tags {% greet %} and {% repeat %} … {% endrepeat %}
// and the filter highlight. Built as the plugin "greettags"; templates load
// it with {% load greettags %}.
#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/filter.h>
#include <vorlin/filterexpression.h>
#include <vorlin/node.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/taglibraryinterface.h>
#include <vorlin/valuehelpers.h>

using namespace Vorlin;

namespace
{

// {% greet name %} writes "Hello, NAME!", the name escaped like any value.
class GreetNode : public Node
{
public:
    GreetNode(const FilterExpression &name, QObject *parent)
        : Node(parent)
        , m_name(name)
    {
    }

    void render(OutputStream *stream, Context *c) const override
    {
        *stream << QStringLiteral("Hello, ");
        // resolve(c) only computes the value; streamValueInContext writes it,
        // escaped unless it is safe or escaping is off.
        streamValueInContext(stream, m_name.resolve(c), c);
        *stream << QStringLiteral("!");
    }

private:
    const FilterExpression m_name;
};

class GreetNodeFactory : public AbstractNodeFactory
{
public:
    Node *createNode(const QString &tagContent, Parser *p) override
    {
        const QStringList parts = smartSplit(tagContent);
        if (parts.size() != 2)
            throw Exception(ErrSyntax, QStringLiteral("'greet' tag takes one argument, the name"));
        return new GreetNode(FilterExpression(parts.at(1), p), p);
    }
};

// {% repeat n %}body{% endrepeat %} renders its body n times. The body is
// parsed by the parser up to the end tag, which the factory then drops.
class RepeatNode : public Node
{
public:
    RepeatNode(const FilterExpression &count, QObject *parent)
        : Node(parent)
        , m_count(count)
    {
    }

    void setBody(const NodeList &body) { m_body = body; }

    void render(OutputStream *stream, Context *c) const override
    {
        const int count = m_count.resolve(c).toInt();
        for (int i = 0; i < count; ++i)
            m_body.render(stream, c);
    }

private:
    const FilterExpression m_count;
    NodeList m_body;
};

class RepeatNodeFactory : public AbstractNodeFactory
{
public:
    Node *createNode(const QString &tagContent, Parser *p) override
    {
        const QStringList parts = smartSplit(tagContent);
        if (parts.size() != 2)
            throw Exception(ErrSyntax, QStringLiteral("'repeat' tag takes one argument, the count"));
        auto *node = new RepeatNode(FilterExpression(parts.at(1), p), p);
        node->setBody(p->parse(node, QStringLiteral("endrepeat")));
        p->removeNextToken();
        return node;
    }
};

// {{ text|highlight:"word" }} wraps every occurrence of the word in <mark>.
// It builds markup, so it escapes the text itself (unless the text is safe
// already) and returns the result marked safe; otherwise the <mark> tags
// would be escaped on output.
class HighlightFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &argument, bool autoEscape) const override
    {
        const SafeString text = getSafeString(input);
        const SafeString word = getSafeString(argument);
        SafeString escaped = autoEscape ? conditionalEscape(text) : text;
        const QString escapedWord = autoEscape ? QString(conditionalEscape(word)) : QString(word);
        if (!escapedWord.isEmpty())
            escaped.string().replace(escapedWord, QStringLiteral("<mark>%1</mark>").arg(escapedWord));
        return QVariant::fromValue(markSafe(escaped));
    }

    ArgumentRule argumentRule() const override { return ArgumentRule::Required; }
};

} // namespace

class GreetTags : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)

public:
    // Every call hands out new objects: the parser that asks owns them.
    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &) override
    {
        return {{QStringLiteral("greet"), new GreetNodeFactory},
                {QStringLiteral("repeat"), new RepeatNodeFactory}};
    }

    QHash<QString, Filter *> tagFilters(const QString &) override
    {
        return {{QStringLiteral("highlight"), new HighlightFilter}};
    }
};

#include "greettags.moc"
