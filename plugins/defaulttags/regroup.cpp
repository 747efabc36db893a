/*
 * Groups neighbouring elements of a list by a key and stores the groups in the context under the
 * target name; nothing is written to the output. The factory compiles the key as a lookup on the
 * target name, so rendering must bind each element to that name before it resolves the key.
 */
#include "regroup.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "sequences.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

Node *RegroupNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QStringList parts = smartSplit(tagContent);
    // The size is tested first, as at() needs a valid index.
    if (parts.size() != 6 || parts.at(2) != QLatin1String("by")
        || parts.at(4) != QLatin1String("as")) {
        throw tagError(QStringLiteral("regroup"),
                       QStringLiteral("should look like 'regroup list by key as name': %1").arg(tagContent));
    }
    const QString target = parts.at(5);
    // The key is resolved with each element bound to the target name.
    const QString tag = QStringLiteral("regroup");
    // "regroup people by city as groups" compiles the key "groups.city".
    return new RegroupNode(compileArgument(tag, parts.at(1), p),
                           compileArgument(tag, target + QLatin1Char('.') + parts.at(3), p),
                           target);
}

RegroupNode::RegroupNode(const FilterExpression &list, const FilterExpression &key,
                         const QString &target, QObject *parent)
    : Node(parent)
    , m_list(list)
    , m_key(key)
    , m_target(target)
{
}

void RegroupNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(stream)
    QList<RegroupGroup> groups;
    {
        const ContextScope scope(c);
        // Resolved before the target is bound, so the list may itself have the target's name.
        const QVariantList items = loopItems(m_list.resolve(c));
        for (const QVariant &item : items) {
            c->insert(m_target, item);
            const QVariant key = m_key.resolve(c);
            // Only the last group is compared: keys A, A, B, A give three groups, so unsorted
            // input can repeat a key.
            if (groups.isEmpty() || !equals(groups.last().grouper, key))
                groups.append({key, {}});
            groups.last().list.append(item);
        }
    }
    QVariantList result;
    result.reserve(groups.size());
    for (const RegroupGroup &group : groups)
        result.append(QVariant::fromValue(group));
    // Inserted after the scope has closed, since a binding made inside it would end with it.
    c->insert(m_target, result);
}

void RegroupNode::introspect(Introspector &introspector) const
{
    // The key is looked up in each item, not in the context.
    introspector.readsExpression(m_list);
    introspector.bindsName(m_target);
}

} // namespace Vorlin
