#ifndef VORLIN_I18N_BLOCKTRANSLATE_H
#define VORLIN_I18N_BLOCKTRANSLATE_H

#include "messageform.h"

#include <vorlin/node.h>

#include <optional>
#include <utility>

namespace Vorlin
{

/// {% blocktranslate %}Hello {{ name }}{% endblocktranslate %} (and
/// "blocktrans"): the body is one message, in the form MessageForm
/// describes, translated through the context's localizer; the values are
/// escaped as {{ }} would write them and filled in after translation.
/// Options: with, count with {% plural %}, context, trimmed, asvar.
class BlockTranslateNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class BlockTranslateNode : public Node
{
    Q_OBJECT
public:
    struct Parts {
        MessageForm form;
        QList<std::pair<QString, FilterExpression>> bindings;
        QString countName;
        FilterExpression count;
        std::optional<FilterExpression> context;
        QString asVar;
    };

    explicit BlockTranslateNode(const Parts &parts, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

private:
    QString message(OutputStream *stream, Context *c) const;
    QString translatedPlural(const QVariant &count, Context *c) const;

    const Parts m_parts;
};

} // namespace Vorlin

#endif
