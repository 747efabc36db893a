/*
 * Scales a value to a width by its share of a maximum, then writes the whole number or binds it to
 * a name. The operands are kept in the order they are written, and the calculation relies on that
 * order. Results that cannot be shown become an empty string instead of an error.
 */
#include "widthratio.h"

#include <vorlin/introspection.h>

#include "numbers.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/outputstream.h>
#include <vorlin/valuehelpers.h>

#include <cmath>
#include <optional>

namespace Vorlin
{

namespace
{

// Infinite operands have no ratio, like non-numbers.
std::optional<double> finiteNumber(const QVariant &value)
{
    const std::optional<double> number = toNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

} // namespace

Node *WidthRatioNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("widthratio");
    QStringList args = smartSplit(tagContent).mid(1);
    // Takes args by reference; the count below is of what remains without the "as name" part.
    const QString target = takeTargetName(args);
    if (args.size() != 3) {
        throw tagError(tag, QStringLiteral("takes three values: value, maximum and width, optionally "
                                           "followed by 'as name'"));
    }
    return new WidthRatioNode(compileArguments(tag, args, p), target);
}

WidthRatioNode::WidthRatioNode(const QList<FilterExpression> &operands, const QString &target,
                               QObject *parent)
    : Node(parent)
    , m_operands(operands)
    , m_target(target)
{
}

QString WidthRatioNode::ratio(Context *c) const
{
    const std::optional<double> value = finiteNumber(m_operands.at(0).resolve(c));
    const std::optional<double> maximum = finiteNumber(m_operands.at(1).resolve(c));
    const std::optional<double> width = finiteNumber(m_operands.at(2).resolve(c));
    if (!value || !maximum || !width)
        return {};
    // Tested after the operands, so a non-number over 0 still gives nothing, while 0 over 0 gives
    // "0".
    if (*maximum == 0)
        return QStringLiteral("0");
    // Ratios past the 64-bit range have no integer to show, like non-numbers.
    const double ratio = std::round(*value / *maximum * *width);
    // Written as a negation so that NaN is caught too: 1e308 / 0.1 overflows to infinity, and
    // times 0 that is NaN. The test must come before the cast, which is undefined outside the
    // range of qint64.
    if (!(std::fabs(ratio) < 0x1p63))
        return {};
    // 175 / 200 * 100 is 87.5 and gives "88".
    return QString::number(qint64(ratio));
}

void WidthRatioNode::render(OutputStream *stream, Context *c) const
{
    const QString result = ratio(c);
    // With a target the name is bound even when the result is empty.
    if (m_target.isEmpty())
        (*stream) << result;
    else
        c->insert(m_target, result);
}

void WidthRatioNode::introspect(Introspector &introspector) const
{
    for (const FilterExpression &operand : m_operands)
        introspector.readsExpression(operand);
    if (!m_target.isEmpty())
        introspector.bindsName(m_target);
}

} // namespace Vorlin
