/*
 * Lets a script hold a filter expression and evaluate it against a context wrapper. init compiles
 * the text first; until then the methods work on a default-constructed expression. Resolving and
 * testing go through helpers for scripts, while equals compares two expressions itself.
 */
#include "scriptablefilterexpression_p.h"

#include "scriptablecontext_p.h"
#include "scriptablevalue_p.h"
#include "scriptexceptionrelay_p.h"
#include "valuehelpers.h"

using namespace Vorlin;

ScriptableFilterExpression::ScriptableFilterExpression(QObject *parent)
    : QObject(parent)
{
}

ScriptableFilterExpression::ScriptableFilterExpression(QJSEngine *engine, QObject *parent)
    : QObject(parent)
    , m_scriptEngine(engine)
{
}

void ScriptableFilterExpression::init(const QString &content, Parser *parser)
{
    m_filterExpression = FilterExpression(content, parser);
}

QVariant ScriptableFilterExpression::resolve(ScriptableContext *c)
{
    return resolveForScript(this, m_filterExpression, c, m_scriptEngine);
}

bool ScriptableFilterExpression::isTrue(ScriptableContext *c)
{
    return isTrueForScript(this, m_filterExpression, c);
}

bool ScriptableFilterExpression::equals(ScriptableFilterExpression *other, ScriptableContext *scriptableC)
{
    // A missing operand or context makes the comparison false instead of raising an error.
    if (!other || !scriptableC || !scriptableC->context())
        return false;
    // Both sides are resolved inside the relay, since either may throw.
    return relayExceptions(this, [&] {
        Context *c = scriptableC->context();
        return Vorlin::equals(m_filterExpression.resolve(c), other->m_filterExpression.resolve(c));
    });
}
