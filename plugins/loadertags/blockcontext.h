#ifndef VORLIN_LOADERTAGS_BLOCKCONTEXT_H
#define VORLIN_LOADERTAGS_BLOCKCONTEXT_H

#include <vorlin/node.h>

#include <QtCore/QHash>
#include <QtCore/QList>

namespace Vorlin
{

class BlockNode;
class Context;
class TemplateImpl;

/// The blocks of one inheritance chain while it renders. For every block
/// name it keeps the versions of the templates of the chain, the root
/// template's at the bottom and the one of the template furthest down the
/// chain on top; a block of the root shows the top one, and its
/// {{ block.super }} the next one down.
class BlockContext
{
public:
    /// The block context of the inheritance rendering in @p c, or null.
    static BlockContext *current(Context *c);
    /// Makes @p blocks current in the innermost scope of @p c; null hides
    /// the one of outer scopes (an include renders on its own).
    static void install(Context *c, BlockContext *blocks);

    /// Adds the blocks of a template further up the chain, below those
    /// already there.
    void addBlocks(const QList<const BlockNode *> &blocks);

    const BlockNode *pop(const QString &name);
    void push(const QString &name, const BlockNode *block);
    const BlockNode *top(const QString &name) const;

    /// Records that @p child renders @p parent; throws when @p parent is
    /// already part of the chain.
    void enter(const TemplateImpl *child, const TemplateImpl *parent);
    void leave();

private:
    QHash<QString, QList<const BlockNode *>> m_blocks;
    QList<const TemplateImpl *> m_chain;
};

/// The block nodes among @p nodes and in their bodies, at any depth.
QList<const BlockNode *> blocksIn(const NodeList &nodes);

} // namespace Vorlin

#endif
