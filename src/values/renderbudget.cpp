/*
 * Counts what a limited render uses and throws an Exception with ErrRenderLimit once a limit is
 * passed. A Scope puts one budget in a thread-local pointer, and current() hands it to the code
 * that charges it. Output and loop counts add up until the Scope ends, while a filter's value is
 * judged on its own. A limit of zero or less is off.
 */
#include "renderbudget_p.h"

#include "exception.h"
#include "safestring.h"

#include <QtCore/QVariant>

#include <atomic>

namespace Vorlin
{

namespace
{

thread_local RenderBudget *installed = nullptr;
// Budgets installed on any thread: while there are none, which is the usual
// case, nothing needs to look at this thread's own.
std::atomic<int> installedAnywhere{0};

Exception limitExceeded(const QString &what)
{
    return Exception(ErrRenderLimit, QStringLiteral("Render limit exceeded: %1").arg(what));
}

qint64 utf8Size(QStringView text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        // U+0041, U+00E9 and U+20AC count 1 + 2 + 3 = 6 bytes. A surrogate without its partner
        // still counts two.
        const char16_t unit = c.unicode();
        // A surrogate pair takes four bytes, two per half.
        bytes += unit < 0x80                             ? 1
            : (unit < 0x800 || QChar::isSurrogate(unit)) ? 2
                                                         : 3;
    }
    return bytes;
}

// Characters of a text, elements of a container, 0 for anything else.
qint64 sizeOf(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::QString)
        return value.toString().size();
    if (type == qMetaTypeId<SafeString>())
        return value.value<SafeString>().string().size();
    if (type == QMetaType::QVariantList)
        return value.toList().size();
    if (type == QMetaType::QStringList)
        return value.toStringList().size();
    if (type == QMetaType::QVariantHash)
        return value.toHash().size();
    if (type == QMetaType::QVariantMap)
        return value.toMap().size();
    return 0;
}

} // namespace

RenderBudget::Scope::Scope(const RenderLimits &limits)
{
    // m_installed stays null on this path, which is how the destructor knows to leave an outer
    // budget in place.
    if (installed || !limits.isActive())
        return;
    m_installed = new RenderBudget(limits);
    installed = m_installed;
    installedAnywhere.fetch_add(1, std::memory_order_relaxed);
}

RenderBudget::Scope::~Scope()
{
    if (!m_installed)
        return;
    // The pointer is per thread, so a Scope must end on the thread that began it.
    installed = nullptr;
    installedAnywhere.fetch_sub(1, std::memory_order_relaxed);
    delete m_installed;
}

RenderBudget::RenderBudget(const RenderLimits &limits)
    : m_limits(limits)
{
    m_clock.start();
}

RenderBudget *RenderBudget::current()
{
    // A thread sees its own installation, so a zero here means none of its own.
    if (installedAnywhere.load(std::memory_order_relaxed) == 0)
        return nullptr;
    return installed;
}

void RenderBudget::chargeOutput(QStringView text, qint64 addedAscii)
{
    if (m_limits.maxOutputBytes <= 0)
        return;
    // Added characters are ASCII and cost one byte each: a one-byte character charged with
    // addedAscii 3 costs 4.
    m_written += utf8Size(text) + addedAscii;
    if (m_written > m_limits.maxOutputBytes)
        throw limitExceeded(QStringLiteral("output over %1 bytes").arg(m_limits.maxOutputBytes));
}

void RenderBudget::chargeLoopIteration()
{
    checkTime();
    // The count rises before the test, so a limit of 3 lets three iterations through and the
    // fourth throws. With the limit off the counter stays at zero, but the time is still checked
    // above.
    if (m_limits.maxLoopIterations > 0 && ++m_loopIterations > m_limits.maxLoopIterations)
        throw limitExceeded(QStringLiteral("over %1 loop iterations").arg(m_limits.maxLoopIterations));
}

void RenderBudget::chargeValue(const QVariant &value)
{
    if (m_limits.maxValueSize <= 0)
        return;
    const qint64 size = sizeOf(value);
    if (size > m_limits.maxValueSize)
        throw limitExceeded(QStringLiteral("a filter made a value of size %1, over %2")
                                .arg(size)
                                .arg(m_limits.maxValueSize));
}

void RenderBudget::checkTime() const
{
    if (m_limits.maxMilliseconds > 0 && m_clock.elapsed() > m_limits.maxMilliseconds)
        throw limitExceeded(QStringLiteral("took over %1 ms").arg(m_limits.maxMilliseconds));
}

void countLoopIteration()
{
    if (RenderBudget *budget = RenderBudget::current())
        budget->chargeLoopIteration();
}

} // namespace Vorlin
