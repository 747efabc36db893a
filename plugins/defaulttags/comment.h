#ifndef VORLIN_DEFAULTTAGS_COMMENT_H
#define VORLIN_DEFAULTTAGS_COMMENT_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% comment [note] %} ... {% endcomment %}: the body is skipped unparsed,
/// so it may hold broken markup.
class CommentNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

/// A node that writes nothing; also what tags without output leave behind.
class EmptyNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;
};

} // namespace Vorlin

#endif
