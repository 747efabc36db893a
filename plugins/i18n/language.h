#ifndef VORLIN_I18N_LANGUAGE_H
#define VORLIN_I18N_LANGUAGE_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% language "de_DE" %} ... {% endlanguage %}: the body rendered with
/// that locale pushed on the context's localizer, popped after.
class LanguageNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class LanguageNode : public Node
{
    Q_OBJECT
public:
    explicit LanguageNode(const FilterExpression &language, QObject *parent = nullptr);

    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const FilterExpression m_language;
    NodeList m_body;
};

/// {% get_current_language as name %}: the localizer's current locale name
/// ("de_DE"; empty with the default localizer).
class CurrentLanguageNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class CurrentLanguageNode : public Node
{
    Q_OBJECT
public:
    explicit CurrentLanguageNode(const QString &name, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QString m_name;
};

} // namespace Vorlin

#endif
