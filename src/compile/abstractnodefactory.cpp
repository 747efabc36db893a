#include "node.h"

#include "filterexpression.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVarLengthArray>

#include <utility>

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

} // namespace

QStringList AbstractNodeFactory::smartSplit(const QString &str) const
{
    Q_D(const AbstractNodeFactory);
    // Without quotes every part is a run of non-space characters, which is
    // all the pattern can match then; the runs are found first so that the
    // list is made at its size.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> runs;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= str.size(); ++i) {
        const QChar ch = i == str.size() ? QChar(u' ') : str.at(i);
        if (ch == u'"' || ch == u'\'') {
            QStringList parts;
            QRegularExpressionMatchIterator it = d->m_smartSplitRe.globalMatch(str);
            while (it.hasNext())
                parts.append(it.next().captured());
            return parts;
        }
        const bool space = isPatternSpace(ch);
        if (space && start >= 0) {
            runs.append({start, i - start});
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    QStringList parts;
    parts.reserve(runs.size());
    for (const auto &[from, length] : runs)
        parts.append(length == str.size() ? str : str.sliced(from, length));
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
