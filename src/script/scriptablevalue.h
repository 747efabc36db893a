#ifndef SCRIPTABLEVALUE_H
#define SCRIPTABLEVALUE_H

#include <QtCore/QVariant>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// A resolved value on its way to a script: strings become safe-string
/// wrappers owned by @p engine, so the script can read their marks; any other
/// value is left to the script engine's own conversion. Without an engine the
/// value is returned unchanged.
QVariant toScriptResolvedValue(const QVariant &value, QJSEngine *engine);

} // namespace Vorlin

#endif
