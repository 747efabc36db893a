#include "widthratio.h"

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

std::optional<double> toNumber(const QVariant &value)
{
    bool ok = false;
    const double number = isSafeString(value) ? QString(getSafeString(value)).trimmed().toDouble(&ok)
                                              : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

Node *WidthRatioNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    QStringList args = smartSplit(tagContent).mid(1);
    QString target;
    if (args.size() == 5 && args.at(3) == QLatin1String("as")) {
        target = args.last();
        args.resize(3);
    }
    if (args.size() != 3) {
        throw Exception(ErrSyntax,
                        QStringLiteral("'widthratio' tag takes three values: value, maximum and "
                                       "width, optionally followed by 'as name'"));
    }
    return new WidthRatioNode(compileArguments(QStringLiteral("widthratio"), args, p), target);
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
    const std::optional<double> value = toNumber(m_operands.at(0).resolve(c));
    const std::optional<double> maximum = toNumber(m_operands.at(1).resolve(c));
    const std::optional<double> width = toNumber(m_operands.at(2).resolve(c));
    if (!value || !maximum || !width)
        return {};
    if (*maximum == 0)
        return QStringLiteral("0");
    // Ratios past the 64-bit range have no integer to show, like non-numbers.
    const double ratio = std::round(*value / *maximum * *width);
    if (!(std::fabs(ratio) < 0x1p63))
        return {};
    return QString::number(qint64(ratio));
}

void WidthRatioNode::render(OutputStream *stream, Context *c) const
{
    const QString result = ratio(c);
    if (m_target.isEmpty())
        (*stream) << result;
    else
        c->insert(m_target, result);
}

} // namespace Vorlin
