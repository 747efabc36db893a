#ifndef SCRIPTABLEVALUE_H
#define SCRIPTABLEVALUE_H

#include "scriptablecontext_p.h"
#include "scriptexceptionrelay_p.h"

#include <QtCore/QVariant>

namespace Vorlin
{

/// A resolved value on its way to a script: strings become safe-string
/// wrappers for the current script call (see ScriptCallScope), so the script
/// can read their marks; any other
/// value is left to the script engine's own conversion. Without an engine the
/// value is returned unchanged.
QVariant toScriptResolvedValue(const QVariant &value, QJSEngine *engine);

/// The slots of the variable and filter-expression wrappers: @p resolvable
/// resolved, or tested for truth, on the context of @p c. Without a context
/// the value is undefined and the truth false.
template<typename Resolvable>
QVariant resolveForScript(const QObject *wrapper, const Resolvable &resolvable, ScriptableContext *c, QJSEngine *engine)
{
    if (!c || !c->context())
        return {};
    return relayExceptions(wrapper, [&] { return toScriptResolvedValue(resolvable.resolve(c->context()), engine); });
}

template<typename Resolvable>
bool isTrueForScript(const QObject *wrapper, const Resolvable &resolvable, ScriptableContext *c)
{
    if (!c || !c->context())
        return false;
    return relayExceptions(wrapper, [&] { return resolvable.isTrue(c->context()); });
}

} // namespace Vorlin

#endif
