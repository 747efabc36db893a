#ifndef VORLIN_DEFAULTTAGS_WITH_H
#define VORLIN_DEFAULTTAGS_WITH_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% with a=x b=y %} ... {% endwith %} and the older {% with x as a %}:
/// binds names for the body in a scope of their own. All values are
/// resolved before any name is bound.
class WithNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class WithNode : public Node
{
    Q_OBJECT
public:
    explicit WithNode(const QList<std::pair<QString, FilterExpression>> &bindings,
                      QObject *parent = nullptr);

    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QList<std::pair<QString, FilterExpression>> m_bindings;
    NodeList m_body;
};

} // namespace Vorlin

#endif
