#include "htmlscanner.h"

#include <QtCore/QStringList>

namespace Vorlin
{

static bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

HtmlTag HtmlTag::parse(QStringView tag)
{
    HtmlTag result;
    qsizetype i = 1;
    if (i < tag.size() && (tag.at(i) == QLatin1Char('!') || tag.at(i) == QLatin1Char('?')))
        result.declaration = true;
    if (i < tag.size() && tag.at(i) == QLatin1Char('/')) {
        result.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < tag.size() && !tag.at(i).isSpace() && tag.at(i) != QLatin1Char('/')
           && tag.at(i) != QLatin1Char('>'))
        ++i;
    result.name = tag.mid(nameStart, i - nameStart).toString().toLower();
    result.selfClosing = tag.endsWith(QLatin1String("/>"));
    return result;
}

bool HtmlTag::isVoid() const
{
    static const QStringList voidElements = {
        QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),
        QStringLiteral("col"),   QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"),   QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return voidElements.contains(name);
}

HtmlScanner::HtmlScanner(QStringView text)
    : m_text(text), m_lastGt(text.lastIndexOf(QLatin1Char('>')))
{
}

bool HtmlScanner::next(HtmlToken &token)
{
    if (m_pos >= m_text.size())
        return false;
    HtmlToken::Kind kind = HtmlToken::Text;
    const qsizetype end = markupEnd(m_pos, kind);
    if (end > 0) {
        token = {kind, m_pos, end};
        m_pos = end;
        return true;
    }
    qsizetype i = m_pos + 1;
    for (; i < m_text.size(); ++i) {
        if (m_text.at(i) == QLatin1Char('<') && markupEnd(i, kind) > 0)
            break;
    }
    token = {HtmlToken::Text, m_pos, i};
    m_pos = i;
    return true;
}

// The end of the markup that starts at lt, or -1 when none starts there.
// Calling it twice at the same place costs no more than once, since the
// end found is where the scanner goes on.
qsizetype HtmlScanner::markupEnd(qsizetype lt, HtmlToken::Kind &kind)
{
    if (m_text.at(lt) != QLatin1Char('<') || lt + 1 >= m_text.size() || lt >= m_lastGt)
        return -1;
    const QChar c = m_text.at(lt + 1);
    if (m_text.mid(lt, 4) == QLatin1String("<!--")) {
        kind = HtmlToken::Comment;
        return commentEnd(lt);
    }
    const bool closingTag = c == QLatin1Char('/') && lt + 2 < m_text.size()
        && isAsciiLetter(m_text.at(lt + 2));
    if (!isAsciiLetter(c) && !closingTag && c != QLatin1Char('!') && c != QLatin1Char('?'))
        return -1;
    kind = HtmlToken::Tag;
    return tagEnd(lt);
}

qsizetype HtmlScanner::tagEnd(qsizetype lt) const
{
    // Never past the last '>': nothing could end the tag there. A quote
    // whose closing quote lies beyond it cannot be honoured either.
    QChar quote;
    qsizetype firstGt = -1;
    for (qsizetype i = lt + 1; i <= m_lastGt; ++i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('>')) {
            if (quote.isNull())
                return i + 1;
            if (firstGt < 0)
                firstGt = i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        }
    }
    return firstGt < 0 ? -1 : firstGt + 1;
}

qsizetype HtmlScanner::commentEnd(qsizetype lt)
{
    if (m_noMoreCommentEnds)
        return -1;
    const qsizetype close = m_text.indexOf(QLatin1String("-->"), lt + 4);
    if (close < 0) {
        // No comment after this one can end either.
        m_noMoreCommentEnds = true;
        return -1;
    }
    return close + 3;
}

} // namespace Vorlin
