#include "comment.h"

#include <vorlin/parser.h>

namespace Vorlin
{

Node *CommentNodeFactory::createNode(const QString &tagContent, Parser *p) const
{
    Q_UNUSED(tagContent)
    p->skipPast(QStringLiteral("endcomment"));
    return new EmptyNode;
}

void EmptyNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(stream)
    Q_UNUSED(c)
}

} // namespace Vorlin
