#include "scriptablevalue_p.h"

#include "scriptablesafestring_p.h"
#include "valuehelpers.h"

#include <QtQml/QJSEngine>

namespace Vorlin
{

QVariant toScriptResolvedValue(const QVariant &value, QJSEngine *engine)
{
    if (!engine || !isSafeString(value))
        return value;
    auto *wrapper = new ScriptableSafeString(engine);
    wrapper->setContent(getSafeString(value));
    engine->newQObject(wrapper);
    return QVariant::fromValue<QObject *>(wrapper);
}

} // namespace Vorlin
