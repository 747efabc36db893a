#include "htmlscanner.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace Vorlin
{

static bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

static bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

// Where a character leaves the reading of a tag. A quote opens a value only
// right after '='; elsewhere it is part of a name or an unquoted value.
enum TagState {
    Plain,
    Equals,
    Unquoted,
    Double,
    Single,
    TagStateCount,
    Ended
};

static TagState step(TagState state, QChar c)
{
    const bool gt = c == QLatin1Char('>');
    switch (state) {
    case Plain:
        return gt                   ? Ended
            : c == QLatin1Char('=') ? Equals
                                    : Plain;
    case Equals:
        if (gt)
            return Ended;
        if (isHtmlSpace(c) || c == QLatin1Char('='))
            return Equals;
        return c == QLatin1Char('"') ? Double
            : c == QLatin1Char('\'') ? Single
                                     : Unquoted;
    case Unquoted:
        return gt            ? Ended
            : isHtmlSpace(c) ? Plain
                             : Unquoted;
    case Double:
        return c == QLatin1Char('"') ? Plain : Double;
    case Single:
        return c == QLatin1Char('\'') ? Plain : Single;
    default:
        return Ended;
    }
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
    // A '/' before the '>' closes the tag unless it ends an unquoted value,
    // as in <a href=/x/>.
    TagState state = Plain;
    for (qsizetype j = 1; j + 1 < tag.size(); ++j)
        state = step(state, tag.at(j));
    result.selfClosing = state == Plain && tag.endsWith(QLatin1String("/>"));
    return result;
}

bool HtmlTag::isVoid() const
{
    static const QStringList voidElements = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"),
        QStringLiteral("col"), QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return voidElements.contains(name);
}

HtmlScanner::HtmlScanner(QStringView text)
    : m_text(text)
{
    findTagEnds();
}

// Walking backwards, where a tag ends from each state at the next position
// is known, so one step gives it for this position; the value for the state
// just after a '<' is that tag's end.
void HtmlScanner::findTagEnds()
{
    qsizetype reach[TagStateCount] = {-1, -1, -1, -1, -1};
    qsizetype nextGt = -1;
    for (qsizetype i = m_text.size() - 1; i >= 0; --i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('<')) {
            // A quote that never closes gives way to the first '>'.
            const qsizetype gt = reach[Plain] >= 0 ? reach[Plain] : nextGt;
            m_tagEnds.append({i, gt < 0 ? -1 : gt + 1});
        }
        if (c == QLatin1Char('>'))
            nextGt = i;
        qsizetype from[TagStateCount];
        std::copy(std::begin(reach), std::end(reach), std::begin(from));
        for (int state = Plain; state < TagStateCount; ++state) {
            const TagState next = step(static_cast<TagState>(state), c);
            reach[state] = next == Ended ? i : from[next];
        }
    }
    std::reverse(m_tagEnds.begin(), m_tagEnds.end());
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
qsizetype HtmlScanner::markupEnd(qsizetype lt, HtmlToken::Kind &kind)
{
    if (m_text.at(lt) != QLatin1Char('<') || lt + 1 >= m_text.size())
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
    const auto found = std::lower_bound(m_tagEnds.cbegin(), m_tagEnds.cend(), lt,
                                        [](const TagEnd &e, qsizetype at) { return e.lt < at; });
    return found != m_tagEnds.cend() && found->lt == lt ? found->end : -1;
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
