#ifndef VORLIN_TOOLS_ERRORSITE_H
#define VORLIN_TOOLS_ERRORSITE_H

#include <QtCore/QString>

namespace Vorlin
{

/// Where an error message says the error happened.
struct ErrorSite {
    QString templateName; ///< empty when the message names none
    int line = -1;        ///< counted from 0 as in the messages; -1 when unknown
};

/// The innermost place an engine error message names: its first
/// ", line N, NAME", or else its first ", included from NAME".
ErrorSite errorSiteOf(const QString &message);

} // namespace Vorlin

#endif
