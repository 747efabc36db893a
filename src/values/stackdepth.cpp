#include "stackdepth_p.h"

#include "exception.h"

#include <QtCore/QtGlobal>

#include <pthread.h>

namespace Vorlin
{

namespace
{

struct StackBounds {
    quintptr lowest = 0;
    quintptr margin = 0;
};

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
        bounds.margin = qMin(qMax(size / 8, minimumMargin), size / 2);
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}

} // namespace

void ensureStackLeft()
{
    thread_local const StackBounds bounds = boundsOfThisThread();
    if (!bounds.lowest)
        return;
    // The frame address is on the thread's own stack even where sanitizers
    // move local variables elsewhere.
    const auto here = reinterpret_cast<quintptr>(__builtin_frame_address(0));
    if (here < bounds.lowest + bounds.margin)
        throw Exception(ErrRenderLimit,
                        QStringLiteral("Templates nested too deeply for the stack of this thread"));
}

} // namespace Vorlin
