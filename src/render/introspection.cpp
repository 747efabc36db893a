/*
 * Walks a tree of template nodes without rendering it and records what they name, such as
 * variables, filters, tags, blocks and other templates. visitNode() calls a node's introspect(),
 * which can report back through the Introspector's methods, and visitBody() leads on into nested
 * nodes. The scopes, the current node and the enclosing blocks are shared by the whole walk, so
 * each is put back after a visit. With pathsFrom set, the same walk gathers the paths that start
 * at one name.
 */
#include "introspection.h"

#include "filterexpression_p.h"
#include "node.h"
#include "valuehelpers.h"
#include "variable_p.h"

#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <utility>

namespace Vorlin
{

class IntrospectorPrivate
{
public:
    TemplateIntrospection result;
    /// Names bound around the node being visited, innermost last. Loops
    /// look into every body they compile, so shallow nesting costs no
    /// allocation.
    QVarLengthArray<QSet<QString>, 4> scopes;
    const Node *current = nullptr;
    /// The blocks around the node being visited, innermost last.
    QStringList blocks;
    /// Set, only the paths from this name are kept, in @c paths.
    const QString *pathsFrom = nullptr;
    QList<QStringList> paths;

    TemplateUse useAt(const QString &name) const
    {
        TemplateUse use;
        use.name = name;
        use.line = current ? current->sourceLine() : -1;
        use.column = current ? current->sourceColumn() : -1;
        return use;
    }

    bool isBound(const QString &name) const
    {
        return std::any_of(scopes.cbegin(), scopes.cend(), [&](const QSet<QString> &s) { return s.contains(name); });
    }

    void readsVariable(const Variable &variable, bool optional = false)
    {
        // Read where they are stored: loops ask about every body they hold.
        const QStringList &path = VariablePrivate::get(variable)->m_lookups;
        // Literals and Qt's enumerations come from nowhere in the context.
        if (path.isEmpty() || path.first() == QLatin1String("Qt"))
            return;
        // An inner binding of the same name hides the one asked about, so its paths do not count.
        if (pathsFrom) {
            if (path.first() == *pathsFrom && !isBound(path.first()))
                paths.append(path);
            return;
        }
        // Only the first part of a path is checked: with "item" bound, "item.title" is left out,
        // while an unbound "user.name" is recorded in full.
        if (isBound(path.first()))
            return;
        TemplateUse use = useAt(path.join(QLatin1Char('.')));
        use.optional = optional;
        result.variables.append(use);
    }

    void readsExpression(const FilterExpression &expression, bool optional)
    {
        const FilterExpressionPrivate *compiled = FilterExpressionPrivate::get(expression);
        // Only the variable the filters start from can be optional; filter arguments are recorded
        // as required.
        readsVariable(compiled->m_variable, optional || expression.acceptsMissingValue());
        if (!pathsFrom) {
            for (const QString &filter : compiled->m_filterNames)
                result.filters.append(useAt(filter));
        }
        for (const FilterWithArgument &filter : compiled->m_filters)
            readsVariable(filter.second);
    }

    /// A quoted name as it is, or an expression's text marked computed.
    TemplateUse templateUse(const FilterExpression &name) const
    {
        const Variable variable = name.variable();
        if (variable.isConstant() && name.filters().isEmpty())
            return useAt(getSafeString(variable.literal()));
        QStringList text{variable.lookups().join(QLatin1Char('.'))};
        text += name.filters();
        TemplateUse use = useAt(text.join(QLatin1Char('|')));
        use.computed = true;
        return use;
    }

    void visitNode(const Node *node)
    {
        // Put back after the visit, so that what the outer node reports after its children carries
        // its own line and column.
        const Node *outer = std::exchange(current, node);
        if (!pathsFrom && !node->tagName().isEmpty())
            result.tags.append(useAt(node->tagName()));
        node->introspect(*q);
        current = outer;
    }

