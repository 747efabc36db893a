#include "filterexpression.h"
#include "filterexpression_p.h"

#include "context.h"
#include "context_p.h"
#include "filterstreamscope_p.h"
#include "heldtype_p.h"
#include "localizer.h"
#include "outputstream.h"
#include "renderbudget_p.h"
#include "safestring.h"
#include "valuehelpers.h"
#include "variable_p.h"

#include <optional>

namespace Vorlin
{

namespace
{

// A filter that exists to replace a missing value may follow a variable that
// is not defined.
bool missingValueHandled(const FilterExpressionPrivate &d)
{
    return !d.m_filters.isEmpty() && d.m_filters.first().first->acceptsMissingInput();
}

} // namespace

FilterExpression::FilterExpression()
    : d_ptr(new FilterExpressionPrivate)
{
}

FilterExpression::FilterExpression(const FilterExpression &other)
    : d_ptr(other.d_ptr)
{
    d_ptr->ref.ref();
}

FilterExpression &FilterExpression::operator=(const FilterExpression &other)
{
    other.d_ptr->ref.ref();
    if (!d_ptr->ref.deref())
        delete d_ptr;
    d_ptr = other.d_ptr;
    return *this;
}

FilterExpression::~FilterExpression()
{
    if (!d_ptr->ref.deref())
        delete d_ptr;
}

bool FilterExpression::isValid() const
{
    Q_D(const FilterExpression);
    return d->m_variable.isValid();
}

Variable FilterExpression::variable() const
{
    Q_D(const FilterExpression);
    return d->m_variable;
}

QStringList FilterExpression::filters() const
{
    Q_D(const FilterExpression);
    return d->m_filterNames;
}

bool FilterExpression::acceptsMissingValue() const
{
    Q_D(const FilterExpression);
    return missingValueHandled(*d);
}

QList<Variable> FilterExpression::filterArguments() const
{
    Q_D(const FilterExpression);
    QList<Variable> arguments;
    for (const FilterWithArgument &entry : d->m_filters)
        arguments.append(entry.second);
    return arguments;
}

namespace
{

// The argument as a filter sees it: strings become SafeStrings, safe when
// written as a constant in the template.
const QVariant &filterArgument(const Variable &argument, Context *c, QVariant &scratch)
{
    static const QVariant none;
    if (!argument.isValid())
        return none;
    // Quoted text in the template is already safe text, handed on as compiled.
    const VariablePrivate *compiled = VariablePrivate::get(argument);
    if (!compiled->m_localize && compiled->m_lookups.isEmpty()
        && holds<SafeString>(compiled->m_literal)
        && static_cast<const SafeString *>(compiled->m_literal.constData())->isSafe())
        return compiled->m_literal;
    QVariant &arg = scratch;
    arg = argument.resolve(c);
    if (!arg.isValid())
        return arg;
    SafeString argString;
    if (arg.userType() == qMetaTypeId<SafeString>())
        argString = arg.value<SafeString>();
    else if (arg.userType() == QMetaType::QString)
        argString = SafeString(arg.toString(), SafeString::NotSafe);
    if (argument.isConstant())
        argString = markSafe(argString);
    if (!argString.string().isEmpty())
        arg = QVariant::fromValue(argString);
    return arg;
}

// The marks of a filter's input; only a SafeString carries any, so other
// values need no conversion to text to be judged.
struct Marks {
    bool safe = false;
    bool needsEscape = false;
};

Marks marksOf(const QVariant &value)
{
    if (!holds<SafeString>(value))
        return {};
    const auto &text = *static_cast<const SafeString *>(value.constData());
    return {text.isSafe(), text.needsEscape()};
}

// The marks a filter's text result takes on: a safe filter keeps safe input
// safe, and input marked for escaping stays marked whatever the filter
// returned.
Marks marksAfter(const Filter &filter, Marks input)
{
    const bool safe = filter.isSafe() && input.safe;
    return {safe, !safe && input.needsEscape};
}

// The result as a SafeString carrying those marks.
QVariant settleMarks(QVariant result, Marks input, const Filter &filter)
{
    if (holds<QString>(result))
        result = QVariant::fromValue(SafeString(*static_cast<const QString *>(result.constData()), SafeString::NotSafe));
    else if (!holds<SafeString>(result))
        return result;
    const Marks marks = marksAfter(filter, input);
    if (!marks.safe && !marks.needsEscape)
        return result;
    // The marks are set on the value the filter returned, copied only if shared.
    auto &text = *static_cast<SafeString *>(result.data());
    if (marks.safe)
        text.setSafety(SafeString::Safe);
    else if (!text.isSafe())
        text.setNeedsEscape(true);
    return result;
}

} // namespace

QVariant FilterExpressionPrivate::evaluate(OutputStream *stream, Context *c, TextMarks *lastText) const
{
    // Without filters there is neither a missing value to let through nor
    // a stream to hand on.
    if (m_filters.isEmpty())
        return m_variable.resolve(c);
    std::optional<StrictModeScope> lenient;
    if (c->strictMode() && missingValueHandled(*this))
        lenient.emplace(c, false);
    // The first filter reads the value where it is stored; each later one
    // the value the one before it made.
    QVariant value;
    ScratchValue looked;
    const QVariant *input = &value;
    const VariablePrivate *variable = VariablePrivate::get(m_variable);
    if (variable->m_localize)
        value = m_variable.resolve(c);
    else
        input = variable->lookUp(c, looked);
    lenient.reset();
    const AbstractLocalizer &localizer = *ContextPrivate::get(c)->m_localizer;
    const FilterStreamScope streamScope(stream);
    for (const FilterWithArgument &entry : m_filters) {
        const QSharedPointer<Filter> &filter = entry.first;
        QVariant argumentValue;
        const QVariant &arg = filterArgument(entry.second, c, argumentValue);
        const Marks inputMarks = marksOf(*input);
        QVariant result = filter->applyLocalized(*input, arg, c->autoEscape(), localizer);
        input = &value;
        if (lastText && &entry == &m_filters.constLast() && holds<QString>(result)) {
            // The marks settleMarks() would set on the SafeString it made.
            const Marks marks = marksAfter(*filter, inputMarks);
            *lastText = {true, marks.safe, marks.needsEscape};
            value = std::move(result);
        } else {
            value = settleMarks(std::move(result), inputMarks, *filter);
        }
        if (RenderBudget *budget = RenderBudget::current())
            budget->chargeValue(value);
    }
    return value;
}

QVariant FilterExpression::resolve(OutputStream *stream, Context *c) const
{
    Q_D(const FilterExpression);
    const QVariant value = d->evaluate(stream, c);
    (*stream) << getSafeString(value).string();
    return value;
}

const QVariant *FilterExpressionPrivate::valueOf(Context *c, ScratchValue &scratch, TextMarks *lastText) const
{
    if (m_filters.isEmpty()) {
        const VariablePrivate *variable = VariablePrivate::get(m_variable);
        if (!variable->m_localize)
            return variable->lookUp(c, scratch);
    }
    OutputStream discard;
    scratch = evaluate(&discard, c, lastText);
    return &*scratch;
}

QVariant FilterExpression::resolve(Context *c) const
{
    Q_D(const FilterExpression);
    // Filters may escape through the stream; nothing is written to it.
    OutputStream discard;
    return d->evaluate(&discard, c);
}

QVariantList FilterExpression::toList(Context *c) const
{
    const QVariant value = resolve(c);
    if (value.userType() == QMetaType::QVariantList)
        return value.toList();
    if (value.canConvert<QVariantList>())
        return value.value<QVariantList>();
    return {};
}

bool FilterExpression::isTrue(Context *c) const
{
    Q_D(const FilterExpression);
    ScratchValue scratch;
    return variantIsTrue(*d->valueOf(c, scratch));
}

} // namespace Vorlin
