/*
 * Writes the current time for the now tag, or stores it under a name. The factory checks the tag's
 * shape and unquotes the format once, at parse time, while the clock is read anew on each
 * rendering. An empty target means the text goes to the stream.
 */
#include "now.h"

#include <vorlin/introspection.h>

#include "dateformat.h"
#include "renderlocale.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/outputstream.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

namespace
{

// The size check stops a lone quote character, which both starts and ends with itself, from
// passing.
bool isQuoted(const QString &text)
{
    return text.size() >= 2
        && (text.startsWith(QLatin1Char('"')) || text.startsWith(QLatin1Char('\'')))
        && text.endsWith(text.front());
}

} // namespace

Node *NowNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    Q_UNUSED(p)
    const QStringList parts = smartSplit(tagContent);
    // The tag name counts as a part: now, the format, "as" and the name make four.
    const bool stored = parts.size() == 4 && parts.at(2) == QLatin1String("as");
    if ((parts.size() != 2 && !stored) || !isQuoted(parts.at(1))) {
        throw tagError(QStringLiteral("now"),
                       QStringLiteral("takes one quoted format, optionally followed by 'as name'"));
    }
    return new NowNode(unescapeStringLiteral(parts.at(1)), stored ? parts.at(3) : QString());
}

NowNode::NowNode(const QString &format, const QString &target, QObject *parent)
    : Node(parent)
    , m_format(format)
    , m_target(target)
{
}

void NowNode::render(OutputStream *stream, Context *c) const
{
    const QString text = formatDateTime(QDateTime::currentDateTime(), m_format, renderLocale(c->localizer().data()));
    if (m_target.isEmpty())
        (*stream) << text;
    else
        c->insert(m_target, text);
}

// The format is a fixed literal, so there is no expression to report, only the name that rendering
// binds.
void NowNode::introspect(Introspector &introspector) const
{
    if (!m_target.isEmpty())
        introspector.bindsName(m_target);
}

} // namespace Vorlin
