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
quintptr limitOfThisThread()
{
    quintptr limit = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return limit;
    void *address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        constexpr size_t minimumMargin = 128 * 1024;
        limit = reinterpret_cast<quintptr>(address) + qMin(qMax(size / 8, minimumMargin), size / 2);
    }
    pthread_attr_destroy(&attributes);
    return limit;
}

} // namespace

quintptr stackLimitOfThisThread()
{
    thread_local const quintptr limit = limitOfThisThread();
    return limit;
}

void throwStackExhausted()
{
    throw Exception(ErrRenderLimit, QStringLiteral("Templates nested too deeply for the stack of this thread"));
}

void ensureStackLeft()
{
    ensureStackLeft(stackLimitOfThisThread());
}

} // namespace Vorlin
