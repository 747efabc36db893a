/*
 * Compiles and renders a block that sets escaping for its body. The factory accepts exactly "on"
 * or "off", parses up to the end tag and hands the body to the node, which renders it under that
 * setting.
 */
#include "autoescape.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/parser.h>

#include <memory>

namespace Vorlin
{

Node *AutoescapeNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QStringList parts = smartSplit(tagContent);
    if (parts.size() != 2
        || (parts.at(1) != QLatin1String("on") && parts.at(1) != QLatin1String("off"))) {
        throw tagError(QStringLiteral("autoescape"), QStringLiteral("takes one argument, 'on' or 'off'"));
    }
    auto node = std::make_unique<AutoescapeNode>(parts.at(1) == QLatin1String("on"));
    node->setBody(parseBody(QStringLiteral("autoescape"), node.get(),
                            {QStringLiteral("endautoescape")}, p));
    // The end tag is still waiting after parseBody and must not reach the enclosing block.
    p->removeNextToken();
    return node.release();
}

AutoescapeNode::AutoescapeNode(bool autoEscape, QObject *parent)
    : Node(parent)
    , m_autoEscape(autoEscape)
{
}

void AutoescapeNode::setBody(const NodeList &body)
{
    m_body = body;
}

void AutoescapeNode::render(OutputStream *stream, Context *c) const
{
    // Has to be a named object, so that the setting lasts until the body is written.
    const AutoEscapeScope scope(c, m_autoEscape);
    m_body.render(stream, c);
}

void AutoescapeNode::introspect(Introspector &introspector) const
{
    introspector.visitBody(m_body);
}

} // namespace Vorlin
