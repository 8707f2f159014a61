#include "view/Traces.h"

#include <algorithm>

namespace brx::view {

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

void plotChannel(const DeviceState &state, int channel, int count, SampleBuffer &work, std::vector<double> &x,
                 std::vector<double> &y)
{
    const int r = state.resistor;
    if (r == 0 || channel < 0 || channel >= kChannels)
        return;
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

    x.resize(std::size_t(n));
    y.resize(std::size_t(n));
    double *xs = x.data();
    double *ys = y.data();
    const std::int16_t *smoothed = work.data();
    for (int i = 0; i < n; ++i) {
        xs[i] = i * period;
        ys[i] = float(smoothed[i] * gain / divisor);
    }
}

void plotTestTraces(const DeviceState &state, TraceSet &traces)
{
    const int n = plottedLength(state);
    const int plotted = state.resistor != 0 ? PresentChannels(state.presentMask).enabledChannels(state.enabledMask) : 0;
    for (int c = 0; c < kChannels; ++c) {
        auto &x = traces.x[std::size_t(c)];
        auto &y = traces.y[std::size_t(c)];
        // A plotted trace is overwritten point by point; clearing it first would
        // only make the resize fill it with zeros again on every pass.
        if ((plotted >> c) & 1) {
            plotChannel(state, c, n, traces.work, x, y);
        } else {
            x.clear();
            y.clear();
        }
    }
}

} // namespace brx::view
