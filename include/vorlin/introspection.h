#ifndef VORLIN_INTROSPECTION_H
#define VORLIN_INTROSPECTION_H

#include "vorlin_export.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace Vorlin
{

class FilterExpression;
class IntrospectorPrivate;
class Node;
class NodeList;
class Variable;

/// One thing a template uses, at the line and column of the node that uses
/// it (counted from 0, -1 when unknown).
struct VORLIN_EXPORT TemplateUse {
    /// A dotted path, or a template, block, library, filter or tag name.
    QString name;
    /// The line of the node, counted from 0.
    int line = -1;
    /// The column of the node, counted from 0.
    int column = -1;
    /// A template named by an expression, not by a quoted name: @c name is
    /// the expression, and which template it names is known only when
    /// rendering.
    bool computed = false;
    /// A variable read by a test of whether it exists (a condition, firstof,
    /// a filter such as default): it may be missing.
    bool optional = false;
    /// For a block: the block it is nested in, empty at the top.
    QString inBlock;
};

/// What a template reads from outside, loads and defines, as far as its
/// nodes tell.
struct VORLIN_EXPORT TemplateIntrospection {
    /// The name the template was compiled under.
    QString templateName;
    /// Paths whose first name the template does not bind itself (loop
    /// variables, with and as names are left out).
    QList<TemplateUse> variables;
    /// The parent template.
    QList<TemplateUse> extends;
    /// Included templates.
    QList<TemplateUse> includes;
    /// Blocks the template defines or overrides.
    QList<TemplateUse> blocks;
    /// Libraries loaded with {% load %}.
    QList<TemplateUse> libraries;
    /// Filters used, also in tag arguments.
    QList<TemplateUse> filters;
    /// Block tags used.
    QList<TemplateUse> tags;
    /// Tags whose nodes do not describe themselves, such as script tags:
    /// what they read, bind or contain is unknown.
    QList<TemplateUse> opaque;
};

/// One list of TemplateIntrospection and the name it is reported under.
struct VORLIN_EXPORT TemplateUseKind {
    /// The name, such as "variables" or "includes".
    const char *name;
    /// The list it names.
    QList<TemplateUse> TemplateIntrospection::*uses;
};

/// Every list of TemplateIntrospection, in the order reports write them.
VORLIN_EXPORT const QList<TemplateUseKind> &templateUseKinds();

/// Walks a compiled node tree. Each node reports what it reads, binds and
/// contains from Node::introspect(), in terms of the calls below.
class VORLIN_EXPORT Introspector
{
public:
    /// What the nodes of a template say about it.
    static TemplateIntrospection inspect(const NodeList &nodes, const QString &templateName);
    /// The paths, split at the dots, of the variables inspect() reports for
    /// @p nodes whose first name is @p name, in the same order; found at much
    /// less cost where only that name matters.
    static QList<QStringList> pathsFrom(const NodeList &nodes, const QString &name);

    /// The node reads the expression's variable, its filters and their
    /// arguments.
    void readsExpression(const FilterExpression &expression);
    /// The node reads the variable (a literal reads nothing).
    void readsVariable(const Variable &variable);
    /// The node reads the expression to test whether its value exists.
    void testsExpression(const FilterExpression &expression);
    /// The node binds @p name for the nodes that follow it in its list.
    void bindsName(const QString &name);
    /// The node holds @p body, rendered with @p boundNames bound.
    void visitBody(const NodeList &body, const QStringList &boundNames = {});
    /// The node holds @p node, rendered with @p boundNames bound.
    void visitNode(const Node *node, const QStringList &boundNames = {});
    /// The node renders the template named by @p name in place of its own.
    void extendsTemplate(const FilterExpression &name);
    /// The node renders the template named by @p name.
    void includesTemplate(const FilterExpression &name);
    /// The node is the block @p name holding @p body, in which {{ block }}
    /// is bound.
    void definesBlock(const QString &name, const NodeList &body);
    /// The node loads the tag library @p name.
    void loadsLibrary(const QString &name);
    /// The node says nothing about itself; Node::introspect() does this
    /// unless overridden.
    void markOpaque();

    Introspector(const Introspector &) = delete;
    Introspector &operator=(const Introspector &) = delete;
    ~Introspector();

private:
    explicit Introspector(const QString &templateName);
    std::unique_ptr<IntrospectorPrivate> d;
};

} // namespace Vorlin

#endif
