/*
 * Lets a script resolve a variable or test its truth, handing both to shared templates that check
 * the context and relay exceptions. setContent() must come first to give the variable its name.
 */
#include "scriptablevariable_p.h"

#include "scriptablevalue_p.h"

using namespace Vorlin;

ScriptableVariable::ScriptableVariable(QObject *parent)
    : QObject(parent)
{
}

// Without this engine, resolve() would return strings unwrapped.
ScriptableVariable::ScriptableVariable(QJSEngine *engine, QObject *parent)
    : QObject(parent)
    , m_scriptEngine(engine)
{
}

void ScriptableVariable::setContent(const QString &name)
{
    m_variable = Variable(name);
}

QVariant ScriptableVariable::resolve(ScriptableContext *c)
{
    return resolveForScript(this, m_variable, c, m_scriptEngine);
}

bool ScriptableVariable::isTrue(ScriptableContext *c)
{
    return isTrueForScript(this, m_variable, c);
}
