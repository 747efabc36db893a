#ifndef VORLIN_I18N_MESSAGEEXTRACTOR_H
#define VORLIN_I18N_MESSAGEEXTRACTOR_H

#include <QtCore/QList>
#include <QtCore/QString>

namespace Vorlin
{

/// One message found in a template, as a catalog holds it.
struct ExtractedMessage {
    QString source; ///< the singular form
    QString plural; ///< empty unless the message counts
    QString context;
    int line = 0; ///< counted from 1
};

/// Every translatable message of a template's text, in order: the literal
/// texts of translate tags (noop ones included), the bodies of
/// blocktranslate tags in their message form, and _("…") literals. Texts
/// given by variables, and comment and verbatim blocks, are left out. A
/// malformed translation tag throws its syntax error, placed at the tag.
/// @p smartTrim reads the text as an engine with smart trimming does.
QList<ExtractedMessage> extractMessages(const QString &templateText, bool smartTrim);

} // namespace Vorlin

#endif
