#ifndef VORLIN_TOOLS_SERVECOMMAND_H
#define VORLIN_TOOLS_SERVECOMMAND_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// "vorlin serve": a preview of the templates over HTTP, with live reload.
int runServe(const QStringList &arguments);

} // namespace Vorlin

#endif
