#include "scriptablenode_p.h"

#include "engine.h"
#include "exception.h"
#include "outputstream.h"
#include "parser.h"
#include "scriptablecontext_p.h"
#include "scriptableparser_p.h"
#include "scriptcallscope_p.h"
#include "scriptexceptionrelay_p.h"

#include <QtCore/QScopeGuard>

using namespace Vorlin;

ScriptableNode::ScriptableNode(QObject *parent)
    : Node(parent)
{
}

void ScriptableNode::setScriptEngine(QJSEngine *engine)
{
    m_scriptEngine = engine;
}

void ScriptableNode::init(const QJSValue &concreteNode, const QJSValue &renderMethod)
{
    m_concreteNode = concreteNode;
    m_renderMethod = renderMethod;
}

void ScriptableNode::setScriptFile(const QString &fileName)
{
    m_scriptFile = fileName;
}

void ScriptableNode::render(OutputStream *stream, Context *c) const
{
    if (!m_scriptEngine)
        return;
    // The wrapper dies with this call, so a script that keeps it cannot
    // reach the context afterwards.
    ScriptableContext contextWrapper(c);
    QJSEngine::setObjectOwnership(&contextWrapper, QJSEngine::CppOwnership);
    const ScriptCallScope scope;
    if (!m_renderMethod.isCallable())
        throw Exception(ErrSyntax,
                        QStringLiteral("Script node '%1' has no render method (%2)").arg(objectName(), m_scriptFile));
    const ScriptOutcome outcome = ScriptExceptionRelay::callCatching(
        m_scriptEngine, m_renderMethod, m_concreteNode, {m_scriptEngine->newQObject(&contextWrapper)});
    if (outcome.threw)
        throw Exception(ErrSyntax, QStringLiteral("Script node '%1': %2").arg(objectName(), scriptErrorMessage(outcome.value, m_scriptFile)));
    if (!outcome.value.isError() && !outcome.value.isUndefined())
        *stream << outcome.value.toString();
}

void ScriptableNode::setNodeList(const QString &name, const QList<QObject *> &objectList)
{
    if (!m_scriptEngine)
        return;
    QJSValue array = m_scriptEngine->newArray(objectList.size());
    for (int i = 0; i < objectList.size(); ++i) {
        QObject *object = objectList.at(i);
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        array.setProperty(i, m_scriptEngine->newQObject(object));
    }
    m_concreteNode.setProperty(name, array);
}

ScriptableNodeFactory::ScriptableNodeFactory(QObject *parent)
    : AbstractNodeFactory(parent)
{
}

void ScriptableNodeFactory::setScriptEngine(QJSEngine *engine)
{
    m_scriptEngine = engine;
}

void ScriptableNodeFactory::setFactory(const QJSValue &factoryFunction)
{
    m_factoryFunction = factoryFunction;
}

void ScriptableNodeFactory::setScriptFile(const QString &fileName)
{
    m_scriptFile = fileName;
}

Node *ScriptableNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    // Reported as a tag that gave no node.
    if (!m_scriptEngine || !m_factoryFunction.isCallable())
        return nullptr;
    ScriptCallScope scope;
    auto *scriptableParser = new ScriptableParser(p, m_scriptEngine);
    // A script may keep the wrapper; past this call it must not reach the parser.
    const auto detach = qScopeGuard([scriptableParser] { scriptableParser->detach(); });
    const QJSValue parserObject = ScriptCallScope::wrap(m_scriptEngine, scriptableParser);
    const ScriptOutcome outcome = ScriptExceptionRelay::callCatching(m_scriptEngine, m_factoryFunction, m_factoryFunction,
                                                                     {QJSValue(tagContent), parserObject});
    const QJSValue &result = outcome.value;
    if (outcome.threw || result.isError())
        throw Exception(ErrSyntax, scriptErrorMessage(result, m_scriptFile));

    QObject *object = result.toQObject();
    if (!object && result.isVariant())
        object = result.toVariant().value<QObject *>();
    auto *node = qobject_cast<Node *>(object);
    // "Node" leaves its nodes with the call, without a parent. One with a
    // parent was handed out before and belongs to a template that will
    // delete it.
    if (!node || node->parent())
        return nullptr;
    node->setParent(p);
    // What the factory made and kept on the node's script object lives as
    // long as the node.
    scope.handOverTo(node);
    if (auto *scriptNode = qobject_cast<ScriptableNode *>(node))
        scriptNode->setScriptFile(m_scriptFile);
    return node;
}

void ScriptableNodeFactory::attachEngine(Engine *engine)
{
    if (m_scriptEngine)
        m_scriptEngine->setProperty("templateEngine", QVariant::fromValue(engine));
}
