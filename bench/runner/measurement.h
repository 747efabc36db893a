#ifndef VORLIN_BENCH_MEASUREMENT_H
#define VORLIN_BENCH_MEASUREMENT_H

#include <QtCore/QtGlobal>

#include <functional>

namespace VorlinBench
{

/// Median milliseconds of compiling from fresh state: at least 3 times and
/// for at least half a second.
double medianCompileMs(const std::function<void()> &compileAll);

/// Microseconds per render: a warm-up of at least 0.2 s picks the number of
/// renders that fills @p seconds, run as 10 equal batches; the median batch
/// counts. @p render returns the output's size, so the work stays visible.
double medianRenderUs(const std::function<qsizetype()> &render, double seconds);

} // namespace VorlinBench

#endif
