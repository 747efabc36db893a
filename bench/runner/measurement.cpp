/*
 * Times a callable on a steady clock and reports the median, which a few slow runs hardly move.
 * Compiling is sampled call by call until both a minimum count and a minimum time are reached, or
 * a maximum count. Rendering is first timed in a warm-up, whose mean cost sets the size of the
 * batches sampled next.
 */
#include "measurement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace VorlinBench
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int batches = 10;
constexpr double warmUpSeconds = 0.2;
constexpr double compileSeconds = 0.5;
constexpr int compileMinRepeats = 3;
constexpr int compileMaxRepeats = 1000;

double nanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Takes a copy because it sorts, and needs at least one sample. With 10 batches it averages the
// fifth and sixth.
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

} // namespace

double medianCompileMs(const std::function<void()> &compileAll)
{
    std::vector<double> samples;
    const auto start = Clock::now();
    // A 1 s compile gets 3 samples and a 100 ms one about 5, while a very quick one stops at
    // 1,000.
    while (samples.size() < compileMinRepeats || nanosecondsSince(start) < compileSeconds * 1e9) {
        const auto t0 = Clock::now();
        compileAll();
        samples.push_back(nanosecondsSince(t0) / 1e6);
        if (samples.size() >= compileMaxRepeats)
            break;
    }
    return median(samples);
}

double medianRenderUs(const std::function<qsizetype()> &render, double seconds)
{
    qsizetype sink = 0;
    long calls = 0;
    const auto warmUp = Clock::now();
    while (calls < 2 || nanosecondsSince(warmUp) < warmUpSeconds * 1e9) {
        sink += render();
        ++calls;
    }
    const double perCall = nanosecondsSince(warmUp) / calls;
    const long total = std::max<long>(batches, std::lround(seconds * 1e9 / perCall));
    // Rounds up, so a batch has at least one render: 50 us per call and 2 s give 40,000 renders in
    // batches of 4,000, and a total of 15 gives batches of 2.
    const long perBatch = (total + batches - 1) / batches;

    std::vector<double> perRender;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = Clock::now();
        for (long i = 0; i < perBatch; ++i)
            sink += render();
        perRender.push_back(nanosecondsSince(t0) / perBatch / 1e3);
    }
    // Never true; keeps the renders from being optimised away.
    if (sink == 42)
        std::puts("");
    return median(perRender);
}

} // namespace VorlinBench
