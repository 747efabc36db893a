#include "introspection.h"
#include "node.h"

namespace Vorlin
{

VariableNode::VariableNode(const FilterExpression &fe, QObject *parent)
    : Node(parent)
    , m_filterExpression(fe)
{
}

void VariableNode::render(OutputStream *stream, Context *c) const
{
    const QVariant value = m_filterExpression.resolve(c);
    if (!value.isValid())
        return;
    streamValueInContext(stream, value, c);
}

void VariableNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_filterExpression);
}

} // namespace Vorlin
