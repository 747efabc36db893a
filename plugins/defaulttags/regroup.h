#ifndef VORLIN_DEFAULTTAGS_REGROUP_H
#define VORLIN_DEFAULTTAGS_REGROUP_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% regroup list by key as name %}: puts into name a list of groups of
/// consecutive elements with equal keys, each group a hash with "grouper"
/// (the key) and "list" (the elements). The key is looked up on each
/// element and may carry filters ("by date|date:'Y'"). A missing list gives
/// an empty list.
class RegroupNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) const override;
};

class RegroupNode : public Node
{
    Q_OBJECT
public:
    RegroupNode(const FilterExpression &list, const FilterExpression &key, const QString &target,
                QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;

private:
    const FilterExpression m_list;
    const FilterExpression m_key;
    const QString m_target;
};

} // namespace Vorlin

#endif
