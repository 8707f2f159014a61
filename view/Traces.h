#pragma once

// The current traces of the scope in Test mode: smoothing, gain and the points
// of each channel's trace, written into the scope model. Plain C++; the widget
// only copies the points.

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "scope/ScopeModel.h"
#include "view/PageModel.h"

#include <cstdint>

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

// Replaces `trace` by the trace of `channel` from the first `count` samples of
// its buffer (count is kept within 0..2500), in place, and says whether any
// point changed. The samples are smoothed in `work`; the device state is only
// read. With a resistor value of 0 nothing can be scaled, and the trace is
// left untouched.
bool plotChannel(const DeviceState &state, int channel, int count, SampleBuffer &work, Curve &trace);

// The Test-mode plot into the scope model: each present and enabled channel
// is plotted with plottedLength() samples, smoothed in `work`, and every other
// trace is cleared. Once the traces have grown to that length, a pass
// allocates nothing; a trace that comes out as it was counts no change.
void plotTestTraces(const DeviceState &state, ScopeModel &scope, SampleBuffer &work);

} // namespace brx::view
