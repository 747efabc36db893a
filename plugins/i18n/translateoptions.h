#ifndef VORLIN_I18N_TRANSLATEOPTIONS_H
#define VORLIN_I18N_TRANSLATEOPTIONS_H

#include "messageform.h"

#include <vorlin/parser.h>

#include <functional>
#include <optional>
#include <utility>

namespace Vorlin
{

// The arguments of the translation tags as written, checked for the
// errors of their syntax. The tags compile them; catalog extraction reads
// the literal ones. Expressions stay text here.

/// {% translate VALUE [noop] [context CONTEXT] [as NAME] %}, also "trans".
struct TranslateOptions {
    QString tag;
    QString value; ///< the message or variable, without filters
    QString filters; ///< "|filter:arg…", or empty
    bool noop = false;
    QString context; ///< empty without the option
    QString asName;
};

/// @p bits are the tag's words as smartSplit cuts them, the name first.
TranslateOptions parseTranslateOptions(const QStringList &bits);

/// {% blocktranslate [with NAME=VALUE…] [count NAME=VALUE] [context CONTEXT]
/// [trimmed] [asvar NAME] %}, also "blocktrans"; "with VALUE as NAME and …"
/// and "count VALUE as NAME" are the older spellings.
struct BlockTranslateOptions {
    QString tag;
    QList<std::pair<QString, QString>> bindings; ///< name, expression
    QString countName;
    QString countValue;
    QString context;
    QString asVar;
    bool trimmed = false;

    QString endTag() const { return QLatin1String("end") + tag; }
};

BlockTranslateOptions parseBlockTranslateOptions(const QStringList &bits);

/// Reads a blocktranslate body token by token up to and including its end
/// tag into its message form; @p nextToken gives nothing when the template
/// ends. Only text and {{ name }} belong in a body.
MessageForm readBlockBody(const BlockTranslateOptions &options,
                          const std::function<std::optional<Token>()> &nextToken);

/// The text of a quoted literal, or nothing for anything else.
std::optional<QString> literalText(const QString &written);

} // namespace Vorlin

#endif
