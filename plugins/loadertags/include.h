#ifndef VORLIN_LOADERTAGS_INCLUDE_H
#define VORLIN_LOADERTAGS_INCLUDE_H

#include <vorlin/node.h>
#include <vorlin/template.h>

#include <utility>

namespace Vorlin
{

/// {% include "name" [with a=x b=y] [only] %}, also with a variable that
/// holds a Template or a name: renders another template in place, with the
/// current context plus the given names, or with only those names (and then
/// also with render state of its own: a cycle in it starts over). The
/// included template renders on its own: blocks in it are its own, not
/// replaced by the templates that extend the including one. It is loaded
/// once per rendering (a loop includes one compiled template); use a caching
/// loader to compile it once for all renderings. Including a template that
/// includes itself works as long as it stops within the nesting limit.
class IncludeNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class IncludeNode : public Node
{
    Q_OBJECT
public:
    IncludeNode(const FilterExpression &templateName, const QString &argument,
                const QList<std::pair<QString, FilterExpression>> &bindings, bool only,
                QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    Template includedTemplate(const TemplateImpl *self, Context *c) const;
    void renderIsolated(const TemplateImpl *t, const QVariantHash &values, OutputStream *stream,
                        Context *c) const;

    const FilterExpression m_templateName;
    const QString m_argument;
    const QList<std::pair<QString, FilterExpression>> m_bindings;
    const bool m_only;
};

} // namespace Vorlin

#endif
