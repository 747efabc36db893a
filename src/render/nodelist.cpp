#include "node.h"

#include "exception.h"
#include "outputtarget_p.h"
#include "renderbudget_p.h"
#include "stackdepth_p.h"

#include <algorithm>

namespace Vorlin
{

namespace
{

bool isText(Node *node)
{
    return qobject_cast<TextNode *>(node) != nullptr;
}

// Templates are a layer above; their class name is enough to find one.
QString templateNameOf(const QObject *node)
{
    for (const QObject *ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        if (ancestor->inherits("Vorlin::TemplateImpl"))
            return ancestor->objectName();
    }
    return {};
}

void locateRenderError(Exception &e, const Node *node)
{
    const QString name = templateNameOf(node);
    e.setPosition({name, node->sourceLine(), node->sourceColumn()});
    // Its message is written to be completed with the place it was found.
    if (e.code() == ErrUndefinedVariable || e.code() == ErrRenderLimit)
        e = Exception(e.code(), QStringLiteral("%1, line %2, %3").arg(e.message()).arg(node->sourceLine()).arg(name),
                      e.position());
}

} // namespace

NodeList::NodeList()
    : m_containsNonText(false)
{
}

NodeList::NodeList(const NodeList &list) = default;

NodeList &NodeList::operator=(const NodeList &list) = default;

NodeList::NodeList(const QList<Node *> &list)
    : QList<Node *>(list)
    , m_containsNonText(!std::all_of(list.cbegin(), list.cend(), isText))
{
}

NodeList::~NodeList() = default;

void NodeList::append(Node *node)
{
    if (!isText(node))
        m_containsNonText = true;
    QList<Node *>::append(node);
}

void NodeList::append(const QList<Node *> &nodeList)
{
    if (!std::all_of(nodeList.cbegin(), nodeList.cend(), isText))
        m_containsNonText = true;
    QList<Node *>::append(nodeList);
}

bool NodeList::containsNonText() const
{
    return m_containsNonText;
}

void NodeList::render(OutputStream *stream, Context *c) const
{
    const RenderBudget *budget = RenderBudget::current();
    // A render has the stack of its thread at hand in the target of its
    // stream; streams a render did not set up have it looked up.
    const OutputTarget *target = OutputTarget::installedIn(*stream);
    // A node may add to the list while it renders, so the size is read again.
    for (qsizetype i = 0; i < size(); ++i) {
        Node *node = at(i);
        try {
            // Every nesting of tags and templates passes through here; the
            // nodes of one list all render at the same depth.
            if (i == 0 && target)
                target->stack.ensureLeft();
            else if (i == 0)
                ensureStackLeft();
            if (budget)
                budget->checkTime();
            node->render(stream, c);
        } catch (Exception &e) {
            // The innermost node that knows its place gives it.
            if (!e.position().isValid() && node->sourceLine() >= 0)
                locateRenderError(e, node);
            throw;
        }
    }
}

} // namespace Vorlin
