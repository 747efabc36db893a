#ifndef VORLIN_DEFAULTTAGS_FIRSTOF_H
#define VORLIN_DEFAULTTAGS_FIRSTOF_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% firstof a b "fallback" [as name] %}: writes the first true value (true
/// as the if tag judges it), escaped like a variable; quoted literals are
/// safe and not escaped; with "as name" stores it (or an empty string)
/// instead.
class FirstOfNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class FirstOfNode : public Node
{
    Q_OBJECT
public:
    FirstOfNode(const QList<FilterExpression> &candidates, const QString &target,
                QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QList<FilterExpression> m_candidates;
    const QString m_target;
};

} // namespace Vorlin

#endif
