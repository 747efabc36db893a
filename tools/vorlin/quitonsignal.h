#ifndef VORLIN_TOOLS_QUITONSIGNAL_H
#define VORLIN_TOOLS_QUITONSIGNAL_H

namespace Vorlin
{

/// Makes SIGINT and SIGTERM end the application's event loop, so that a
/// server stopped with Ctrl-C or kill cleans up like one that returns.
void quitOnTerminationSignals();

} // namespace Vorlin

#endif
