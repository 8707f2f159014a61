#include "view/Traces.h"

#include "diagnosis/Features.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace brx::view {

// The diagnosis undoes this smoothing to find the current the bench
// measured: the two must never part.
static_assert(kSmoothingPercent / 100.0 == diagnosis::kDisplaySmoothing);

namespace {

// Truncation toward zero, kept inside the 16-bit range for any percent a
// caller might pass (for 0..100 the running value cannot leave it).
std::int16_t truncateToInt16(float v)
{
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return std::int16_t(v);
}

} // namespace

void smoothSamples(std::int16_t *buf, int n, int percent)
{
    const float a = float(percent) / 100.0f;
    // Only the running value is single precision. Each step is formed in
    // double, where both products are exact (a float times a 16-bit sample, a
    // float times a float), so the store into v is the one rounding; forming
    // it in float would round three times and now and then move a truncated
    // sample by one.
    const double keep = a;
    const double take = 1.0 - keep;
    float v = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
        v = float(take * buf[i] + keep * v);
        buf[i] = truncateToInt16(v);
    }
}

int plottedLength(const DeviceState &state)
{
    return std::clamp(state.traceLength, 0, kSamplesPerChannel);
}

bool plotChannel(const DeviceState &state, int channel, int count, SampleBuffer &work, Curve &trace)
{
    const int r = state.resistor;
    if (r == 0 || channel < 0 || channel >= kChannels)
        return false;
    const int n = std::clamp(count, 0, kSamplesPerChannel);

    std::copy_n(state.samples[std::size_t(channel)].data(), n, work.data());
    smoothSamples(work.data(), n, kSmoothingPercent);

    // The search starts from 0: a trace below zero gets the base gain alone.
    int peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, int(work[std::size_t(i)]));

    // Gain and divisor are single-precision values; the points are formed in
    // double from them.
    const double gain = float((peak / 800.0 * 0.005) / r + 0.0005);
    const double divisor = float(r / 100.0);
    const double period = kSamplePeriodMs;

    // Overwritten point by point; whether a point moved is seen on the way,
    // in the same pass over the memory.
    bool changed = trace.x.size() != std::size_t(n);
    trace.x.resize(std::size_t(n));
    trace.y.resize(std::size_t(n));
    double *xs = trace.x.data();
    double *ys = trace.y.data();
    const std::int16_t *smoothed = work.data();
    // Compared as bit patterns, which the compiler runs several points at a
    // time, as it does the plain writing; a comparison of the values it would
    // run one by one. They differ only for a zero of the other sign, which
    // counts as a change and costs no more than a redraw.
    std::uint64_t moved = 0;
    for (int i = 0; i < n; ++i) {
        const double x = i * period;
        const double y = float(smoothed[i] * gain / divisor);
        moved |= (std::bit_cast<std::uint64_t>(xs[i]) ^ std::bit_cast<std::uint64_t>(x)) |
                 (std::bit_cast<std::uint64_t>(ys[i]) ^ std::bit_cast<std::uint64_t>(y));
        xs[i] = x;
        ys[i] = y;
    }
    return changed || moved != 0;
}

void plotTestTraces(const DeviceState &state, ScopeModel &scope, SampleBuffer &work)
{
    const int n = plottedLength(state);
    const int plotted = state.resistor != 0 ? PresentChannels(state.presentMask).enabledChannels(state.enabledMask) : 0;
    for (int c = 0; c < kChannels; ++c) {
        if ((plotted >> c) & 1)
            scope.rewriteTrace(c, [&](Curve &trace) { return plotChannel(state, c, n, work, trace); });
        else
            scope.clearTrace(c);
    }
}

} // namespace brx::view
