#ifndef VORLIN_DEFAULTTAGS_IF_H
#define VORLIN_DEFAULTTAGS_IF_H

#include "ifexpression.h"

#include <vorlin/node.h>

#include <QtCore/QHash>

namespace Vorlin
{

/// {% if cond %} ... {% elif cond %} ... {% else %} ... {% endif %}.
/// A container is true when it holds anything, whatever its Qt type (a
/// filled QStringList or QVariantMap too, not only QVariantList and
/// QVariantHash). Comparisons of values that have no order (a number and a string, say)
/// are false rather than errors; "in" looks into strings, sequences and the
/// keys of associative containers; "is" holds for None against a missing
/// value, for equal booleans and for the same object.
class IfNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;

private:
    /// The words of an if or elif tag after its name.
    QStringList conditionOf(const QString &tagContent);

    /// The words of every if and elif tag read so far, by the tag's text.
    QHash<QString, QStringList> m_conditions;
};

class IfNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;

    /// A null condition is the else branch.
    void addBranch(const QSharedPointer<IfExpression> &condition, const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    QList<std::pair<QSharedPointer<IfExpression>, NodeList>> m_branches;
};

} // namespace Vorlin

#endif
