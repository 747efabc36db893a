#ifndef VORLIN_TOOLS_INSPECTCOMMAND_H
#define VORLIN_TOOLS_INSPECTCOMMAND_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// vorlin inspect [--template-dir DIR]... [--json] TEMPLATE...
int runInspect(const QStringList &arguments);

} // namespace Vorlin

#endif
