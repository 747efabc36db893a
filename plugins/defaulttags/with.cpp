/*
 * Binds names to values while a body renders. Both spellings of the tag are compiled to the same
 * list of name and expression pairs, so rendering does not distinguish them.
 */
#include "with.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>

#include <memory>

namespace Vorlin
{

Node *WithNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("with");
    QStringList args = smartSplit(tagContent).mid(1);
    Bindings bindings;
    // The older "x as a" form, with the value before the name.
    if (args.size() == 3 && args.at(1) == QLatin1String("as")) {
        bindings.append({args.at(2), compileArgument(tag, args.at(0), p)});
    } else {
        bindings = takeBindings(tag, args, p);
        // Whatever takeBindings leaves in args is not a binding.
        if (!args.isEmpty())
            throw tagError(tag, QStringLiteral("expected name=value, got '%1'").arg(args.first()));
    }
    if (bindings.isEmpty())
        throw tagError(tag, QStringLiteral("expected at least one name=value"));

    auto node = std::make_unique<WithNode>(bindings);
    node->setBody(parseBody(tag, node.get(), {QStringLiteral("endwith")}, p));
    p->removeNextToken();
    return node.release();
}

WithNode::WithNode(const QList<std::pair<QString, FilterExpression>> &bindings, QObject *parent)
    : Node(parent)
    , m_bindings(bindings)
{
}

void WithNode::setBody(const NodeList &body)
{
    m_body = body;
}

void WithNode::render(OutputStream *stream, Context *c) const
{
    // Resolved in the outer scope: with a at 1 and b at 2 outside, "with a=b b=a" gives the body a
    // = 2 and b = 1.
    QVariantList values;
    values.reserve(m_bindings.size());
    for (const auto &binding : m_bindings)
        values.append(binding.second.resolve(c));

    // Lives until render returns, so it covers the body.
    const ContextScope scope(c);
    for (qsizetype i = 0; i < m_bindings.size(); ++i)
        c->insert(m_bindings.at(i).first, values.at(i));
    m_body.render(stream, c);
}

void WithNode::introspect(Introspector &introspector) const
{
    QStringList names;
    for (const auto &[name, value] : m_bindings) {
        introspector.readsExpression(value);
        names.append(name);
    }
    // The names go along with the body, as they are bound only there.
    introspector.visitBody(m_body, names);
}

} // namespace Vorlin
