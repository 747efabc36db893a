#ifndef VORLIN_LOADERTAGS_BLOCK_H
#define VORLIN_LOADERTAGS_BLOCK_H

#include <vorlin/node.h>
#include <vorlin/safestring.h>

#include <QtCore/QSet>

namespace Vorlin
{

class BlockContext;

/// {% block name %} ... {% endblock [name] %}: a part of a template that
/// templates extending it may replace. Inside, {{ block.super }} is the
/// block's content in the template one step up the inheritance chain
/// (empty in the root template). A name may be used once per template.
class BlockNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;

private:
    // The parser gets a factory of its own, so this is one template's names.
    mutable QSet<QString> m_names;
};

class BlockNode : public Node
{
    Q_OBJECT
public:
    explicit BlockNode(const QString &name, QObject *parent = nullptr);

    QString name() const;
    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QString m_name;
    NodeList m_body;
};

/// What {{ block }} is while a block renders. It lives only as long as that
/// rendering; the context sees it through a guarded pointer.
class BlockVariable : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vorlin::SafeString super READ super)
public:
    BlockVariable(const BlockNode *slot, BlockContext *blocks, OutputStream *stream, Context *c);

    SafeString super() const;

private:
    const BlockNode *const m_slot;
    BlockContext *const m_blocks;
    OutputStream *const m_stream;
    Context *const m_context;
};

} // namespace Vorlin

#endif
