#include "lexer_p.h"

#include "lexerobject_p.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Vorlin
{

namespace
{

using NewlineTransition = CharacterTransition<u'\n', MarkNewline>;

template<typename Test, typename Action = NullLexerAction>
using TestTransition = LexerObject<LexerTransition, Test, Action, NullLexerAction>;

// Accepts nothing: taken only when the input ends.
template<typename Action>
using EndTransition = LexerObject<LexerTransition, CharTransitionInterface, Action, NullLexerAction>;

using NeitherSpaceNorBrace = Negate<OrTest<IsSpace, CharacterTest<u'{'>>>;
using NeitherBraceNorSpace = Negate<OrTest<CharacterTest<u'{'>, IsSpace>>;
using SpaceButNotNewline = AndTest<Negate<CharacterTest<u'\n'>>, IsSpace>;
using NoneOfBraceHashPercentNewline = Negate<OrTest<CharacterTest<u'{'>, OrTest<CharacterTest<u'#'>, OrTest<CharacterTest<u'%'>, CharacterTest<u'\n'>>>>>;
using NoneOfBraceHashPercent = Negate<OrTest<CharacterTest<u'{'>, OrTest<CharacterTest<u'#'>, CharacterTest<u'%'>>>>;
using NoneOfHashPercentNewline = Negate<OrTest<CharacterTest<u'#'>, OrTest<CharacterTest<u'%'>, CharacterTest<u'\n'>>>>;

template<typename TransitionType>
TransitionType *addTransition(Lexer *lexer, LexerState *source, LexerState *target)
{
    auto *transition = new TransitionType(lexer, source);
    transition->setTargetState(target);
    return transition;
}

template<typename Action>
void addEndTransition(Lexer *lexer, LexerState *source, LexerState *finished)
{
    source->setEndTransition(addTransition<EndTransition<Action>>(lexer, source, finished));
}

/// The inside of a tag: a newline abandons it; `closer` followed by `}`
/// completes it.
template<char16_t closer>
void addTagBody(Lexer *lexer, LexerState *body, LexerState *closing, LexerState *textState,
                LexerState *afterTag)
{
    addTransition<NewlineTransition>(lexer, body, textState);
    addTransition<CharacterTransition<closer>>(lexer, body, closing);

    addTransition<NewlineTransition>(lexer, closing, textState);
    addTransition<NegateCharacterTransition<u'}'>>(lexer, closing, body);
    addTransition<CharacterTransition<u'}', MarkEndSyntax>>(lexer, closing, afterTag);
}

/// After a tag and the spaces behind it, smart trimming decides on the next
/// character whether the tag stood alone on its line.
void addTrimmingTagEnd(Lexer *lexer, LexerState *state, LexerState *inText, LexerState *afterBrace,
                       LexerState *finished)
{
    addTransition<TestTransition<NeitherBraceNorSpace, TokenFinalizer>>(lexer, state, inText);
    addTransition<CharacterTransition<u'{', FinalizeAndMarkStartSyntax>>(lexer, state, afterBrace);
    addEndTransition<TokenFinalizerWithTrimming>(lexer, state, finished);
}

// A state whose only transitions are on a newline and on one other
// character: every other character passes through it without effect.
struct QuietState {
    const LexerState *state;
    char16_t stop;
};

using QuietStates = std::array<QuietState, 4>;

TextProcessingMachine *createMachine(Lexer *lexer, bool smartTrim, QuietStates &quiet)
{
    auto *machine = new TextProcessingMachine;
    auto *running = new LexerState(machine);
    auto *finished = new LexerState(machine);
    machine->setInitialState(running);

    auto *inText = new LexerObject<LexerState, CharTransitionInterface, MarksClearer, NullLexerAction>(lexer, running);
    LexerState *atLineStart = smartTrim ? new LexerState(running) : nullptr;
    auto *afterBrace = new LexerState(running);
    auto *inBlockTag = new LexerState(running);
    auto *inBlockTagPercent = new LexerState(running);
    auto *inComment = new LexerState(running);
    auto *inCommentHash = new LexerState(running);
    auto *afterDoubleBrace = new LexerState(running);
    auto *inVariable = new LexerState(running);
    auto *inVariableBrace = new LexerState(running);
    LexerState *afterTag = smartTrim
        ? new LexerState(running)
        : new LexerObject<LexerState, CharTransitionInterface, TokenFinalizer, NullLexerAction>(lexer, running);

    quiet = {{{inText, u'{'}, {inBlockTag, u'%'}, {inComment, u'#'}, {inVariable, u'}'}}};

    LexerState *textState = smartTrim ? atLineStart : inText;
    running->setInitialState(textState);

    addTransition<NewlineTransition>(lexer, inText, textState);
    addTransition<CharacterTransition<u'{'>>(lexer, inText, afterBrace);

    if (smartTrim) {
        addTransition<NewlineTransition>(lexer, atLineStart, atLineStart);
        addTransition<CharacterTransition<u'{'>>(lexer, atLineStart, afterBrace);
        addTransition<TestTransition<NeitherSpaceNorBrace>>(lexer, atLineStart, inText);
    }

    addTransition<CharacterTransition<u'%', MarkStartSyntax>>(lexer, afterBrace, inBlockTag);
    addTransition<CharacterTransition<u'#', MarkStartSyntax>>(lexer, afterBrace, inComment);
    addTransition<CharacterTransition<u'{', MarkStartSyntax>>(lexer, afterBrace, afterDoubleBrace);
    if (smartTrim) {
        addTransition<TestTransition<NoneOfBraceHashPercentNewline>>(lexer, afterBrace, inText);
        addTransition<NewlineTransition>(lexer, afterBrace, atLineStart);
    } else {
        addTransition<NewlineTransition>(lexer, afterBrace, inText);
        addTransition<TestTransition<NoneOfBraceHashPercent>>(lexer, afterBrace, inText);
    }

    addTagBody<u'%'>(lexer, inBlockTag, inBlockTagPercent, textState, afterTag);
    addTagBody<u'#'>(lexer, inComment, inCommentHash, textState, afterTag);

    // A second brace before % or # restarts the tag there.
    addTransition<CharacterTransition<u'%', MarkStartSyntax>>(lexer, afterDoubleBrace, inBlockTag);
    addTransition<CharacterTransition<u'#', MarkStartSyntax>>(lexer, afterDoubleBrace, inComment);
    addTransition<TestTransition<NoneOfHashPercentNewline>>(lexer, afterDoubleBrace, inVariable);
    addTransition<NewlineTransition>(lexer, afterDoubleBrace, textState);

    addTagBody<u'}'>(lexer, inVariable, inVariableBrace, textState, afterTag);

    if (smartTrim) {
        auto *afterTagSpace = new LexerState(running);
        addTransition<CharacterTransition<u'\n', TokenFinalizerWithTrimmingAndNewline>>(lexer, afterTag, atLineStart);
        addTransition<TestTransition<SpaceButNotNewline>>(lexer, afterTag, afterTagSpace);
        addTrimmingTagEnd(lexer, afterTag, inText, afterBrace, finished);

        addTransition<CharacterTransition<u'\n', TokenFinalizerWithTrimmingAndNewline>>(lexer, afterTagSpace, atLineStart);
        addTrimmingTagEnd(lexer, afterTagSpace, inText, afterBrace, finished);
    } else {
        afterTag->setUnconditionalTransition(inText);
    }

    addEndTransition<TokenFinalizer>(lexer, running, finished);
    return machine;
}

} // namespace

Lexer::Lexer(const QString &templateString)
    : m_templateString(templateString)
{
}

QList<Token> Lexer::tokenize(TrimMode mode)
{
    QuietStates quiet;
    const std::unique_ptr<TextProcessingMachine> machine(createMachine(this, mode == SmartTrim, quiet));
    machine->start();
    reset();
    const QChar *text = m_templateString.constData();
    const int size = int(m_templateString.size());
    for (; m_processedChars < size; ++m_processedChars) {
        // Text and tag bodies are skipped up to the next character that
        // can move the machine.
        const auto found = std::find_if(quiet.cbegin(), quiet.cend(),
                                        [&machine](const QuietState &q) { return q.state == machine->currentState(); });
        if (found != quiet.cend()) {
            while (m_processedChars < size && text[m_processedChars] != u'\n' && text[m_processedChars] != found->stop)
                ++m_processedChars;
            if (m_processedChars == size)
                break;
        }
        machine->processCharacter(text[m_processedChars]);
    }
    machine->finish();
    return m_tokenList;
}

void Lexer::reset()
{
    m_tokenList.clear();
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
    const QString content = m_templateString.mid(m_startSyntaxPosition + 1,
                                                 m_endSyntaxPosition - m_startSyntaxPosition - 3);
    // A tag closes on the line it opens, so its line starts before its brace.
    m_tokenList.append({tokenType, m_lineCount, content.trimmed(), m_startSyntaxPosition - 1 - m_lineStart});
}

} // namespace Vorlin
