#ifndef VORLIN_SCRIPTEXCEPTIONRELAY_H
#define VORLIN_SCRIPTEXCEPTIONRELAY_H

#include "exception.h"

#include <QtCore/QObject>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include <optional>
#include <utility>

namespace Vorlin
{

/// What a call into script gave: its result, or the value it threw.
struct ScriptOutcome {
    QJSValue value;
    bool threw = false;
};

/// The script's own message with the file and line it came from; a thrown
/// value that carries no location is placed in @p scriptFile.
QString scriptErrorMessage(const QJSValue &error, const QString &scriptFile);

/// C++ exceptions must not unwind through the script engine's frames. A slot
/// called from a script hands its Exception to the relay of its engine, which
/// fails the script call with a script error; the C++ code that called into
/// the script throws the same Exception again once the call has returned.
class ScriptExceptionRelay : public QObject
{
    Q_OBJECT
public:
    /// Keeps @p exception (the first one, if several arrive during one call)
    /// and raises a script error with its message.
    static void capture(QJSEngine *engine, const Exception &exception);

    /// Runs @p call, a call into script, and throws the Exception that a slot
    /// relayed during it. Calls nest (a script can compile a template whose
    /// script tags run in turn); each throws only what arrived during itself.
    template<typename Call>
    static QJSValue call(QJSEngine *engine, Call &&call)
    {
        ScriptExceptionRelay *relay = of(engine);
        std::optional<Exception> outer = std::exchange(relay->m_pending, std::nullopt);
        const QJSValue result = call();
        const std::optional<Exception> inner = std::exchange(relay->m_pending, std::move(outer));
        if (inner)
            throw *inner;
        return result;
    }

    /// Calls @p function with @p self as this, relaying as call() does. A
    /// thrown value is caught in script, so a thrown string is told apart
    /// from a returned one.
    static ScriptOutcome callCatching(QJSEngine *engine, const QJSValue &function, const QJSValue &self,
                                      const QJSValueList &arguments);

private:
    explicit ScriptExceptionRelay(QJSEngine *engine);
    static ScriptExceptionRelay *of(QJSEngine *engine);

    std::optional<Exception> m_pending;
    QJSValue m_catchingCall;
};

/// Runs @p function for a slot of @p wrapper. An Exception is relayed when
/// the wrapper is called from a script; called from C++ it simply leaves.
template<typename Function>
auto relayExceptions(const QObject *wrapper, Function &&function) -> decltype(function())
{
    try {
        return function();
    } catch (const Exception &exception) {
        QJSEngine *engine = qjsEngine(wrapper);
        if (!engine)
            throw;
        ScriptExceptionRelay::capture(engine, exception);
        return decltype(function())();
    }
}

} // namespace Vorlin

#endif
