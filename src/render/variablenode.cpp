/*
 * Writes the value of a filter expression to the output stream during rendering. The expression
 * gives a pointer to its value together with marks that say whether it is text and how that text
 * is to be escaped; marked text is streamed as a SafeString, other values through
 * streamValueInContext.
 */
#include "context.h"
#include "filterexpression_p.h"
#include "heldtype_p.h"
#include "introspection.h"
#include "outputstream.h"
#include "safestring.h"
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
    // Must outlive value, which may point into it.
    ScratchValue scratch;
    FilterExpressionPrivate::TextMarks marks;
    const QVariant *value = FilterExpressionPrivate::get(m_filterExpression)->valueOf(c, scratch, &marks);
    if (!holdsValue(*value))
        return;
    if (!marks.present) {
        streamValueInContext(stream, *value, c);
        return;
    }
    // Written as the SafeString the expression would have made.
    SafeString text(*static_cast<const QString *>(value->constData()),
                    marks.safe ? SafeString::Safe : SafeString::NotSafe);
    // With auto-escaping on, unmarked text is escaped and safe text is not, unless needsEscape
    // asks for it.
    text.setNeedsEscape(marks.needsEscape || (c->autoEscape() && !marks.safe));
    (*stream) << text;
}

void VariableNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_filterExpression);
}

} // namespace Vorlin
