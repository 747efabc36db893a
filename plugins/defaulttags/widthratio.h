#ifndef VORLIN_DEFAULTTAGS_WIDTHRATIO_H
#define VORLIN_DEFAULTTAGS_WIDTHRATIO_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% widthratio value max width [as name] %}: value / max * width, rounded
/// half away from zero (2.5 gives 3, not the even neighbour). A max of 0
/// gives 0; a value that is not a number, or a ratio outside the 64-bit
/// range, gives nothing.
class WidthRatioNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class WidthRatioNode : public Node
{
    Q_OBJECT
public:
    WidthRatioNode(const QList<FilterExpression> &operands, const QString &target,
                   QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    QString ratio(Context *c) const;

    const QList<FilterExpression> m_operands;
    const QString m_target;
};

} // namespace Vorlin

#endif
