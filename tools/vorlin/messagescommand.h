#ifndef VORLIN_TOOLS_MESSAGESCOMMAND_H
#define VORLIN_TOOLS_MESSAGESCOMMAND_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// vorlin messages: writes the translatable messages of templates into a
/// translation file, merged with the translations it already holds.
int runMessages(const QStringList &arguments);

} // namespace Vorlin

#endif
