/*
 * Tracks the objects handed to a script during a call and deletes them, or gives them a parent,
 * when it ends. A thread-local pointer names the innermost scope and each scope remembers the one
 * outside it, so scopes on a thread must end in reverse order of their creation.
 */
#include "scriptcallscope_p.h"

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
    for (const QPointer<QObject> &object : m_objects) {
        // One that found a parent meanwhile (a node handed to a template)
        // is no longer the call's.
        if (object && !object->parent())
            delete object.data();
    }
}

void ScriptCallScope::handOverTo(QObject *owner)
{
    for (const QPointer<QObject> &object : m_objects) {
        // The owner may itself have been wrapped during this call, and an object cannot be its own
        // parent.
        if (object && !object->parent() && object != owner)
            object->setParent(owner);
    }
    // Emptying the list also spares the owner, which may still have no parent, from the
    // destructor.
    m_objects.clear();
}

QJSValue ScriptCallScope::wrap(QJSEngine *engine, QObject *object)
{
    if (!innermostScope) {
        QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
        return engine->newQObject(object);
    }
    innermostScope->m_objects.emplace_back(object);
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return engine->newQObject(object);
}

} // namespace Vorlin
