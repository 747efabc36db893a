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

/// Throws the error of ensureStackLeft().
[[noreturn]] void throwStackExhausted();

/// The stack of one thread, looked up once by work that checks it often.
struct StackBounds {
    /// The stack of the calling thread; all zero where it is not known.
    static StackBounds ofThisThread();

    /// ensureStackLeft() against these bounds while the caller runs on
    /// their thread; a caller on another one checks its own.
    void ensureLeft() const
    {
        // The frame address is on the thread's own stack even where
        // sanitizers move local variables elsewhere.
        const auto here = reinterpret_cast<quintptr>(__builtin_frame_address(0));
        if (here < lowest || here >= highest)
            ensureStackLeft();
        else if (here < limit)
            throwStackExhausted();
    }

    quintptr lowest = 0;
    /// The lowest frame address from which one more level may begin.
    quintptr limit = 0;
    quintptr highest = 0;
};

} // namespace Vorlin

#endif
