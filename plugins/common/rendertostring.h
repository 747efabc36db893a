#ifndef VORLIN_PLUGINS_RENDERTOSTRING_H
#define VORLIN_PLUGINS_RENDERTOSTRING_H

#include <vorlin/node.h>

namespace Vorlin
{

/// Renders @p nodes into a string, escaping exactly as @p stream would
/// (the stream may be a subclass with its own escaping rule).
QString renderToString(const NodeList &nodes, OutputStream *stream, Context *c);

} // namespace Vorlin

#endif