    Introspector *q = nullptr;
};

Introspector::Introspector(const QString &templateName)
    : d(std::make_unique<IntrospectorPrivate>())
{
    d->q = this;
    d->result.templateName = templateName;
    // The outermost scope, there for the whole walk: bindsName() writes to the last scope and
    // needs one to exist outside any body.
    d->scopes.append(QSet<QString>());
}

Introspector::~Introspector() = default;

const QList<TemplateUseKind> &templateUseKinds()
{
    static const QList<TemplateUseKind> kinds{
        {"variables", &TemplateIntrospection::variables},
        {"extends", &TemplateIntrospection::extends},
        {"includes", &TemplateIntrospection::includes},
        {"blocks", &TemplateIntrospection::blocks},
        {"libraries", &TemplateIntrospection::libraries},
        {"filters", &TemplateIntrospection::filters},
        {"tags", &TemplateIntrospection::tags},
        {"opaque", &TemplateIntrospection::opaque},
    };
    return kinds;
}

TemplateIntrospection Introspector::inspect(const NodeList &nodes, const QString &templateName)
{
    Introspector introspector(templateName);
    for (const Node *node : nodes)
        introspector.d->visitNode(node);
    return introspector.d->result;
}

QList<QStringList> Introspector::pathsFrom(const NodeList &nodes, const QString &name)
{
    Introspector introspector{QString()};
    // The address of the caller's string is enough, as the introspector ends with this call. Tags
    // and filters are skipped in this mode, and whatever else lands in the result is dropped.
    introspector.d->pathsFrom = &name;
    for (const Node *node : nodes)
        introspector.d->visitNode(node);
    return introspector.d->paths;
}

void Introspector::readsExpression(const FilterExpression &expression)
{
    d->readsExpression(expression, false);
}

void Introspector::readsVariable(const Variable &variable)
{
    d->readsVariable(variable);
}

void Introspector::testsExpression(const FilterExpression &expression)
{
    d->readsExpression(expression, true);
}

// The name stays bound until the innermost scope ends. The order of calls matters: a variable read
// before this call has already been recorded without the binding.
void Introspector::bindsName(const QString &name)
{
    d->scopes.last().insert(name);
}

void Introspector::visitBody(const NodeList &body, const QStringList &boundNames)
{
    d->scopes.append(QSet<QString>(boundNames.cbegin(), boundNames.cend()));
    for (const Node *node : body)
        d->visitNode(node);
    d->scopes.removeLast();
}

void Introspector::visitNode(const Node *node, const QStringList &boundNames)
{
    d->scopes.append(QSet<QString>(boundNames.cbegin(), boundNames.cend()));
    d->visitNode(node);
    d->scopes.removeLast();
}

void Introspector::extendsTemplate(const FilterExpression &name)
{
    // The name counts as a template use and also as an expression, so the variables and filters it
    // is computed from are listed too.
    d->result.extends.append(d->templateUse(name));
    readsExpression(name);
}

void Introspector::includesTemplate(const FilterExpression &name)
{
    d->result.includes.append(d->templateUse(name));
    readsExpression(name);
}

void Introspector::definesBlock(const QString &name, const NodeList &body)
{
    TemplateUse use = d->useAt(name);
    // Read before this block's own name is pushed, or the block would be listed as lying within
    // itself: for "b" inside "a" this gives "a", and for "a" at the top an empty string.
    use.inBlock = d->blocks.isEmpty() ? QString() : d->blocks.last();
    d->result.blocks.append(use);
    d->blocks.append(name);
    // Reads of "block" inside the body refer to this binding and are not listed as variables from
    // the context.
    visitBody(body, {QStringLiteral("block")});
    d->blocks.removeLast();
}

void Introspector::loadsLibrary(const QString &name)
{
    d->result.libraries.append(d->useAt(name));
}

void Introspector::markOpaque()
{
    d->result.opaque.append(d->useAt(d->current ? d->current->tagName() : QString()));
}

} // namespace Vorlin
