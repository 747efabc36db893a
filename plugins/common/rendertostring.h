#ifndef VORLIN_PLUGINS_RENDERTOSTRING_H
#define VORLIN_PLUGINS_RENDERTOSTRING_H

#include <vorlin/node.h>

#include <functional>

namespace Vorlin
{

/// Runs @p render against a stream into a string that escapes exactly as
/// @p stream would (the stream may be a subclass with its own escaping rule).
QString renderToString(OutputStream *stream, const std::function<void(OutputStream *)> &render);

/// Renders @p nodes into a string, escaping as @p stream would.
QString renderToString(const NodeList &nodes, OutputStream *stream, Context *c);

} // namespace Vorlin

#endif
