#include "node.h"

#include "filterexpression.h"

#include <QtCore/QRegularExpression>

namespace Vorlin
{

class AbstractNodeFactoryPrivate
{
public:
    explicit AbstractNodeFactoryPrivate(AbstractNodeFactory *factory)
        : q_ptr(factory)
        // A run holding quoted sections (with what is glued to them), or any
        // run of non-space characters.
        , m_smartSplitRe(QStringLiteral(R"re(((?:[^\s\'\"]*(?:(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')[^\s'"]*)+)|\S+))re"))
    {
    }

    Q_DECLARE_PUBLIC(AbstractNodeFactory)
    AbstractNodeFactory *const q_ptr;
    const QRegularExpression m_smartSplitRe;
};

AbstractNodeFactory::AbstractNodeFactory(QObject *parent)
    : QObject(parent)
    , d_ptr(new AbstractNodeFactoryPrivate(this))
{
}

AbstractNodeFactory::~AbstractNodeFactory()
{
    delete d_ptr;
}

void AbstractNodeFactory::attachEngine(Engine *engine)
{
    Q_UNUSED(engine)
}

QStringList AbstractNodeFactory::smartSplit(const QString &str) const
{
    Q_D(const AbstractNodeFactory);
    QStringList parts;
    QRegularExpressionMatchIterator it = d->m_smartSplitRe.globalMatch(str);
    while (it.hasNext())
        parts.append(it.next().captured());
    return parts;
}

QList<FilterExpression> AbstractNodeFactory::getFilterExpressionList(const QStringList &list, Parser *p) const
{
    QList<FilterExpression> expressions;
    expressions.reserve(list.size());
    for (const QString &text : list)
        expressions.append(FilterExpression(text, p));
    return expressions;
}

} // namespace Vorlin
