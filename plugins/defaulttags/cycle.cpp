/*
 * Compiles the cycle tag and steps through its values while a template renders. At compile time
 * each declaration is recorded in properties on the parser, by name and as the last one seen, so
 * later tags can find it through namedCycle and lastCycle. Rendering keeps no position in the node
 * itself: the position sits in the render context under a key that a declaration and its
 * references share.
 */
#include "cycle.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>
#include <vorlin/rendercontext.h>

namespace Vorlin
{

namespace
{

// The cycles declared in one compilation live on its parser.
const char namedCyclesProperty[] = "vorlinNamedCycles";
const char lastCycleProperty[] = "vorlinLastCycle";

// Runs for declarations only. The parser holds plain pointers to the nodes and does not own them
// through these properties.
void registerCycle(Parser *p, CycleNode *node)
{
    p->setProperty(lastCycleProperty, QVariant::fromValue<QObject *>(node));
    if (node->name().isEmpty())
        return;
    // The property gives back a copy of the hash, so it must be stored again after the insert.
    // Declaring a name twice makes later references use the newer cycle.
    QVariantHash cycles = p->property(namedCyclesProperty).toHash();
    cycles.insert(node->name(), QVariant::fromValue<QObject *>(node));
    p->setProperty(namedCyclesProperty, cycles);
}

} // namespace

const CycleNode *namedCycle(const Parser *p, const QString &name)
{
    const QVariantHash cycles = p->property(namedCyclesProperty).toHash();
    return qobject_cast<const CycleNode *>(cycles.value(name).value<QObject *>());
}

const CycleNode *lastCycle(const Parser *p)
{
    return qobject_cast<const CycleNode *>(p->property(lastCycleProperty).value<QObject *>());
}

Node *CycleNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("cycle");
    QStringList args = smartSplit(tagContent).mid(1);
    if (args.isEmpty())
        throw tagError(tag, QStringLiteral("requires at least one argument"));

    // A lone argument is taken as a name, not as a value, so a cycle of one unnamed value cannot
    // be written.
    if (args.size() == 1) {
        const CycleNode *declaration = namedCycle(p, args.first());
        if (!declaration) {
            throw tagError(tag, QStringLiteral("no cycle named '%1' was declared before").arg(args.first()));
        }
        return new CycleNode(declaration->values(), declaration->name(), declaration->isSilent(),
                             declaration);
    }

    const qsizetype n = args.size();
    QString name;
    bool silent = false;
    // The longer form is tried first. For "a b as x silent" n is 5, "as" stands at index 2, the
    // name at 3, and the first two arguments remain as values.
    if (n >= 4 && args.at(n - 3) == QLatin1String("as")) {
        if (args.last() != QLatin1String("silent")) {
            throw tagError(tag, QStringLiteral("only 'silent' may follow the cycle's name, not '%1'").arg(args.last()));
        }
        silent = true;
        name = args.at(n - 2);
        args = args.mid(0, n - 3);
    } else if (n >= 3 && args.at(n - 2) == QLatin1String("as")) {
        name = args.last();
        args = args.mid(0, n - 2);
    }

    auto *node = new CycleNode(compileArguments(tag, args, p), name, silent);
    registerCycle(p, node);
    return node;
}

CycleNode::CycleNode(const QList<FilterExpression> &values, const QString &name, bool silent,
                     const CycleNode *declaration, QObject *parent)
    : Node(parent)
    , m_values(values)
    , m_name(name)
    , m_silent(silent)
    , m_stateKey(declaration ? declaration : this)
{
}

QList<FilterExpression> CycleNode::values() const
{
    return m_values;
}

QString CycleNode::name() const
{
    return m_name;
}

bool CycleNode::isSilent() const
{
    return m_silent;
}

void CycleNode::reset(Context *c) const
{
    c->renderContext()->data(m_stateKey) = 0;
}

void CycleNode::render(OutputStream *stream, Context *c) const
{
    // An unset position converts to 0, the first value. With three values the index runs 0, 1, 2
    // and then (2 + 1) % 3 = 0; the modulo needs at least one value, which both "as" forms leave.
    QVariant &position = c->renderContext()->data(m_stateKey);
    const int index = position.toInt();
    position = (index + 1) % m_values.size();

    const QVariant value = m_values.at(index).resolve(c);
    // A cycle named outside a loop or a with keeps its value after them.
    if (!m_name.isEmpty())
        c->insertWhereDefined(m_name, value);
    if (!m_silent)
        streamValueInContext(stream, value, c);
}

void CycleNode::introspect(Introspector &introspector) const
{
    for (const FilterExpression &value : m_values)
        introspector.readsExpression(value);
    if (!m_name.isEmpty())
        introspector.bindsName(m_name);
}

} // namespace Vorlin
