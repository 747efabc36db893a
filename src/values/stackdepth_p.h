#ifndef VORLIN_STACKDEPTH_P_H
#define VORLIN_STACKDEPTH_P_H

namespace Vorlin
{

/// Throws Exception (ErrRenderLimit) when the calling thread is close to the
/// end of its stack. Rendering and parsing recurse once per nested tag and
/// included template; each level calls this, so that deep templates end with
/// an error on any thread, whatever its stack size, instead of overflowing.
void ensureStackLeft();

} // namespace Vorlin

#endif
