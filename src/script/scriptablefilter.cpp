/*
 * Runs a script function as a template filter. apply converts the input and the argument to script
 * values, calls the function and converts its result back, turning a thrown script error into an
 * Exception. isSafe and argumentRule read their answers from properties of the same function
 * object at each call.
 */
#include "scriptablefilter_p.h"

#include "exception.h"
#include "scriptablesafestring_p.h"
#include "scriptcallscope_p.h"
#include "scriptexceptionrelay_p.h"
#include "valuehelpers.h"

using namespace Vorlin;

ScriptableFilter::ScriptableFilter(const QJSValue &filterObject, QJSEngine *engine)
    : m_filterObject(filterObject)
    , m_scriptEngine(engine)
{
}

ScriptableFilter::~ScriptableFilter() = default;

void ScriptableFilter::setScriptFile(const QString &fileName)
{
    m_scriptFile = fileName;
}

static QJSValue newSafeStringValue(QJSEngine *engine, const SafeString &content)
{
    auto *wrapper = new ScriptableSafeString;
    wrapper->setContent(content);
    return ScriptCallScope::wrap(engine, wrapper);
}

static bool convertsToQObject(const QVariant &value)
{
    return QMetaType::canConvert(value.metaType(), QMetaType::fromType<QObject *>());
}

// The application's objects stay the application's: a parentless object
// would otherwise be the script engine's to collect and delete.
static QJSValue applicationObjectValue(QJSEngine *engine, QObject *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return engine->newQObject(object);
}

QJSValue ScriptableFilter::toScriptInput(const QVariant &input) const
{
    // Only the outermost list is walked, so that objects directly in it get their ownership set; a
    // nested list goes through the engine's own conversion.
    if (input.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList list = input.toList();
        QJSValue array = m_scriptEngine->newArray(list.size());
        for (int i = 0; i < list.size(); ++i) {
            const QVariant &entry = list.at(i);
            array.setProperty(i, convertsToQObject(entry) ? applicationObjectValue(m_scriptEngine, entry.value<QObject *>()) : m_scriptEngine->toScriptValue(entry));
        }
        return array;
    }
    if (isSafeString(input))
        return newSafeStringValue(m_scriptEngine, getSafeString(input));
    if (convertsToQObject(input))
        return applicationObjectValue(m_scriptEngine, input.value<QObject *>());
    return m_scriptEngine->toScriptValue(input);
}

// Unlike the input, an argument is wrapped only if its type is exactly SafeString.
QJSValue ScriptableFilter::toScriptArgument(const QVariant &argument) const
{
    if (argument.metaType() == QMetaType::fromType<SafeString>())
        return newSafeStringValue(m_scriptEngine, argument.value<SafeString>());
    return m_scriptEngine->toScriptValue(argument);
}

QVariant ScriptableFilter::fromScriptResult(const QJSValue &result) const
{
    if (result.isString())
        return QVariant::fromValue(getSafeString(result.toString()));
    // A safe-string object is the only object accepted as a result, and its safety travels back
    // with the text.
    if (result.isQObject()) {
        if (auto *safeString = qobject_cast<ScriptableSafeString *>(result.toQObject()))
            return QVariant::fromValue(safeString->wrappedString());
        return {};
    }
    if (result.isVariant())
        return result.toVariant();
    if (result.isArray())
        return m_scriptEngine->fromScriptValue<QVariantList>(result);
    // Numbers and booleans end here too: a filter that returns 3 gives an invalid value, one that
    // returns "3" gives text.
    return {};
}

QVariant ScriptableFilter::apply(const QVariant &input, const QVariant &argument, bool autoEscape) const
{
    Q_UNUSED(autoEscape)
    if (!m_scriptEngine)
        return {};
    // A registration that names no function filters to nothing.
    if (!m_filterObject.isCallable())
        return {};
    // Opened before the arguments are built, since safe strings among them are wrapped through
    // ScriptCallScope. It stays open until fromScriptResult has taken the value out of the
    // script's result.
    const ScriptCallScope scope;
    const ScriptOutcome outcome = ScriptExceptionRelay::callCatching(
        m_scriptEngine, m_filterObject, QJSValue(), {toScriptInput(input), toScriptArgument(argument)});
    if (outcome.threw)
        throw Exception(ErrSyntax, QStringLiteral("Script filter '%1': %2").arg(m_filterObject.property(QStringLiteral("filterName")).toString(), scriptErrorMessage(outcome.value, m_scriptFile)));
    return fromScriptResult(outcome.value);
}

bool ScriptableFilter::isSafe() const
{
    const QJSValue safe = m_filterObject.property(QStringLiteral("isSafe"));
    // Only the boolean true counts. A missing property is undefined and a 1 is a number, so both
    // leave the filter not safe.
    return safe.isBool() && safe.toBool();
}

Filter::ArgumentRule ScriptableFilter::argumentRule() const
{
    // A missing property reads as "undefined", which matches neither word and so ends as Optional.
    // The comparison is case-sensitive.
    const QString rule = m_filterObject.property(QStringLiteral("argument")).toString();
    if (rule == QLatin1String("required"))
        return ArgumentRule::Required;
    if (rule == QLatin1String("none"))
        return ArgumentRule::None;
    return ArgumentRule::Optional;
}
