/*
 * Converts a resolved value for a script, replacing strings with wrapper objects.
 */
#include "scriptablevalue_p.h"

#include "scriptablesafestring_p.h"
#include "scriptcallscope_p.h"
#include "valuehelpers.h"

#include <QtQml/QJSEngine>

namespace Vorlin
{

QVariant toScriptResolvedValue(const QVariant &value, QJSEngine *engine)
{
    if (!engine || !isSafeString(value))
        return value;
    auto *wrapper = new ScriptableSafeString;
    wrapper->setContent(getSafeString(value));
    // Called for its effect on ownership: it ties the wrapper's lifetime to the current call, and
    // the returned script value is not needed.
    ScriptCallScope::wrap(engine, wrapper);
    return QVariant::fromValue<QObject *>(wrapper);
}

} // namespace Vorlin
