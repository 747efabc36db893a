#include "scriptablevariable.h"

#include "scriptablecontext.h"
#include "scriptablevalue.h"
#include "scriptexceptionrelay.h"

using namespace Vorlin;

ScriptableVariable::ScriptableVariable(QObject *parent)
    : QObject(parent)
{
}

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
    if (!c || !c->context())
        return {};
    return relayExceptions(this, [&] {
        return toScriptResolvedValue(m_variable.resolve(c->context()), m_scriptEngine);
    });
}

bool ScriptableVariable::isTrue(ScriptableContext *c)
{
    if (!c || !c->context())
        return false;
    return relayExceptions(this, [&] { return m_variable.isTrue(c->context()); });
}
