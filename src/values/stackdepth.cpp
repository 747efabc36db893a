#include "stackdepth_p.h"

#include "exception.h"

#include <QtCore/QtGlobal>

#include <pthread.h>

namespace Vorlin
{

namespace
{

// One level of rendering or parsing, the work of a filter, and the unwinding
// of the error all need stack beyond the point of the check, more so under
// sanitizers: keep an eighth of the stack, and never less than 128 KB, or
// half of a smaller stack.
StackBounds boundsOfThisThread()
{
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void *address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        constexpr size_t minimumMargin = 128 * 1024;
        bounds.lowest = reinterpret_cast<quintptr>(address);
        bounds.limit = bounds.lowest + qMin(qMax(size / 8, minimumMargin), size / 2);
        bounds.highest = bounds.lowest + size;
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}

} // namespace

StackBounds StackBounds::ofThisThread()
{
    thread_local const StackBounds bounds = boundsOfThisThread();
    return bounds;
}

void throwStackExhausted()
{
    throw Exception(ErrRenderLimit, QStringLiteral("Templates nested too deeply for the stack of this thread"));
}

// Kept out of line: the checks against bounds looked up before fall back on
// it, and would otherwise look the thread up before every check.
Q_NEVER_INLINE void ensureStackLeft()
{
    // Its frame, as in ensureLeft(), against its own thread's limit.
    if (reinterpret_cast<quintptr>(__builtin_frame_address(0)) < StackBounds::ofThisThread().limit)
        throwStackExhausted();
}

} // namespace Vorlin
