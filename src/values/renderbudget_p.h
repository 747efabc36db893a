#ifndef VORLIN_RENDERBUDGET_P_H
#define VORLIN_RENDERBUDGET_P_H

#include "renderlimits.h"

#include <QtCore/QElapsedTimer>

class QString;
class QStringView;
class QVariant;

namespace Vorlin
{

/// What one limited render has used so far. The render installs it for its
/// thread with a Scope; streams, loops and filter expressions charge it
/// there, as none of them knows the render it serves.
class RenderBudget
{
public:
    /// Makes a budget for @p limits the one of this thread while it lives,
    /// unless limits are off or an outer render on this thread has one
    /// already (a render inside a render spends the outer budget).
    class Scope
    {
    public:
        explicit Scope(const RenderLimits &limits);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RenderBudget *m_installed = nullptr;
    };

    /// The budget of the render running on this thread, or null.
    static RenderBudget *current();

    /// Charges @p text, written with @p addedAscii more ASCII characters
    /// (the entities that replace some of its characters when escaped).
    void chargeOutput(QStringView text, qint64 addedAscii = 0);
    void chargeLoopIteration();
    void chargeValue(const QVariant &value);
    void checkTime() const;

private:
    explicit RenderBudget(const RenderLimits &limits);

    const RenderLimits m_limits;
    QElapsedTimer m_clock;
    qint64 m_loopIterations = 0;
    // Bytes written to any stream: text that tags collect and write on
    // counts each time, which bounds the work of templates that copy their
    // output over and over (block.super twice per level) as well as its size.
    qint64 m_written = 0;
};

} // namespace Vorlin

#endif
