/*
 * Tracks one inheritance rendering: a list of block versions for each name, and the templates
 * entered so far. A context variable holds a plain pointer to the installed object, which
 * therefore has to outlive that variable. Callers pair enter() with leave() and add the blocks of
 * the lowest template first.
 */
#include "blockcontext.h"

#include "block.h"
#include "templateloading.h"

#include <vorlin/context.h>
#include <vorlin/template.h>

namespace Vorlin
{

namespace
{

// Variables may not begin with an underscore, so templates cannot reach it.
QString contextKey()
{
    return QStringLiteral("__blockcontext");
}

} // namespace

BlockContext *BlockContext::current(Context *c)
{
    return c->lookup(contextKey()).value<BlockContext *>();
}

void BlockContext::install(Context *c, BlockContext *blocks)
{
    c->insert(contextKey(), blocks ? QVariant::fromValue(blocks) : QVariant());
}

void BlockContext::addBlocks(const QList<const BlockNode *> &blocks)
{
    // Prepending keeps the versions in order: a child's title added first and the root's after it
    // give [root, child], so takeLast() and last() yield the child's.
    for (const BlockNode *block : blocks)
        m_blocks[block->name()].prepend(block);
}

const BlockNode *BlockContext::pop(const QString &name)
{
    const auto it = m_blocks.find(name);
    if (it == m_blocks.end() || it->isEmpty())
        return nullptr;
    return it->takeLast();
}

void BlockContext::push(const QString &name, const BlockNode *block)
{
    m_blocks[name].append(block);
}

const BlockNode *BlockContext::top(const QString &name) const
{
    const QList<const BlockNode *> versions = m_blocks.value(name);
    return versions.isEmpty() ? nullptr : versions.last();
}

void BlockContext::enter(const TemplateImpl *child, const TemplateImpl *parent)
{
    // Worked on as a copy, so that a throw leaves m_chain as it was. With [a, b] and parent a, the
    // error names a -> b -> a.
    QList<const TemplateImpl *> chain
        = m_chain.isEmpty() ? QList<const TemplateImpl *>{child} : m_chain;
    const qsizetype repeated = chain.indexOf(parent);
    chain.append(parent);
    if (repeated >= 0) {
        QStringList names;
        for (const TemplateImpl *t : chain.mid(repeated))
            names.append(templateName(t));
        throw inheritanceCycle(names);
    }
    m_chain = chain;
}

void BlockContext::leave()
{
    m_chain.removeLast();
}

QList<const BlockNode *> blocksIn(const NodeList &nodes)
{
    QList<const BlockNode *> blocks;
    for (const Node *node : nodes) {
        if (const auto *block = qobject_cast<const BlockNode *>(node))
            blocks.append(block);
        // findChildren() leaves out the node it is called on, hence the separate test above.
        for (const BlockNode *nested : node->findChildren<BlockNode *>())
            blocks.append(nested);
    }
    return blocks;
}

} // namespace Vorlin
