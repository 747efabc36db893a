#ifndef VORLIN_DEFAULTTAGS_NOW_H
#define VORLIN_DEFAULTTAGS_NOW_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% now "format" [as name] %}: the current local date and time in the
/// date-format characters of the date filter, with English names. There are
/// no named formats: an application has no settings to take them from.
class NowNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class NowNode : public Node
{
    Q_OBJECT
public:
    NowNode(const QString &format, const QString &target, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const QString m_format;
    const QString m_target;
};

} // namespace Vorlin

#endif
