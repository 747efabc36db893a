#ifndef VORLIN_STACKDEPTH_P_H
#define VORLIN_STACKDEPTH_P_H

#include <QtCore/QtGlobal>

namespace Vorlin
{

/// Throws Exception (ErrRenderLimit) when the calling thread is close to the
/// end of its stack. Rendering and parsing recurse once per nested tag and
/// included template; each level calls this, so that deep templates end with
/// an error on any thread, whatever its stack size, instead of overflowing.
void ensureStackLeft();

/// The lowest frame address at which the calling thread may go one level
/// deeper, or 0 where its stack is not known. Work that checks often on one
/// thread looks it up once and checks against it.
quintptr stackLimitOfThisThread();

/// Throws the error of ensureStackLeft().
[[noreturn]] void throwStackExhausted();

/// ensureStackLeft() against a limit looked up before, on this thread.
inline void ensureStackLeft(quintptr limit)
{
    // The frame address is on the thread's own stack even where sanitizers
    // move local variables elsewhere.
    if (reinterpret_cast<quintptr>(__builtin_frame_address(0)) < limit)
        throwStackExhausted();
}

} // namespace Vorlin

#endif
