#ifndef VORLIN_LEXEROBJECT_H
#define VORLIN_LEXEROBJECT_H

#include "lexer_p.h"
#include "lexertests_p.h"
#include "statemachine_p.h"

#include <type_traits>

namespace Vorlin
{

using LexerState = State<CharTransitionInterface>;
using LexerTransition = LexerState::Transition;

class TextProcessingMachine : public StateMachine<CharTransitionInterface>
{
};

// Actions: each one step of the lexer's bookkeeping.

struct NullLexerAction {
    static void doAction(Lexer *) { }
};

struct MarksClearer {
    static void doAction(Lexer *lexer) { lexer->clearMarkers(); }
};

struct MarkStartSyntax {
    static void doAction(Lexer *lexer) { lexer->markStartSyntax(); }
};

struct MarkEndSyntax {
    static void doAction(Lexer *lexer) { lexer->markEndSyntax(); }
};

struct MarkNewline {
    static void doAction(Lexer *lexer) { lexer->markNewline(); }
};

struct TokenFinalizer {
    static void doAction(Lexer *lexer) { lexer->finalizeToken(); }
};

struct TokenFinalizerWithTrimming {
    static void doAction(Lexer *lexer) { lexer->finalizeTokenWithTrimmedWhitespace(); }
};

struct TokenFinalizerWithTrimmingAndNewline {
    static void doAction(Lexer *lexer)
    {
        lexer->finalizeTokenWithTrimmedWhitespace();
        lexer->markNewline();
    }
};

struct FinalizeAndMarkStartSyntax {
    static void doAction(Lexer *lexer)
    {
        lexer->finalizeToken();
        lexer->markStartSyntax();
    }
};

/// Joins a state or a transition with a test and actions working on a lexer.
/// A transition tests with Test and runs Action1 when taken; a state runs
/// Action1 on entry and Action2 on exit.
template<typename Base, typename Test, typename Action1, typename Action2,
         bool isTransition = std::is_base_of_v<CharTransitionInterface, Base>>
class LexerObject;

template<typename Base, typename Test, typename Action1, typename Action2>
class LexerObject<Base, Test, Action1, Action2, true> : public Base
{
public:
    LexerObject(Lexer *lexer, LexerState *source)
        : Base(source)
        , m_lexer(lexer)
    {
    }

    // With the interface itself as Test, this is the interface's own test,
    // which accepts nothing.
    bool characterTest(QChar character) override { return Test::characterTest(character); }
    void onTransition() override { Action1::doAction(m_lexer); }

private:
    Lexer *const m_lexer;
};

template<typename Base, typename Test, typename Action1, typename Action2>
class LexerObject<Base, Test, Action1, Action2, false> : public Base
{
public:
    LexerObject(Lexer *lexer, LexerState *parent)
        : Base(parent)
        , m_lexer(lexer)
    {
    }

protected:
    void onEntry() override { Action1::doAction(m_lexer); }
    void onExit() override { Action2::doAction(m_lexer); }

private:
    Lexer *const m_lexer;
};

template<char16_t c, typename Action = NullLexerAction>
using CharacterTransition = LexerObject<LexerTransition, CharacterTest<c>, Action, NullLexerAction>;

template<char16_t c, typename Action = NullLexerAction>
using NegateCharacterTransition = LexerObject<LexerTransition, Negate<CharacterTest<c>>, Action, NullLexerAction>;

} // namespace Vorlin

#endif
