/*
 * Renders its body into a string first, then strips the whitespace between tags and writes the
 * result in one piece, because a gap can span the output of several child nodes.
 */
#include "spaceless.h"

#include <vorlin/introspection.h>

#include "rendertostring.h"
#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>

#include <QtCore/QRegularExpression>

#include <memory>

namespace Vorlin
{

Node *SpacelessNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    if (smartSplit(tagContent).size() != 1)
        throw tagError(QStringLiteral("spaceless"), QStringLiteral("takes no arguments"));
    // Owned here until release(), so that an error thrown while the body is parsed frees the node.
    auto node = std::make_unique<SpacelessNode>();
    node->setBody(parseBody(QStringLiteral("spaceless"), node.get(),
                            {QStringLiteral("endspaceless")}, p));
    // parseBody leaves the end tag in place.
    p->removeNextToken();
    return node.release();
}

void SpacelessNode::setBody(const NodeList &body)
{
    m_body = body;
}

void SpacelessNode::render(OutputStream *stream, Context *c) const
{
    static const QRegularExpression betweenTags(QStringLiteral(">\\s+<"));
    // " <p> <b>a b</b> </p> " becomes "<p><b>a b</b></p>", while "<p> a </p>" keeps its spaces.
    QString content = renderToString(m_body, stream, c).trimmed();
    content.replace(betweenTags, QStringLiteral("><"));
    // The body's values were escaped while it rendered.
    (*stream) << content;
}

void SpacelessNode::introspect(Introspector &introspector) const
{
    introspector.visitBody(m_body);
}

} // namespace Vorlin
