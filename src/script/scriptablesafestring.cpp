/*
 * Holds a SafeString by value, so a script that changes the safety mark changes this wrapper's
 * copy; C++ code reads the outcome back through wrappedString().
 */
#include "scriptablesafestring_p.h"

using namespace Vorlin;

ScriptableSafeString::ScriptableSafeString(QObject *parent)
    : QObject(parent)
{
}

void ScriptableSafeString::setContent(const SafeString &content)
{
    m_safeString = content;
}

SafeString ScriptableSafeString::wrappedString() const
{
    return m_safeString;
}

bool ScriptableSafeString::isSafe() const
{
    return m_safeString.isSafe();
}

void ScriptableSafeString::setSafety(bool safeness)
{
    m_safeString.setSafety(safeness ? SafeString::Safe : SafeString::NotSafe);
}

QString ScriptableSafeString::rawString()
{
    // The text comes back whatever the mark says.
    return m_safeString.string();
}
