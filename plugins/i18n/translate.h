#ifndef VORLIN_I18N_TRANSLATE_H
#define VORLIN_I18N_TRANSLATE_H

#include <vorlin/node.h>

#include <optional>

namespace Vorlin
{

/// {% translate "text" %} (and "trans"): the text, or a variable's value,
/// translated through the context's localizer; "context" disambiguates,
/// "noop" leaves it untranslated, "as name" stores it instead of writing it.
/// Filters apply to the translation: {% translate "hi"|upper %}.
class TranslateNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class TranslateNode : public Node
{
    Q_OBJECT
public:
    struct Parts {
        Variable message;
        /// The filters, applied to the name translatedName() in a scope of their own.
        std::optional<FilterExpression> filters;
        std::optional<FilterExpression> context;
        bool noop = false;
        QString asName;
    };

    explicit TranslateNode(const Parts &parts, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

    static QString translatedName();

private:
    QVariant translated(Context *c) const;

    const Parts m_parts;
};

} // namespace Vorlin

#endif
