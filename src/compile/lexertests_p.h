#ifndef VORLIN_LEXERTESTS_H
#define VORLIN_LEXERTESTS_H

#include <QtCore/QChar>

namespace Vorlin
{

/// What the lexer's machine asks of a transition. A transition that is not
/// given a test accepts no character; end transitions are of that kind.
class CharTransitionInterface
{
public:
    virtual bool characterTest(QChar) { return false; }
    virtual void onTransition() { }
    virtual ~CharTransitionInterface() = default;
};

// Stateless predicates on one character, combined at compile time.

template<char16_t c>
struct CharacterTest {
    static bool characterTest(QChar character) { return character.unicode() == c; }
};

template<typename Test>
struct Negate {
    static bool characterTest(QChar character) { return !Test::characterTest(character); }
};

template<typename Test1, typename Test2>
struct OrTest {
    static bool characterTest(QChar character)
    {
        return Test1::characterTest(character) || Test2::characterTest(character);
    }
};

template<typename Test1, typename Test2>
struct AndTest {
    static bool characterTest(QChar character)
    {
        return Test1::characterTest(character) && Test2::characterTest(character);
    }
};

struct IsSpace {
    static bool characterTest(QChar character) { return character.isSpace(); }
};

} // namespace Vorlin

#endif
