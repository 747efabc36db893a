/*
 * Exposes a compiled template to scripts for rendering and for reading or replacing its nodes.
 * Node lists cross the border as QObject lists: nodeList() builds a new list on each call, so
 * altering that list leaves the template as it was until it is passed to setNodeList().
 */
#include "scriptabletemplate_p.h"

#include "scriptablecontext_p.h"
#include "scriptexceptionrelay_p.h"

#include <QtQml/QJSEngine>

using namespace Vorlin;

ScriptableTemplate::ScriptableTemplate(Template t, QObject *parent)
    : QObject(parent)
    , m_template(std::move(t))
{
}

QString ScriptableTemplate::render(ScriptableContext *c) const
{
    if (!m_template || !c || !c->context())
        return {};
    // An Exception from rendering becomes a script error when a script made the call, and the
    // result is then an empty string.
    return relayExceptions(this, [&] { return m_template->render(c->context()); });
}

QList<QObject *> ScriptableTemplate::nodeList() const
{
    QList<QObject *> result;
    if (!m_template)
        return result;
    const NodeList nodes = m_template->nodeList();
    for (Node *node : nodes) {
        // The template owns its nodes; the script must never collect them.
        QJSEngine::setObjectOwnership(node, QJSEngine::CppOwnership);
        result.append(node);
    }
    return result;
}

void ScriptableTemplate::setNodeList(const QList<QObject *> &list)
{
    if (!m_template)
        return;
    NodeList nodes;
    for (QObject *object : list) {
        // The cast also drops null entries: a node, a null and another node leave two nodes.
        if (auto *node = qobject_cast<Node *>(object))
            nodes.append(node);
    }
    m_template->setNodeList(nodes);
}
