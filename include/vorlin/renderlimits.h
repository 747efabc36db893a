#ifndef VORLIN_RENDERLIMITS_H
#define VORLIN_RENDERLIMITS_H

#include "vorlin_export.h"

#include <QtCore/QtGlobal>

namespace Vorlin
{

/// Bounds on one render, for templates nobody has vetted. Each is off while
/// 0. A render that goes past one stops with error ErrRenderLimit, whose
/// message names the limit, the template and the line; the template and the
/// process stay usable.
struct VORLIN_EXPORT RenderLimits {
    /// UTF-8 bytes written during the render: the output, and every text a
    /// tag collects before writing it on (spaceless, filter, block.super and
    /// the like), so text inside such tags counts once per tag around it.
    qint64 maxOutputBytes = 0;
    /// Wall-clock time of one render.
    qint64 maxMilliseconds = 0;
    /// Loop iterations in total, empty bodies included.
    qint64 maxLoopIterations = 0;
    /// Characters of a text, or elements of a list or map, that one filter
    /// produces.
    qint64 maxValueSize = 0;

    /// Whether any limit is set.
    bool isActive() const
    {
        return maxOutputBytes > 0 || maxMilliseconds > 0 || maxLoopIterations > 0 || maxValueSize > 0;
    }
};

/// Counts one loop iteration against the limits of the render running on
/// the calling thread, and checks its time; throws Exception when past them.
/// Tags that loop call it once per iteration. Outside a limited render it
/// does nothing.
VORLIN_EXPORT void countLoopIteration();

} // namespace Vorlin

#endif
