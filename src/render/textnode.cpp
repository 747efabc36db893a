#include "node.h"

#include "outputstream.h"
#include "outputtarget_p.h"
#include "stringappend_p.h"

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
    // Straight into the string of a render that writes into one.
    const OutputTarget *target = OutputTarget::installedIn(*stream);
    if (target && target->appendsInPlace()) {
        StringAppend::appendInPlace(*target->string, m_content);
        return;
    }
    (*stream) << m_content;
}

void TextNode::introspect(Introspector &) const
{
}

} // namespace Vorlin
