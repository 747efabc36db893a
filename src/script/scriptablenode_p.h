#ifndef SCRIPTABLENODE_H
#define SCRIPTABLENODE_H

#include "node.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

/// A node whose rendering is the render method of a script object.
class ScriptableNode : public Vorlin::Node
{
    Q_OBJECT
public:
    explicit ScriptableNode(QObject *parent = nullptr);

    void setScriptEngine(QJSEngine *engine);
    void init(const QJSValue &concreteNode, const QJSValue &renderMethod);
    /// Where the node's tag was defined, for its error messages.
    void setScriptFile(const QString &fileName);

    /// Writes the render method's result unescaped; one that returns
    /// undefined writes nothing, one that throws fails the rendering.
    void render(Vorlin::OutputStream *stream, Vorlin::Context *c) const override;

public Q_SLOTS:
    /// Stores the nodes as an array in the property @p name of the script object.
    void setNodeList(const QString &name, const QList<QObject *> &objectList);

private:
    QPointer<QJSEngine> m_scriptEngine;
    QJSValue m_concreteNode;
    QJSValue m_renderMethod;
    QString m_scriptFile;
};

/// The factory of a script tag: calls the script's factory function.
class ScriptableNodeFactory : public Vorlin::AbstractNodeFactory
{
    Q_OBJECT
public:
    explicit ScriptableNodeFactory(QObject *parent = nullptr);

    void setScriptEngine(QJSEngine *engine);
    void setFactory(const QJSValue &factoryFunction);
    /// Where the tag was defined, for its error messages.
    void setScriptFile(const QString &fileName);

    Vorlin::Node *createNode(const QString &tagContent, Vorlin::Parser *p) override;

    /// Scripts reach the template engine through the script engine, which
    /// all factories of one host share.
    void attachEngine(Vorlin::Engine *engine) override;

private:
    QPointer<QJSEngine> m_scriptEngine;
    QJSValue m_factoryFunction;
    QString m_scriptFile;
};

#endif
