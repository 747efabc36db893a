#include "filterexpression_p.h"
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
    QVariant scratch;
    const QVariant *value = FilterExpressionPrivate::get(m_filterExpression)->valueOf(c, scratch);
    if (value->isValid())
        streamValueInContext(stream, *value, c);
}

void VariableNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_filterExpression);
}

} // namespace Vorlin
