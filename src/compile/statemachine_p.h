#ifndef VORLIN_STATEMACHINE_H
#define VORLIN_STATEMACHINE_H

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QVarLengthArray>
#include <QtCore/QtGlobal>

namespace Vorlin
{

template<typename TransitionInterface>
class StateMachine;

/// A state of a hierarchical machine. Owns its child states and its
/// transitions; transitions are tried in the order they were created.
template<typename TransitionInterface>
class State
{
public:
    class Transition : public TransitionInterface
    {
    public:
        explicit Transition(State *source) { source->m_transitions.append(this); }

        State *targetState() const { return m_targetState; }
        void setTargetState(State *target) { m_targetState = target; }

    private:
        State *m_targetState = nullptr;
    };

    explicit State(State *parent = nullptr)
        : m_parent(parent)
    {
        if (parent)
            parent->m_children.append(this);
    }

    virtual ~State()
    {
        qDeleteAll(m_transitions);
        qDeleteAll(m_children);
    }

    State(const State &) = delete;
    State &operator=(const State &) = delete;

    State *parent() const { return m_parent; }

    State *initialState() const { return m_initialState; }
    void setInitialState(State *state) { m_initialState = state; }

    /// Taken when the input ends; one of this state's own transitions.
    Transition *endTransition() const { return m_endTransition; }
    void setEndTransition(Transition *transition) { m_endTransition = transition; }

    /// Left for at once whenever this state (or a descendant) is entered.
    State *unconditionalTransition() const { return m_unconditionalTransition; }
    void setUnconditionalTransition(State *target) { m_unconditionalTransition = target; }

    const QList<Transition *> &transitions() const { return m_transitions; }

    bool isAncestorOf(const State *state) const
    {
        for (const State *s = state ? state->m_parent : nullptr; s; s = s->m_parent) {
            if (s == this)
                return true;
        }
        return false;
    }

protected:
    virtual void onEntry() { }
    virtual void onExit() { }

private:
    friend class StateMachine<TransitionInterface>;

    State *const m_parent;
    QList<State *> m_children;
    State *m_initialState = nullptr;
    QList<Transition *> m_transitions;
    Transition *m_endTransition = nullptr;
    State *m_unconditionalTransition = nullptr;
};

/// The root state of a machine: keeps the current (leaf) state and feeds it
/// one character at a time.
template<typename TransitionInterface>
class StateMachine : public State<TransitionInterface>
{
public:
    using StateType = State<TransitionInterface>;
    using Transition = typename StateType::Transition;

    explicit StateMachine(StateType *parent = nullptr)
        : StateType(parent)
    {
    }

    void start()
    {
        m_currentState = nullptr;
        if (this->initialState())
            enter(this, this->initialState());
    }

    /// The leaf state the machine is in; null before start() and after finish().
    const StateType *currentState() const { return m_currentState; }

    void processCharacter(QChar character)
    {
        for (StateType *state = m_currentState; state; state = state->parent()) {
            for (Transition *transition : state->transitions()) {
                if (transition->characterTest(character)) {
                    performTransition(state, transition->targetState(), transition);
                    return;
                }
            }
        }
        // No state wants the character: it is consumed without effect.
    }

    void finish()
    {
        for (StateType *state = m_currentState; state; state = state->parent()) {
            if (Transition *transition = state->endTransition()) {
                performTransition(state, transition->targetState(), transition);
                break;
            }
        }
        for (StateType *state = m_currentState; state && state != this; state = state->parent())
            state->onExit();
        m_currentState = nullptr;
    }

private:
    void performTransition(StateType *source, StateType *target, Transition *transition)
    {
        Q_ASSERT(target);
        // The innermost state that contains both ends stays active; a
        // transition back to its own source leaves and re-enters it.
        StateType *domain = source->parent();
        while (domain && !domain->isAncestorOf(target))
            domain = domain->parent();

        for (StateType *state = m_currentState; state && state != domain; state = state->parent())
            state->onExit();
        if (transition)
            transition->onTransition();
        enter(domain, target);

        for (StateType *state = m_currentState; state; state = state->parent()) {
            if (StateType *next = state->unconditionalTransition()) {
                performTransition(state, next, nullptr);
                return;
            }
        }
    }

    /// Enters the states from below the domain down to the target, then the
    /// target's initial descendants.
    void enter(StateType *domain, StateType *target)
    {
        // Entered outermost first; machines are shallow, so the path stays
        // on the stack.
        QVarLengthArray<StateType *, 8> path;
        for (StateType *state = target; state && state != domain; state = state->parent())
            path.append(state);
        for (qsizetype i = path.size() - 1; i >= 0; --i)
            path[i]->onEntry();
        m_currentState = target;
        while (StateType *child = m_currentState->initialState()) {
            m_currentState = child;
            child->onEntry();
        }
    }

    StateType *m_currentState = nullptr;
};

} // namespace Vorlin

#endif
