#include "lexer_p.h"

#include <QtCore/QtAlgorithms>

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorlin
{

namespace
{

bool isSpaceButNotNewline(char16_t c)
{
    return c != u'\n' && QChar::isSpace(c);
}

// The position of the first newline or @p stop in text[from, size), or size.
// Nearly all of a template is passed over here, eight characters at a time
// where the processor allows.
int findNewlineOr(char16_t stop, const char16_t *text, int from, int size)
{
    int i = from;
#if defined(__SSE2__)
    const __m128i newlines = _mm_set1_epi16(short(u'\n'));
    const __m128i stops = _mm_set1_epi16(short(stop));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chunk, newlines), _mm_cmpeq_epi16(chunk, stops));
        if (const uint mask = uint(_mm_movemask_epi8(hits)))
            return i + int(qCountTrailingZeroBits(mask) / 2);
    }
#endif
    while (i < size && text[i] != u'\n' && text[i] != stop)
        ++i;
    return i;
}

} // namespace

Lexer::Lexer(const QString &templateString)
    : m_templateString(templateString)
{
}

QList<Token> Lexer::tokenize(TrimMode mode)
{
    reset();
    // Templates rarely have a token per less than a few dozen characters:
    // room for one per 32 spares regrowing the list, which moves every
    // token, at less room than a regrowth would leave unused.
    m_tokenList.reserve(m_templateString.size() / 32);
    m_smartTrim = mode == SmartTrim;
    const QChar *text = m_templateString.constData();
    const int size = int(m_templateString.size());
    State state = m_smartTrim ? AtLineStart : InText;
    for (; m_processedChars < size; ++m_processedChars) {
        skipQuietText(state);
        if (m_processedChars == size)
            break;
        state = step(state, text[m_processedChars].unicode());
    }
    // Only a tag that ended the input still waits to know how its line ends.
    if (state == AfterTag || state == AfterTagSpace)
        finalizeTokenWithTrimmedWhitespace();
    else
        finalizeToken();
    return std::exchange(m_tokenList, {});
}

char16_t Lexer::quietStop(State state)
{
    switch (state) {
    case InText:
        return u'{';
    case InBlockTag:
        return u'%';
    case InComment:
        return u'#';
    case InVariable:
        return u'}';
    default:
        return 0;
    }
}

void Lexer::skipQuietText(State state)
{
    // Text and tag bodies change state only at a newline and at one other
    // character; everything up to there passes unseen.
    if (const char16_t stop = quietStop(state))
        m_processedChars = findNewlineOr(stop, reinterpret_cast<const char16_t *>(m_templateString.constData()),
                                         m_processedChars, int(m_templateString.size()));
}

Lexer::State Lexer::enterText()
{
    clearMarkers();
    return InText;
}

Lexer::State Lexer::enterLineStart()
{
    // Without smart trimming a new line is plain text.
    return m_smartTrim ? AtLineStart : enterText();
}

Lexer::State Lexer::enterAfterTag()
{
    if (m_smartTrim)
        return AfterTag;
    finalizeToken();
    return enterText();
}

