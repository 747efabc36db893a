/*
 * Skips the content up to endcomment while the template is compiled and leaves a node that writes
 * nothing.
 */
#include "comment.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/parser.h>

namespace Vorlin
{

Node *CommentNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    Q_UNUSED(tagContent)
    try {
        p->skipPast(QStringLiteral("endcomment"));
    } catch (const Exception &error) {
        // Reports a failed skip, such as a missing end tag, under the name of this tag.
        throwForTag(QStringLiteral("comment"), error);
    }
    return new EmptyNode;
}

void EmptyNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(stream)
    Q_UNUSED(c)
}

void EmptyNode::introspect(Introspector &) const
{
}

} // namespace Vorlin
