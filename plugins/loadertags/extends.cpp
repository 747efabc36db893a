/*
 * Compiles the extends tag and renders a template through its parent. createNode() parses what
 * follows the tag as the node's body and loads a parent given as a plain quoted name at once;
 * other names wait for render(). Rendering adds this template's blocks to the block context of the
 * chain and then renders the parent's nodes, whose own extends node, if there is one, repeats the
 * step one template further up. CompileGuard stops loops while parents load, ChainStep while they
 * render.
 */
#include "extends.h"

#include <vorlin/introspection.h>

#include "blockcontext.h"
#include "contextscope.h"
#include "tagcompile.h"
#include "templateloading.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

#include <memory>
#include <optional>

namespace Vorlin
{

namespace
{

// Engine and name together identify a template here, because two engines may use one name for
// different templates.
struct Compiling {
    const Engine *engine;
    QString name;
};

// The templates of this thread whose parents are being loaded, outermost
// first. A quoted parent is compiled while its child compiles, so a loop of
// extends would otherwise recurse without end.
thread_local QList<Compiling> compiling;

// Held while a child template loads its parent at compile time.
class CompileGuard
{
public:
    CompileGuard(const TemplateImpl *child, const QString &parentName)
    {
        const Compiling entry{child ? child->engine() : nullptr, templateName(child)};
        QStringList chain;
        // The chain starts at the waiting template that parentName repeats and takes in those
        // after it: with a waiting and b extending a, the error shows a -> b -> a. A template that
        // names itself is caught by the second test below.
        for (const Compiling &outer : std::as_const(compiling)) {
            if (!chain.isEmpty() || (outer.engine == entry.engine && outer.name == parentName))
                chain.append(outer.name);
        }
        if (!chain.isEmpty() || entry.name == parentName)
            throw inheritanceCycle(chain + QStringList{entry.name, parentName});
        // Parents with ever new names never repeat, so the depth is limited as well.
        if (compiling.size() >= NestingGuard::maxDepth) {
            QStringList names;
            for (const Compiling &outer : std::as_const(compiling))
                names.append(outer.name);
            throw nestedTooDeep(names + QStringList{entry.name, parentName});
        }
        // Appended last: the destructor does not run for a constructor that throws, so the list
        // must stay unchanged until nothing can throw on purpose.
        compiling.append(entry);
    }
    ~CompileGuard() { compiling.removeLast(); }
    CompileGuard(const CompileGuard &) = delete;
    CompileGuard &operator=(const CompileGuard &) = delete;
};

// A template whose first tag is an extends is not the root of its chain.
bool extendsAnother(const NodeList &nodes)
{
    for (const Node *node : nodes) {
        if (!qobject_cast<const TextNode *>(node))
            return qobject_cast<const ExtendsNode *>(node);
    }
    return false;
}

// Sets a block context up for the chain unless one is rendering already,
// which is the case when this template is itself a parent.
class ChainStep
{
public:
    ChainStep(Context *c, const TemplateImpl *child, const TemplateImpl *parent)
        : m_scope(c)
        , m_blocks(BlockContext::current(c))
    {
        if (!m_blocks) {
            m_blocks = &m_own.emplace();
            BlockContext::install(c, m_blocks);
        }
        m_blocks->enter(child, parent);
    }
    ~ChainStep() { m_blocks->leave(); }
    ChainStep(const ChainStep &) = delete;
    ChainStep &operator=(const ChainStep &) = delete;

    BlockContext *blocks() const { return m_blocks; }

private:
    // Declared before m_scope and so destroyed after it: the context variable is gone before the
    // object it points to.
    std::optional<BlockContext> m_own;
    const ContextScope m_scope;
    BlockContext *m_blocks;
};

} // namespace

Node *ExtendsNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("extends");
    const QStringList parts = smartSplit(tagContent);
    if (parts.size() != 2)
        throw tagError(tag, QStringLiteral("takes one argument, the parent template"));
    const auto *child = qobject_cast<const TemplateImpl *>(p->parent());
    const QString argument = resolveRelativeName(parts.at(1), templateName(child));
    const FilterExpression parentName = compileArgument(tag, argument, p);
    auto node = std::make_unique<ExtendsNode>(parentName, argument);
    node->setBody(p->parse(node.get()));
    if (!node->findChildren<ExtendsNode *>().isEmpty())
        throw tagError(tag, QStringLiteral("may appear only once in a template"));

    const Variable name = parentName.variable();
    // A quoted name with filters is not settled by its literal, so it is resolved in render() like
    // a variable.
    if (name.isConstant() && parentName.filters().isEmpty()) {
        const QVariant literal = name.literal();
        if (!isSafeString(literal)) {
            throw tagError(tag, QStringLiteral("needs a template name, got %1").arg(argument));
        }
        // Stays in place while the load compiles the parent, which may come to an extends of its
        // own.
        const CompileGuard guard(child, getSafeString(literal));
        node->setParentTemplate(loadTemplate(child, getSafeString(literal)));
    }
    return node.release();
}

ExtendsNode::ExtendsNode(const FilterExpression &parentName, const QString &argument,
                         QObject *parent)
    : Node(parent)
    , m_parentName(parentName)
    , m_argument(argument)
{
}

void ExtendsNode::setParentTemplate(const Template &parentTemplate)
{
    m_parentTemplate = parentTemplate;
}

void ExtendsNode::setBody(const NodeList &body)
{
    // Collected here so that render() need not search the body each time.
    m_blocks = blocksIn(body);
    m_body = body;
}

bool ExtendsNode::mustLead()
{
    return true;
}

Template ExtendsNode::parentTemplate(Context *c) const
{
    if (m_parentTemplate)
        return m_parentTemplate;
    const TemplateImpl *self = containerTemplate();
    return templateFromValue(self, m_parentName.resolve(c), QStringLiteral("extends"), m_argument,
                             QStringLiteral("extended by %1").arg(templateName(self)));
}

void ExtendsNode::render(OutputStream *stream, Context *c) const
{
    const TemplateImpl *self = containerTemplate();
    const Template parent = parentTemplate(c);
    const NestingGuard nesting(self, parent.data());
    const ChainStep step(c, self, parent.data());

    step.blocks()->addBlocks(m_blocks);
    const NodeList parentNodes = parent->nodeList();
    // A parent that extends another adds its blocks itself when its extends node renders; adding
    // them here too would list them twice. For a extending b extending the root c, the versions of
    // a block end up as [c, b, a].
    if (!extendsAnother(parentNodes))
        step.blocks()->addBlocks(blocksIn(parentNodes));
    parentNodes.render(stream, c);
}

void ExtendsNode::introspect(Introspector &introspector) const
{
    introspector.extendsTemplate(m_parentName);
    introspector.visitBody(m_body);
}

} // namespace Vorlin