Lexer::State Lexer::step(State state, char16_t c)
{
    // A newline abandons any tag that is still open.
    const auto newline = [this] {
        markNewline();
        return enterLineStart();
    };
    switch (state) {
    case AtLineStart:
        if (c == u'\n') {
            markNewline();
            return AtLineStart;
        }
        if (c == u'{')
            return AfterBrace;
        return QChar::isSpace(c) ? AtLineStart : enterText();
    case InText:
    case InBlockTag:
    case InComment:
    case InVariable:
        if (c == u'\n')
            return newline();
        if (c != quietStop(state))
            return state;
        // The brace that may open a tag, or the character that may close one.
        return State(state + 1);
    case AfterBrace:
    case AfterDoubleBrace:
        // A second brace before % or # restarts the tag there.
        switch (c) {
        case u'%':
            markStartSyntax();
            return InBlockTag;
        case u'#':
            markStartSyntax();
            return InComment;
        case u'\n':
            return newline();
        default:
            break;
        }
        if (state == AfterDoubleBrace)
            return InVariable;
        if (c != u'{')
            return enterText();
        markStartSyntax();
        return AfterDoubleBrace;
    case InBlockTagPercent:
    case InCommentHash:
    case InVariableBrace:
        if (c == u'\n')
            return newline();
        if (c != u'}')
            return State(state - 1);
        markEndSyntax();
        return enterAfterTag();
    case AfterTag:
    case AfterTagSpace:
        // Smart trimming decides on the first character after a tag and
        // its spaces whether the tag stood alone on its line.
        if (c == u'\n') {
            finalizeTokenWithTrimmedWhitespace();
            markNewline();
            return AtLineStart;
        }
        if (isSpaceButNotNewline(c))
            return AfterTagSpace;
        finalizeToken();
        if (c != u'{')
            return enterText();
        markStartSyntax();
        return AfterBrace;
    }
    Q_UNREACHABLE();
    return state;
}

void Lexer::reset()
{
    m_tokenList.clear();
    m_recentTagTexts.clear();
    m_lineCount = 0;
    m_lineStart = 0;
    m_processedChars = 0;
    m_startOfText = 0;
    clearMarkers();
}

void Lexer::clearMarkers()
{
    m_startSyntaxPosition = -1;
    m_endSyntaxPosition = -1;
    m_newlinePosition = -1;
}

void Lexer::markStartSyntax()
{
    m_startSyntaxPosition = m_processedChars;
}

void Lexer::markEndSyntax()
{
    m_endSyntaxPosition = m_processedChars + 1;
}

void Lexer::markNewline()
{
    m_newlinePosition = m_processedChars;
    m_lineStart = m_processedChars + 1;
    ++m_lineCount;
}

void Lexer::finalizeToken()
{
    // Marks left over from an abandoned tag lie before the text start or
    // have no end past their start.
    const bool tagComplete = m_startSyntaxPosition >= m_startOfText
        && m_endSyntaxPosition > m_startSyntaxPosition;
    if (tagComplete)
        finalizeToken(m_startSyntaxPosition - 1, true);
    else
        finalizeToken(m_processedChars, false);
}

void Lexer::finalizeTokenWithTrimmedWhitespace()
{
    // The newline that began the tag's line, when nothing but whitespace
    // came between it and the tag: it and the indentation are dropped.
    const bool trimBeforeTag = m_newlinePosition < m_startSyntaxPosition
        && m_newlinePosition >= m_startOfText && m_newlinePosition >= 0;
    finalizeToken(trimBeforeTag ? m_newlinePosition : m_startSyntaxPosition - 1, true);
}

void Lexer::finalizeToken(int nextPosition, bool withSyntax)
{
    m_tokenList.append({TextToken, m_lineCount, m_templateString.mid(m_startOfText, nextPosition - m_startOfText),
                        std::max(0, m_startOfText - m_lineStart)});
    m_startOfText = nextPosition;
    if (!withSyntax)
        return;

    m_startOfText = m_endSyntaxPosition;
    if (m_startSyntaxPosition < 0 || m_startSyntaxPosition >= m_templateString.size())
        return;
    const QChar opener = m_templateString.at(m_startSyntaxPosition);
    if (opener == QLatin1Char('#'))
        return;
    const int tokenType = opener == QLatin1Char('{') ? VariableToken : BlockToken;
    const QStringView content = QStringView(m_templateString)
                                    .mid(m_startSyntaxPosition + 1, m_endSyntaxPosition - m_startSyntaxPosition - 3);
    // A tag closes on the line it opens, so its line starts before its brace.
    m_tokenList.append({tokenType, m_lineCount, sharedTagText(content.trimmed()), m_startSyntaxPosition - 1 - m_lineStart});
}

QString Lexer::sharedTagText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    QString &recent = m_recentTagTexts.slotFor(text).text;
    if (recent != text)
        recent = text.toString();
    return recent;
}

} // namespace Vorlin
