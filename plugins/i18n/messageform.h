#ifndef VORLIN_I18N_MESSAGEFORM_H
#define VORLIN_I18N_MESSAGEFORM_H

#include <QtCore/QStringList>

#include <optional>

namespace Vorlin
{

/// A blocktranslate body as translators see it: the text with every
/// {{ name }} written %1, %2, … in the order the names first appear (the
/// same numbers in both forms), the count's name written %n, and a literal
/// % written %%. "Hello {{ user }}, {{ n }} new" reads "Hello %1, %n new".
struct MessageForm {
    QString singular;
    QString plural; ///< empty unless the block counts
    QStringList placeholders; ///< the name behind %1, %2, …
};

/// Collects a body piece by piece into its message form.
class MessageFormBuilder
{
public:
    /// @p countName is the name that stands for the count, if any.
    explicit MessageFormBuilder(const QString &countName = {});

    void addText(const QString &text);
    void addPlaceholder(const QString &name);
    /// What follows belongs to the plural form.
    void startPlural();

    /// With @p trimmed, leading and trailing whitespace goes and every line
    /// break with the whitespace around it becomes one space.
    MessageForm form(bool trimmed) const;

private:
    QString &current();

    QString m_countName;
    QString m_singular;
    QString m_plural;
    bool m_inPlural = false;
    QStringList m_placeholders;
};

/// @p text with %n replaced by @p count, as a localizer fills a plural
/// message it has no translation for.
QString withCount(const QString &text, qlonglong count);

/// A (translated) message form with %1, %2, … replaced by @p values, %n by
/// @p count when given, and %% by %, in one pass: a value that reads like
/// a marker ("%2") stays as it is written.
QString fillMessage(const QString &form, const QStringList &values,
                    const std::optional<QString> &count = std::nullopt);

} // namespace Vorlin

#endif
