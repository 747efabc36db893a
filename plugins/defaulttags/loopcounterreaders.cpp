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
    static const std::array<const std::type_info *, 18> kinds = {
        &typeid(TextNode), &typeid(VariableNode), &typeid(AutoescapeNode), &typeid(EmptyNode),
        &typeid(LoadNode), &typeid(FilterNode), &typeid(FirstOfNode), &typeid(IfNode),
        &typeid(IfChangedNode), &typeid(LiteralTextNode), &typeid(LoremNode), &typeid(NowNode),
        &typeid(RegroupNode), &typeid(ResetCycleNode), &typeid(SpacelessNode), &typeid(WidthRatioNode),
        &typeid(WithNode), &typeid(CycleNode)};
    const std::type_info &kind = typeid(*node);
    if (!std::any_of(kinds.cbegin(), kinds.cend(), [&](const std::type_info *k) { return *k == kind; }))
        return false;
    // A named cycle sets the scope that already holds its name: named
    // forloop, it would set an enclosing loop's value in place of this one's.
    const auto *cycle = qobject_cast<const CycleNode *>(node);
    return !cycle || cycle->name() != loopCountersName();
}

// What a read of a variable does with the counters: reads one of their
// entries, reads the value itself (which a tag or filter may keep), or
// nothing.
LoopCountersUse useOf(const TemplateUse &read)
{
    const QString name = loopCountersName();
    if (!read.name.startsWith(name))
        return LoopCountersUse::None;
    const QStringView rest = QStringView(read.name).mid(name.size());
    if (rest.isEmpty())
        return LoopCountersUse::Value;
    if (rest.front() != u'.')
        return LoopCountersUse::None;
    return isLoopCounterEntry(rest.mid(1).split(u'.').front()) ? LoopCountersUse::Entries : LoopCountersUse::Value;
}

} // namespace

LoopCountersUse loopCountersUse(const NodeList &body)
{
    for (const Node *node : body) {
        // The nodes of a tag's bodies are its children.
        const QList<Node *> nested = node->findChildren<Node *>();
        if (!isTransparent(node) || !std::all_of(nested.cbegin(), nested.cend(), isTransparent))
            return LoopCountersUse::Value;
    }
    const QList<TemplateUse> reads = Introspector::inspect(body, QString()).variables;
    LoopCountersUse use = LoopCountersUse::None;
    for (const TemplateUse &read : reads)
        use = std::max(use, useOf(read));
    return use;
}

} // namespace Vorlin
