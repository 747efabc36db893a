#ifndef VORLIN_DEFAULTTAGS_FILTERTAG_H
#define VORLIN_DEFAULTTAGS_FILTERTAG_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% filter f1|f2:arg %} ... {% endfilter %}: passes the rendered body,
/// marked safe, through the filter chain, and writes the result without
/// escaping it again. "escape" and "safe" are refused: escaping of a block
/// is what autoescape is for.
class FilterNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class FilterNode : public Node
{
    Q_OBJECT
public:
    explicit FilterNode(const FilterExpression &chain, QObject *parent = nullptr);

    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

    /// The name under which the body is handed to the filter chain.
    static QString bodyVariable();

private:
    const FilterExpression m_chain;
    NodeList m_body;
};

} // namespace Vorlin

#endif
