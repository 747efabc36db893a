/*
 * Carries errors across the border between C++ and script. An Exception thrown inside a slot is
 * stored by capture() and raised as a script error; call() then throws the stored one once the
 * script has returned. Values thrown by the script itself are told apart from results by a small
 * script function that callCatching() goes through.
 */
#include "scriptexceptionrelay_p.h"

#include <QtCore/QUrl>

namespace Vorlin
{

namespace
{

// Returns [threw, value] rather than letting the engine turn a throw into
// a plain return value.
const auto catchingCallSource = QStringLiteral(
    "(function (f, self, args) {"
    "  try { return [false, f.apply(self, args)]; } catch (e) { return [true, e]; }"
    "})");

} // namespace

QString scriptErrorMessage(const QJSValue &error, const QString &scriptFile)
{
    const QString message = error.toString();
    const bool located = error.isObject() && error.hasProperty(QStringLiteral("lineNumber"));
    if (!located)
        return scriptFile.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, scriptFile);
    // The engine reports the file it evaluated as a URL.
    const QUrl url(error.property(QStringLiteral("fileName")).toString());
    const QString file = url.isLocalFile() ? url.toLocalFile()
        : url.isEmpty()                    ? scriptFile
                                           : url.toString();
    return QStringLiteral("%1 (%2, line %3)").arg(message, file).arg(error.property(QStringLiteral("lineNumber")).toInt());
}

ScriptExceptionRelay::ScriptExceptionRelay(QJSEngine *engine)
    : QObject(engine)
    , m_catchingCall(engine->evaluate(catchingCallSource))
{
}

ScriptOutcome ScriptExceptionRelay::callCatching(QJSEngine *engine, const QJSValue &function, const QJSValue &self,
                                                 const QJSValueList &arguments)
{
    QJSValue argumentArray = engine->newArray(arguments.size());
    for (int i = 0; i < arguments.size(); ++i)
        argumentArray.setProperty(i, arguments.at(i));
    // A relayed Exception leaves from here, before the pair is read. Otherwise returning "a" gives
    // [false, "a"] and throwing "a" gives [true, "a"].
    const QJSValue pair = call(engine, [&] { return of(engine)->m_catchingCall.call({function, self, argumentArray}); });
    return {pair.property(1), pair.property(0).toBool()};
}

ScriptExceptionRelay *ScriptExceptionRelay::of(QJSEngine *engine)
{
    // One relay per engine, created on first use as its direct child, so that slots and callers
    // meet at the same pending exception and the engine deletes it.
    auto *relay = engine->findChild<ScriptExceptionRelay *>(QString(), Qt::FindDirectChildrenOnly);
    return relay ? relay : new ScriptExceptionRelay(engine);
}

void ScriptExceptionRelay::capture(QJSEngine *engine, const Exception &exception)
{
    ScriptExceptionRelay *relay = of(engine);
    // A script that catches the error does not clear this, so the C++ caller still sees the
    // failure.
    if (!relay->m_pending)
        relay->m_pending = exception;
    engine->throwError(exception.message());
}

} // namespace Vorlin
