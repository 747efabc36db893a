#ifndef VORLIN_NODE_H
#define VORLIN_NODE_H

#include "vorlin_export.h"
#include "filterexpression.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace Vorlin
{

class Context;
class Engine;
class Introspector;
class OutputStream;
class Parser;
class TemplateImpl;

class NodePrivate;
class AbstractNodeFactoryPrivate;

/// Base of every node of a compiled template.
class VORLIN_EXPORT Node : public QObject
{
    Q_OBJECT
public:
    explicit Node(QObject *parent = nullptr);
    ~Node() override;

    virtual void render(OutputStream *stream, Context *c) const = 0;

    /// A node that must come before every non-text node of its list.
    virtual bool mustLead();

    /// The line and column of the node's tag, counted from 0; -1 for a node
    /// the parser did not make. Render errors without a position get this one.
    int sourceLine() const;
    /// See sourceLine().
    int sourceColumn() const;
    /// Set by the parser for the node it made from a token.
    void setSourcePosition(int line, int column);

    /// The name of the block tag the node was made from; empty for text,
    /// variables and nodes the parser did not make.
    QString tagName() const;
    /// Set by the parser for the node a tag's factory made.
    void setTagName(const QString &name);

    /// Tells @p introspector what the node reads, binds and contains. The
    /// default says nothing, and the node is reported as opaque.
    virtual void introspect(Introspector &introspector) const;

protected:
    /// Writes a value the way a variable tag writes it, escaping as the
    /// context says.
    void streamValueInContext(OutputStream *stream, const QVariant &input, Context *c) const;

    /// The template this node belongs to, or null.
    TemplateImpl *containerTemplate() const;

private:
    Q_DECLARE_PRIVATE(Node)
    NodePrivate *const d_ptr;
};

/// An ordered, non-owning list of nodes that knows whether it holds
/// anything but text.
class VORLIN_EXPORT NodeList : public QList<Vorlin::Node *>
{
public:
    NodeList();
    NodeList(const NodeList &list);
    NodeList &operator=(const NodeList &list);
    NodeList(const QList<Vorlin::Node *> &list);
    ~NodeList();

    void append(Vorlin::Node *node);
    void append(const QList<Vorlin::Node *> &nodeList);

    bool containsNonText() const;

    void render(OutputStream *stream, Context *c) const;

private:
    bool m_containsNonText;
};

/// Literal template text.
class VORLIN_EXPORT TextNode : public Node
{
    Q_OBJECT
public:
    explicit TextNode(const QString &content, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    /// Text reads nothing.
    void introspect(Introspector &introspector) const override;

private:
    const QString m_content;
};

/// The value of a filter expression, as written by {{ ... }}.
class VORLIN_EXPORT VariableNode : public Node
{
    Q_OBJECT
public:
    explicit VariableNode(const FilterExpression &fe, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    /// Reads its expression.
    void introspect(Introspector &introspector) const override;

private:
    const FilterExpression m_filterExpression;
};

/// Turns one block tag into a node; tag libraries implement it.
class VORLIN_EXPORT AbstractNodeFactory : public QObject
{
    Q_OBJECT
public:
    explicit AbstractNodeFactory(QObject *parent = nullptr);
    ~AbstractNodeFactory() override;

    /// @p tagContent is the whole tag (name and arguments), trimmed.
    virtual Node *createNode(const QString &tagContent, Parser *p) = 0;

    /// Called with the template's engine before the factory is used.
    virtual void attachEngine(Engine *engine);

    /// Splits a tag's arguments at whitespace, keeping quoted parts whole.
    Q_INVOKABLE QStringList smartSplit(const QString &str) const;

protected:
    QList<FilterExpression> getFilterExpressionList(const QStringList &list, Parser *p) const;

private:
    Q_DECLARE_PRIVATE(AbstractNodeFactory)
    AbstractNodeFactoryPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
