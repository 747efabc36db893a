#include "loopcounterreaders.h"

#include "autoescape.h"
#include "comment.h"
#include "cycle.h"
#include "filtertag.h"
#include "firstof.h"
#include "if.h"
#include "ifchanged.h"
#include "load.h"
#include "loopcounters.h"
#include "lorem.h"
#include "now.h"
#include "regroup.h"
#include "resetcycle.h"
#include "spaceless.h"
#include "templatetag.h"
#include "widthratio.h"
#include "with.h"

#include <vorlin/introspection.h>

#include <algorithm>
#include <array>
#include <typeinfo>

namespace Vorlin
{

namespace
{

// Nodes that read the context only through the expressions they report and
// bind names only in their own scope or the current one. Anything else (a
// nested loop, include, block, extends, custom and script tags) may read the
// counters where no expression shows it. The exact class counts, not the tag
// name: a library can give a standard name to a tag of its own.
bool isTransparent(const Node *node)
{
    static const std::array<const std::type_info *, 17> kinds = {
        &typeid(TextNode), &typeid(VariableNode), &typeid(AutoescapeNode), &typeid(EmptyNode),
        &typeid(LoadNode), &typeid(FilterNode), &typeid(FirstOfNode), &typeid(IfNode),
        &typeid(IfChangedNode), &typeid(LiteralTextNode), &typeid(LoremNode), &typeid(NowNode),
        &typeid(RegroupNode), &typeid(ResetCycleNode), &typeid(SpacelessNode), &typeid(WidthRatioNode),
        &typeid(WithNode)};
    const std::type_info &kind = typeid(*node);
    if (std::any_of(kinds.cbegin(), kinds.cend(), [&](const std::type_info *k) { return *k == kind; }))
        return true;
    // A named cycle sets the scope that already holds its name: named
    // forloop, it would set an enclosing loop's value in place of this one's.
    if (kind == typeid(CycleNode))
        return static_cast<const CycleNode *>(node)->name() != loopCountersName();
    return false;
}

// What a read of a path from the counters does with them: reads one of
// their entries, or the value itself, which a tag or filter may keep.
LoopCountersUse useOf(const QStringList &path)
{
    return path.size() > 1 && isLoopCounterEntry(path.at(1)) ? LoopCountersUse::Entries : LoopCountersUse::Value;
}

} // namespace

LoopCountersUse loopCountersUse(const NodeList &body)
{
    for (const Node *node : body) {
        if (!isTransparent(node))
            return LoopCountersUse::Value;
        // The nodes of a tag's bodies are its children; most nodes have none.
        if (node->children().isEmpty())
            continue;
        const QList<Node *> nested = node->findChildren<Node *>();
        if (!std::all_of(nested.cbegin(), nested.cend(), isTransparent))
            return LoopCountersUse::Value;
    }
    const QList<QStringList> reads = Introspector::pathsFrom(body, loopCountersName());
    LoopCountersUse use = LoopCountersUse::None;
    for (const QStringList &path : reads)
        use = std::max(use, useOf(path));
    return use;
}

} // namespace Vorlin
