/*
 * Compiles block tags and renders the version of a block that the block context holds for its
 * name. Rendering takes that version off the context for as long as its body runs, and {{
 * block.super }} renders the same slot again to reach the next version. Each level puts its
 * version back when it ends, so the context is left as it was found.
 */
#include "block.h"

#include <vorlin/introspection.h>

#include "blockcontext.h"
#include "contextscope.h"
#include "rendertostring.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QPointer>

#include <memory>

namespace Vorlin
{

namespace
{

// Takes the version of a block to show off the block context and puts it
// back afterwards, so that {{ block.super }} inside it finds the next one.
class TakenBlock
{
public:
    // The block is null without a block context and also when pop() yields nothing; the destructor
    // then pushes nothing back.
    TakenBlock(BlockContext *blocks, const QString &name)
        : m_blocks(blocks)
        , m_name(name)
        , m_block(blocks ? blocks->pop(name) : nullptr)
    {
    }
    ~TakenBlock()
    {
        if (m_block)
            m_blocks->push(m_name, m_block);
    }
    // A copy would push the same version back a second time.
    TakenBlock(const TakenBlock &) = delete;
    TakenBlock &operator=(const TakenBlock &) = delete;

    const BlockNode *block() const { return m_block; }

private:
    BlockContext *const m_blocks;
    const QString m_name;
    const BlockNode *const m_block;
};

} // namespace

Node *BlockNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("block");
    const QStringList parts = smartSplit(tagContent);
    if (parts.size() != 2)
        throw tagError(tag, QStringLiteral("takes one argument, the block's name"));
    const QString name = parts.at(1);
    if (m_names.contains(name))
        throw tagError(tag, QStringLiteral("the name '%1' appears more than once").arg(name));
    // The name is recorded before the body is parsed, so a block nested in one of the same name is
    // rejected too.
    m_names.insert(name);

    // The smart pointer frees the node if parsing the body or checking the end tag throws;
    // release() hands it over only at the end.
    auto node = std::make_unique<BlockNode>(name);
    node->setBody(parseBody(tag, node.get(), {QStringLiteral("endblock")}, p));
    const Token end = p->takeNextToken();
    const QStringList endParts = smartSplit(end.content);
    if (endParts.size() > 2 || (endParts.size() == 2 && endParts.at(1) != name)) {
        p->invalidBlockTag(end, QStringLiteral("endblock"),
                           {QStringLiteral("endblock"), QStringLiteral("endblock ") + name});
    }
    return node.release();
}

BlockNode::BlockNode(const QString &name, QObject *parent)
    : Node(parent)
    , m_name(name)
{
}

QString BlockNode::name() const
{
    return m_name;
}

void BlockNode::setBody(const NodeList &body)
{
    m_body = body;
}

void BlockNode::render(OutputStream *stream, Context *c) const
{
    BlockContext *blocks = BlockContext::current(c);
    const TakenBlock taken(blocks, m_name);
    // With no version on the block context, the node shows its own body.
    const BlockNode *shown = taken.block() ? taken.block() : this;

    // The order of these locals matters, as they are destroyed in reverse: the scope closes first,
    // then the variable goes, and the taken version is put back last.
    BlockVariable variable(this, blocks, stream, c);
    const ContextScope scope(c);
    c->insert(QStringLiteral("block"), QVariant::fromValue(QPointer<QObject>(&variable)));
    shown->m_body.render(stream, c);
}

BlockVariable::BlockVariable(const BlockNode *slot, BlockContext *blocks, OutputStream *stream,
                             Context *c)
    : m_slot(slot)
    , m_blocks(blocks)
    , m_stream(stream)
    , m_context(c)
{
}

SafeString BlockVariable::super() const
{
    // The version now being shown is already off the context, so this looks at the next one.
    // Without the test, render() would fall back to the slot's own body where nothing is left to
    // show. With versions A and B, super in A renders B, and super in B is empty.
    if (!m_blocks || !m_blocks->top(m_slot->name()))
        return {};
    // Rendering the slot again takes the next version off the block context.
    return markSafe(renderToString(m_stream, [this](OutputStream *target) {
        m_slot->render(target, m_context);
    }));
}

void BlockNode::introspect(Introspector &introspector) const
{
    introspector.definesBlock(m_name, m_body);
}

} // namespace Vorlin
