#ifndef VORLIN_TOOLS_CHECKCOMMAND_H
#define VORLIN_TOOLS_CHECKCOMMAND_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// vorlin check [--template-dir DIR]... [options] [TEMPLATE...]
int runCheck(const QStringList &arguments);

} // namespace Vorlin

#endif
