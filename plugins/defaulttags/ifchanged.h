#ifndef VORLIN_DEFAULTTAGS_IFCHANGED_H
#define VORLIN_DEFAULTTAGS_IFCHANGED_H

#include <vorlin/node.h>

namespace Vorlin
{

class ForNode;

/// {% ifchanged [values] %} ... [{% else %} ...] {% endifchanged %}: writes
/// the body when it (or, with arguments, the values) differs from the last
/// time; the memory starts over with every run of the enclosing loop.
class IfChangedNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class IfChangedNode : public Node
{
    Q_OBJECT
public:
    explicit IfChangedNode(const QList<FilterExpression> &watched, QObject *parent = nullptr);

    void setBodies(const NodeList &changed, const NodeList &unchanged);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const ForNode *enclosingLoop() const;

    const QList<FilterExpression> m_watched;
    NodeList m_changed;
    NodeList m_unchanged;
};

} // namespace Vorlin

#endif
