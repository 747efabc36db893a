#include "scriptexceptionrelay.h"

namespace Vorlin
{

ScriptExceptionRelay::ScriptExceptionRelay(QJSEngine *engine)
    : QObject(engine)
{
}

ScriptExceptionRelay *ScriptExceptionRelay::of(QJSEngine *engine)
{
    auto *relay = engine->findChild<ScriptExceptionRelay *>(QString(), Qt::FindDirectChildrenOnly);
    return relay ? relay : new ScriptExceptionRelay(engine);
}

void ScriptExceptionRelay::capture(QJSEngine *engine, const Exception &exception)
{
    ScriptExceptionRelay *relay = of(engine);
    if (!relay->m_pending)
        relay->m_pending = exception;
    engine->throwError(exception.message());
}

} // namespace Vorlin
