#include "scriptcallscope_p.h"

#include "scriptownedobjects_p.h"

#include <QtQml/QJSEngine>

namespace Vorlin
{

namespace
{

thread_local ScriptCallScope *innermostScope = nullptr;

} // namespace

ScriptCallScope::ScriptCallScope()
    : m_outer(innermostScope)
{
    innermostScope = this;
}

ScriptCallScope::~ScriptCallScope()
{
    innermostScope = m_outer;
    for (const QPointer<QObject> &value : m_values)
        delete value.data();
}

QJSValue ScriptCallScope::wrapValue(QJSEngine *engine, QObject *value)
{
    if (!innermostScope)
        return ScriptOwnedObjects::wrap(engine, value);
    innermostScope->m_values.emplace_back(value);
    QJSEngine::setObjectOwnership(value, QJSEngine::CppOwnership);
    return engine->newQObject(value);
}

} // namespace Vorlin
