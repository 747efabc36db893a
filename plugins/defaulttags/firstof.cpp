/*
 * Picks the first true value among several expressions and either writes it or stores it under a
 * name. Candidates are resolved in order and the search stops at the first hit, so later ones are
 * not evaluated.
 */
#include "firstof.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

Node *FirstOfNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("firstof");
    QStringList args = smartSplit(tagContent).mid(1);
    // The target comes off the arguments first, so that the check below and the compilation deal
    // with candidates alone.
    const QString target = takeTargetName(args);
    if (args.isEmpty())
        throw tagError(tag, QStringLiteral("requires at least one value"));
    return new FirstOfNode(compileArguments(tag, args, p), target);
}

FirstOfNode::FirstOfNode(const QList<FilterExpression> &candidates, const QString &target,
                         QObject *parent)
    : Node(parent)
    , m_candidates(candidates)
    , m_target(target)
{
}

void FirstOfNode::render(OutputStream *stream, Context *c) const
{
    for (const FilterExpression &candidate : m_candidates) {
        // Skipping what is missing is the point of the tag, strict mode or not.
        const QVariant value = [&] {
            // The lenient mode ends with the lambda, before the value is streamed or stored.
            const StrictModeScope lenient(c, false);
            return candidate.resolve(c);
        }();
        if (variantIsTrue(value)) {
            if (m_target.isEmpty())
                streamValueInContext(stream, value, c);
            else
                c->insert(m_target, value);
            return;
        }
    }
    // Without this, a target set by an earlier turn of a loop could still show its old value.
    if (!m_target.isEmpty())
        c->insert(m_target, QString());
}

void FirstOfNode::introspect(Introspector &introspector) const
{
    // Candidates are reported as tested rather than read, in line with their lenient resolving.
    for (const FilterExpression &candidate : m_candidates)
        introspector.testsExpression(candidate);
    if (!m_target.isEmpty())
        introspector.bindsName(m_target);
}

} // namespace Vorlin
