#ifndef VORLIN_SCRIPTCALLSCOPE_H
#define VORLIN_SCRIPTCALLSCOPE_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

#include <vector>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// One call into script made while rendering: a script filter, a script
/// node's render method. The values handed to the script for it (safe
/// strings in and out, resolved values) serve that call alone and are
/// deleted when it ends, however often a template renders. A script that
/// keeps one is left holding an object with nothing behind it: its methods
/// are gone, nothing dangles. Scopes nest with the calls, on each thread.
class ScriptCallScope
{
public:
    ScriptCallScope();
    ~ScriptCallScope();
    ScriptCallScope(const ScriptCallScope &) = delete;
    ScriptCallScope &operator=(const ScriptCallScope &) = delete;

    /// Wraps @p value for the script. It ends with the innermost scope;
    /// made outside any (while a library loads, say, or a tag compiles) it
    /// is the script's to keep, as objects the script makes are.
    static QJSValue wrapValue(QJSEngine *engine, QObject *value);

private:
    ScriptCallScope *const m_outer;
    std::vector<QPointer<QObject>> m_values;
};

} // namespace Vorlin

#endif
