#pragma once

// The current traces of the scope in Test mode: smoothing, gain and the points
// of each channel's trace. Plain C++; the widget only copies the points.

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "view/PageModel.h"

#include <cstdint>
#include <vector>

namespace brx::view {

// Weight of the previous output in the smoothing of every trace.
inline constexpr int kSmoothingPercent = 90;

// First-order low-pass over buf[0 .. n-2], in place, starting from 0; percent is
// the weight of the previous output. The last sample stays as it is, and n of 0
// or 1 changes nothing.
void smoothSamples(std::int16_t *buf, int n, int percent);

// The number of samples a Test pass plots per channel: the trace length, kept
// within the sample buffers (the bench can announce up to 2550).
int plottedLength(const DeviceState &state);

// Replaces x/y by the trace of `channel` from the first `count` samples of its
// buffer (count is kept within 0..2500). The samples are smoothed in `work`;
// the device state is only read. With a resistor value of 0 nothing can be
// scaled, and x/y are left untouched.
void plotChannel(const DeviceState &state, int channel, int count, SampleBuffer &work, std::vector<double> &x,
                 std::vector<double> &y);

// The Test-mode plot: every trace is cleared, then each present and enabled
// channel is plotted with plottedLength() samples, smoothed in traces.work.
// Once the vectors have grown to that length, a pass allocates nothing.
void plotTestTraces(const DeviceState &state, TraceSet &traces);

} // namespace brx::view
