#ifndef VORLIN_LOADERTAGS_EXTENDS_H
#define VORLIN_LOADERTAGS_EXTENDS_H

#include <vorlin/node.h>
#include <vorlin/template.h>

namespace Vorlin
{

class BlockNode;

/// {% extends "name" %} or {% extends variable %}: renders the parent
/// template with this template's blocks in place of the parent's. The tag
/// comes before any other tag, once per template; what the template holds
/// outside its blocks is not rendered. A quoted name is loaded when the
/// template compiles and kept with it, so the parent is the version of that
/// moment, also if a caching loader is cleared later. A variable may hold a
/// Template or a name and is loaded on every rendering, through the loaders.
class ExtendsNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class ExtendsNode : public Node
{
    Q_OBJECT
public:
    ExtendsNode(const FilterExpression &parentName, const QString &argument,
                QObject *parent = nullptr);

    void setParentTemplate(const Template &parentTemplate);
    void setBody(const NodeList &body);
    bool mustLead() override;
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    Template parentTemplate(Context *c) const;

    const FilterExpression m_parentName;
    const QString m_argument;
    Template m_parentTemplate;
    QList<const BlockNode *> m_blocks;
    NodeList m_body;
};

} // namespace Vorlin

#endif
