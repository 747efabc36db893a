#ifndef VORLIN_TOOLS_RENDERCOMMAND_H
#define VORLIN_TOOLS_RENDERCOMMAND_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// vorlin render [options] TEMPLATE
int runRender(const QStringList &arguments);

} // namespace Vorlin

#endif
