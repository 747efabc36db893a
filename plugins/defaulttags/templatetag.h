#ifndef VORLIN_DEFAULTTAGS_TEMPLATETAG_H
#define VORLIN_DEFAULTTAGS_TEMPLATETAG_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% templatetag openblock %} and the other seven names: writes one of the
/// delimiters of the template syntax literally.
class TemplateTagNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

/// Writes fixed text as it is, without escaping.
class LiteralTextNode : public Node
{
    Q_OBJECT
public:
    explicit LiteralTextNode(const QString &text, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QString m_text;
};

} // namespace Vorlin

#endif
