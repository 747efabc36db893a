/*
 * Sets a cycle tag back to its start when rendered and writes nothing. The cycle is found while
 * the template compiles, so it must be declared earlier in the template, and rendering only passes
 * the context to that cycle's reset.
 */
#include "resetcycle.h"

#include <vorlin/introspection.h>

#include "cycle.h"
#include "tagcompile.h"

#include <vorlin/exception.h>

namespace Vorlin
{

Node *ResetCycleNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("resetcycle");
    const QStringList args = smartSplit(tagContent).mid(1);
    if (args.size() > 1)
        throw tagError(tag, QStringLiteral("accepts at most one argument"));
    // Without a name the most recently declared cycle is taken.
    if (args.isEmpty()) {
        const CycleNode *cycle = lastCycle(p);
        if (!cycle)
            throw tagError(tag, QStringLiteral("no cycle was declared before it"));
        return new ResetCycleNode(cycle);
    }
    const CycleNode *cycle = namedCycle(p, args.first());
    if (!cycle) {
        throw tagError(tag, QStringLiteral("no cycle named '%1' was declared before").arg(args.first()));
    }
    return new ResetCycleNode(cycle);
}

// Keeps the pointer without owning it; the cycle node must still exist whenever this node renders.
ResetCycleNode::ResetCycleNode(const CycleNode *cycle, QObject *parent)
    : Node(parent)
    , m_cycle(cycle)
{
}

void ResetCycleNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(stream)
    m_cycle->reset(c);
}

void ResetCycleNode::introspect(Introspector &) const
{
}

} // namespace Vorlin
