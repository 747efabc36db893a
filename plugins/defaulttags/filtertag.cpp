/*
 * Renders a block to a string and sends it through a chain of filters. The chain is compiled as an
 * ordinary filter expression on a reserved variable, and rendering binds the body's text to that
 * variable just before resolving it.
 */
#include "filtertag.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "rendertostring.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

#include <memory>

namespace Vorlin
{

Node *FilterNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("filter");
    // Only the first space splits off the tag name, so spaces inside quoted filter arguments
    // survive.
    const QString chain = tagContent.section(QLatin1Char(' '), 1).trimmed();
    if (chain.isEmpty())
        throw tagError(tag, QStringLiteral("requires a filter to apply"));

    // For "filter upper" this compiles "vorlin_filter_body|upper".
    const FilterExpression expression = compileArgument(tag, FilterNode::bodyVariable() + QLatin1Char('|') + chain, p);
    for (const QString &name : expression.filters()) {
        if (name == QLatin1String("escape") || name == QLatin1String("safe")) {
            throw tagError(tag, QStringLiteral("'%1' is not permitted; use the 'autoescape' tag instead").arg(name));
        }
    }

    // The unique_ptr frees the node if parsing the body throws.
    auto node = std::make_unique<FilterNode>(expression);
    node->setBody(parseBody(tag, node.get(), {QStringLiteral("endfilter")}, p));
    // The body's parsing stops in front of endfilter, which is dropped here.
    p->removeNextToken();
    return node.release();
}

FilterNode::FilterNode(const FilterExpression &chain, QObject *parent)
    : Node(parent)
    , m_chain(chain)
{
}

QString FilterNode::bodyVariable()
{
    return QStringLiteral("vorlin_filter_body");
}

void FilterNode::setBody(const NodeList &body)
{
    m_body = body;
}

void FilterNode::render(OutputStream *stream, Context *c) const
{
    // The body renders before the scope opens, so it never sees this node's own binding of the
    // reserved variable.
    const QString body = renderToString(m_body, stream, c);
    QVariant result;
    {
        const ContextScope scope(c);
        c->insert(bodyVariable(), QVariant::fromValue(markSafe(SafeString(body))));
        result = m_chain.resolve(c);
    }
    // The body's values were escaped while it rendered: escaping the result
    // again would double them. Only a filter's own request to escape counts.
    (*stream) << getSafeString(result);
}

void FilterNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_chain);
    introspector.visitBody(m_body);
}

} // namespace Vorlin
