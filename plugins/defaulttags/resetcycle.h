#ifndef VORLIN_DEFAULTTAGS_RESETCYCLE_H
#define VORLIN_DEFAULTTAGS_RESETCYCLE_H

#include <vorlin/node.h>

namespace Vorlin
{

class CycleNode;

/// {% resetcycle %} starts the cycle declared last before it over at its
/// first value; {% resetcycle name %} the named cycle.
class ResetCycleNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class ResetCycleNode : public Node
{
    Q_OBJECT
public:
    explicit ResetCycleNode(const CycleNode *cycle, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const CycleNode *const m_cycle;
};

} // namespace Vorlin

#endif
