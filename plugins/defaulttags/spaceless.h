#ifndef VORLIN_DEFAULTTAGS_SPACELESS_H
#define VORLIN_DEFAULTTAGS_SPACELESS_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% spaceless %} ... {% endspaceless %}: removes whitespace between HTML
/// tags of the rendered body and around it; text inside tags is kept.
class SpacelessNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class SpacelessNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;

    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    NodeList m_body;
};

} // namespace Vorlin

#endif
