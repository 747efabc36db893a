#ifndef VORLIN_DEFAULTTAGS_REGROUP_H
#define VORLIN_DEFAULTTAGS_REGROUP_H

#include <vorlin/node.h>

namespace Vorlin
{

/// One group of the regroup tag. A gadget rather than a hash, so that a loop
/// can unpack it in order: {% for key, items in groups %}.
struct RegroupGroup {
    Q_GADGET
    Q_PROPERTY(QVariant grouper MEMBER grouper)
    Q_PROPERTY(QVariantList list MEMBER list)
public:
    QVariant grouper;
    QVariantList list;
};

/// {% regroup list by key as name %}: puts into name a list of groups of
/// consecutive elements with equal keys, each group with "grouper" (the key)
/// and "list" (the elements). The key is looked up on each
/// element and may carry filters ("by date|date:'Y'"). A missing list gives
/// an empty list.
class RegroupNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class RegroupNode : public Node
{
    Q_OBJECT
public:
    RegroupNode(const FilterExpression &list, const FilterExpression &key, const QString &target,
                QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const FilterExpression m_list;
    const FilterExpression m_key;
    const QString m_target;
};

} // namespace Vorlin

Q_DECLARE_METATYPE(Vorlin::RegroupGroup)

#endif
