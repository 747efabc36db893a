#include "node.h"

#include "outputstream.h"

namespace Vorlin
{

TextNode::TextNode(const QString &content, QObject *parent)
    : Node(parent)
    , m_content(content)
{
}

void TextNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(c)
    (*stream) << m_content;
}

void TextNode::introspect(Introspector &) const
{
}

} // namespace Vorlin
