#ifndef VORLIN_DEFAULTTAGS_LOREM_H
#define VORLIN_DEFAULTTAGS_LOREM_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% lorem [count] [w|p|b] [random] %} writes placeholder Latin: count
/// words (w), HTML paragraphs (p) or plain paragraphs (b, the default);
/// the count (default 1) may be a variable. The text is the same on every
/// rendering: words run through the classic passage in order, and every
/// paragraph is that passage. With "random" words and sentences are drawn at
/// random from its vocabulary.
class LoremNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class LoremNode : public Node
{
    Q_OBJECT
public:
    enum Method {
        Words,
        HtmlParagraphs,
        PlainParagraphs
    };

    LoremNode(const FilterExpression &count, Method method, bool random, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    const FilterExpression m_count;
    const Method m_method;
    const bool m_random;
};

} // namespace Vorlin

#endif
