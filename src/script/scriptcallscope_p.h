#ifndef VORLIN_SCRIPTCALLSCOPE_P_H
#define VORLIN_SCRIPTCALLSCOPE_P_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

#include <vector>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// One call from the library into script: a script filter, a node's render
/// method, a tag's factory. Whatever is handed to the script during it (safe
/// strings, resolved values, the parser wrapper, the variables, expressions,
/// templates and nodes the script makes) belongs to the call, so that
/// millions of renders and compilations leave nothing behind. A render call
/// deletes it all when it returns; a factory call hands what is left to the
/// node it made, which keeps it for as long as the template lives. A script
/// that keeps an object longer is left holding one with nothing behind it:
/// its methods are gone, nothing dangles. Scopes nest with the calls, on
/// each thread. (The script engine's own collector would free such objects
/// only through deleteLater(), which waits for an event loop that a thread
/// busy rendering may never run.)
class ScriptCallScope
{
public:
    ScriptCallScope();
    ~ScriptCallScope();
    ScriptCallScope(const ScriptCallScope &) = delete;
    ScriptCallScope &operator=(const ScriptCallScope &) = delete;

    /// Makes @p owner the parent of everything handed out during the call
    /// that has none, instead of deleting it when the scope ends.
    void handOverTo(QObject *owner);

    /// Wraps @p object, which has no parent, for the script, as part of the
    /// innermost call. Outside any call (while a library file runs) the
    /// script engine owns it.
    static QJSValue wrap(QJSEngine *engine, QObject *object);

private:
    ScriptCallScope *const m_outer;
    std::vector<QPointer<QObject>> m_objects;
};

} // namespace Vorlin

#endif
