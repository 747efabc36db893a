#include "node.h"

#include <algorithm>

namespace Vorlin
{

namespace
{

bool isText(Node *node)
{
    return qobject_cast<TextNode *>(node) != nullptr;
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
    // A node may add to the list while it renders, so the size is read again.
    for (qsizetype i = 0; i < size(); ++i)
        at(i)->render(stream, c);
}

} // namespace Vorlin
