/*
 * Writes its body only when something changed since the node last rendered in the same run of the
 * enclosing loop. What it compares is either the watched values or, when none are given, the
 * rendered body itself. The memory lives in the render context under the node's address, tagged
 * with the loop's run number from ForNode, so the node stays unmodified while rendering.
 */
#include "ifchanged.h"

#include <vorlin/introspection.h>

#include "for.h"
#include "rendertostring.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/rendercontext.h>
#include <vorlin/valuehelpers.h>

#include <memory>

namespace Vorlin
{

namespace
{

// The order counts, and lists of different length are never the same.
bool sameValues(const QVariantList &left, const QVariantList &right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (!equals(left.at(i), right.at(i)))
            return false;
    }
    return true;
}

} // namespace

Node *IfChangedNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("ifchanged");
    auto node = std::make_unique<IfChangedNode>(
        compileArguments(tag, smartSplit(tagContent).mid(1), p));
    const auto [changed, unchanged] = parseTwoBodies(tag, node.get(), QStringLiteral("else"),
                                                     QStringLiteral("endifchanged"), p);
    node->setBodies(changed, unchanged);
    return node.release();
}

IfChangedNode::IfChangedNode(const QList<FilterExpression> &watched, QObject *parent)
    : Node(parent)
    , m_watched(watched)
{
}

void IfChangedNode::setBodies(const NodeList &changed, const NodeList &unchanged)
{
    m_changed = changed;
    m_unchanged = unchanged;
}

// Follows QObject parents to the nearest loop, so it relies on the bodies being parsed with their
// owning node as parent. ForNode finds its ifchanged nodes through the same tree when deciding
// whether to count runs.
const ForNode *IfChangedNode::enclosingLoop() const
{
    for (QObject *ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (const auto *loop = qobject_cast<const ForNode *>(ancestor))
            return loop;
    }
    return nullptr;
}

void IfChangedNode::render(OutputStream *stream, Context *c) const
{
    const ForNode *loop = enclosingLoop();
    const int run = loop ? ForNode::currentRun(loop, c) : 0;
    // State: the loop run it belongs to, then the last values seen.
    const QVariantList state = c->renderContext()->data(this).toList();
    // The size check tells a first rendering, where the list is empty, from run 0, which stands
    // for having no loop. It also guards the at() calls.
    const bool seenInThisRun = state.size() == 2 && state.at(0).toInt() == run;

    QVariantList current;
    QString content;
    if (m_watched.isEmpty()) {
        // The body has to be rendered to be compared, even if its text is then dropped for the
        // else part.
        content = renderToString(m_changed, stream, c);
        current.append(content);
    } else {
        for (const FilterExpression &value : m_watched)
            current.append(value.resolve(c));
    }

    if (seenInThisRun && sameValues(state.at(1).toList(), current)) {
        m_unchanged.render(stream, c);
        return;
    }
    // The values are nested as one element: run 3 with the value "a" gives [3, ["a"]]. This is
    // stored only on a change, as otherwise the state already matches.
    c->renderContext()->data(this) = QVariantList{run, QVariant(current)};
    // The text rendered above is reused, since rendering the body again would repeat its effects,
    // such as advancing a cycle.
    if (m_watched.isEmpty())
        (*stream) << content;
    else
        m_changed.render(stream, c);
}

void IfChangedNode::introspect(Introspector &introspector) const
{
    for (const FilterExpression &watched : m_watched)
        introspector.readsExpression(watched);
    introspector.visitBody(m_changed);
    introspector.visitBody(m_unchanged);
}

} // namespace Vorlin
