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

namespace
{

// What the pattern's \s matches: ASCII white space only.
bool isPatternSpace(QChar ch)
{
    const char16_t u = ch.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Without quotes every part is a run of non-space characters, which is all
// the pattern can match then.
QStringList splitAtSpaces(const QString &str)
{
    QStringList parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= str.size(); ++i) {
        const bool space = i == str.size() || isPatternSpace(str.at(i));
        if (space && start >= 0) {
            parts.append(str.sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return parts;
}

} // namespace

QStringList AbstractNodeFactory::smartSplit(const QString &str) const
{
    Q_D(const AbstractNodeFactory);
    if (!str.contains(QLatin1Char('"')) && !str.contains(QLatin1Char('\'')))
        return splitAtSpaces(str);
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
