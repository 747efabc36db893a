/*
 * Builds the objects that scripts ask for by calling constructor-like functions. Each method makes
 * a C++ wrapper, fills it and returns it as a script value, mostly through ScriptCallScope::wrap,
 * which ties it to the running call. Template code that may throw runs inside relayExceptions,
 * while errors in script constructors are raised with throwError.
 */
#include "scriptablehelperfunctions_p.h"

#include "engine.h"
#include "outputstream.h"
#include "parser.h"
#include "scriptablefilterexpression_p.h"
#include "scriptablenode_p.h"
#include "scriptableparser_p.h"
#include "scriptablesafestring_p.h"
#include "scriptabletemplate_p.h"
#include "scriptablevariable_p.h"
#include "scriptcallscope_p.h"
#include "scriptexceptionrelay_p.h"
#include "valuehelpers.h"

#include <QtQml/QJSEngine>

#include <memory>

namespace Vorlin
{

ScriptableHelperFunctions::ScriptableHelperFunctions(QJSEngine *scriptEngine)
    : m_scriptEngine(scriptEngine)
{
}

QJSValue ScriptableHelperFunctions::markSafeFunction(QJSValue inputValue)
{
    if (auto *safeString = qobject_cast<ScriptableSafeString *>(inputValue.toQObject())) {
        // Changes the object that was passed in, so whoever else holds it sees it as safe from now
        // on.
        safeString->setSafety(true);
        return m_scriptEngine->newQObject(safeString);
    }
    if (inputValue.isString()) {
        auto *safeString = new ScriptableSafeString;
        safeString->setContent(markSafe(SafeString(inputValue.toString(), SafeString::NotSafe)));
        return ScriptCallScope::wrap(m_scriptEngine, safeString);
    }
    return QJSValue(QJSValue::NullValue);
}

QString ScriptableHelperFunctions::escapeHtmlFunction(QJSValue inputValue)
{
    SafeString text;
    if (auto *safeString = qobject_cast<ScriptableSafeString *>(inputValue.toQObject()))
        text = safeString->wrappedString();
    else if (inputValue.isVariant())
        text = getSafeString(inputValue.toVariant());
    else
        text = SafeString(inputValue.toString(), SafeString::NotSafe);
    const QString plain = text;
    // Safe text passes through as it is; other text such as "a<b" becomes "a&lt;b".
    return text.isSafe() ? plain : OutputStream().escape(plain);
}

// Accepts both forms a script may pass; a null or unrelated object gives a null parser.
static Parser *parserOf(QObject *parserObj)
{
    if (auto *scriptableParser = qobject_cast<ScriptableParser *>(parserObj))
        return scriptableParser->parser();
    return qobject_cast<Parser *>(parserObj);
}

QJSValue ScriptableHelperFunctions::ScriptableFilterExpressionConstructor(QString name, QObject *parserObj)
{
    return relayExceptions(this, [&] {
        // Owned here until init has succeeded, so a syntax error that throws does not leak it.
        auto expression = std::make_unique<ScriptableFilterExpression>(m_scriptEngine);
        expression->init(name, parserOf(parserObj));
        return ScriptCallScope::wrap(m_scriptEngine, expression.release());
    });
}

QJSValue ScriptableHelperFunctions::ScriptableNodeConstructor(QJSValue callContext)
{
    const QString className = callContext.property(0).toString();
    const QJSValue nodeConstructor = m_scriptEngine->globalObject().property(className);
    if (!nodeConstructor.isCallable()) {
        m_scriptEngine->throwError(QJSValue::TypeError,
                                   QStringLiteral("Node: '%1' is not a node constructor").arg(className));
        return {};
    }

    QJSValueList arguments;
    const int length = callContext.property(QStringLiteral("length")).toInt();
    // Index 0 is the constructor's name. For ("Foo", a, b) the length is 3, and a and b are passed
    // on.
    for (int i = 1; i < length; ++i)
        arguments.append(callContext.property(i));

    const QJSValue concreteNode = nodeConstructor.callAsConstructor(arguments);
    if (concreteNode.isError()) {
        // Let the constructor's error travel on to the factory's caller.
        m_scriptEngine->throwError(concreteNode);
        return {};
    }

    // The script's until a factory hands it to a template.
    auto *node = new ScriptableNode;
    // ScriptableNode names itself by this in its error messages.
    node->setObjectName(className);
    node->setScriptEngine(m_scriptEngine);
    // The render method is read once, here; replacing it on the script object later does not
    // change what the node calls.
    node->init(concreteNode, concreteNode.property(QStringLiteral("render")));
    return ScriptCallScope::wrap(m_scriptEngine, node);
}

QJSValue ScriptableHelperFunctions::ScriptableVariableConstructor(QString name)
{
    return relayExceptions(this, [&] {
        auto variable = std::make_unique<ScriptableVariable>(m_scriptEngine);
        variable->setContent(name);
        return ScriptCallScope::wrap(m_scriptEngine, variable.release());
    });
}

QJSValue ScriptableHelperFunctions::ScriptableTemplateConstructor(QString content, QString name, QObject *parent)
{
    // Set by ScriptableNodeFactory::attachEngine under the same property name, which must match.
    auto *engine = m_scriptEngine->property("templateEngine").value<Engine *>();
    if (!engine)
        return {};
    const Template t = relayExceptions(this, [&] { return engine->newTemplate(content, name); });
    if (!t)
        return {};
    auto *wrapper = new ScriptableTemplate(t, parent);
    // With a parent the wrapper belongs to that parent; without one it is left to the call scope.
    return parent ? m_scriptEngine->newQObject(wrapper) : ScriptCallScope::wrap(m_scriptEngine, wrapper);
}

} // namespace Vorlin
