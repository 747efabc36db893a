#ifndef VORLIN_DEFAULTTAGS_AUTOESCAPE_H
#define VORLIN_DEFAULTTAGS_AUTOESCAPE_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% autoescape on|off %} ... {% endautoescape %}: switches escaping of
/// variables for the body and restores the previous setting afterwards.
class AutoescapeNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class AutoescapeNode : public Node
{
    Q_OBJECT
public:
    explicit AutoescapeNode(bool autoEscape, QObject *parent = nullptr);

    void setBody(const NodeList &body);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const bool m_autoEscape;
    NodeList m_body;
};

} // namespace Vorlin

#endif
