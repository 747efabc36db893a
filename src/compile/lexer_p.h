#ifndef VORLIN_LEXER_H
#define VORLIN_LEXER_H

#include "parser.h"
#include "recenttexts_p.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <variant>

namespace Vorlin
{

enum TrimMode {
    NoSmartTrim,
    SmartTrim
};

/// Cuts template text into text, variable and block tokens in one pass,
/// driven by a small state machine. Never fails: markup that is not
/// closed on its line stays literal text.
class Lexer
{
public:
    explicit Lexer(const QString &templateString);

    QList<Token> tokenize(TrimMode mode = NoSmartTrim);

private:
    // Each state that only a newline or one other character can leave comes
    // right before the state that character leads to.
    enum State {
        AtLineStart,
        InText,
        AfterBrace,
        InBlockTag,
        InBlockTagPercent,
        InComment,
        InCommentHash,
        AfterDoubleBrace,
        InVariable,
        InVariableBrace,
        AfterTag,
        AfterTagSpace
    };

    /// For a state that only a newline or one other character can leave,
    /// that character; 0 for the others.
    static char16_t quietStop(State state);
    State step(State state, char16_t c);
    void skipQuietText(State state);
    State enterText();
    State enterLineStart();
    State enterAfterTag();

    void reset();
    void clearMarkers();
    void markStartSyntax();
    void markEndSyntax();
    void markNewline();
    void finalizeToken();
    void finalizeTokenWithTrimmedWhitespace();
    void finalizeToken(int nextPosition, bool withSyntax);
    QString sharedTagText(QStringView text);

    QString m_templateString;
    QList<Token> m_tokenList;
    /// A repeated tag or variable shares the string of the last one instead
    /// of a copy of its own.
    RecentTexts<std::monostate> m_recentTagTexts;
    bool m_smartTrim = false;
    int m_lineCount = 0;
    int m_lineStart = 0;
    int m_processedChars = 0;
    int m_startOfText = 0;
    int m_startSyntaxPosition = -1;
    int m_endSyntaxPosition = -1;
    int m_newlinePosition = -1;
};

} // namespace Vorlin

#endif
