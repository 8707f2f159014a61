#pragma once

#include "device/DeviceState.h"

namespace brx {

// Derived state, brought up to date from the frame image and the fields the
// decoder wrote. The bench session runs all of it after every frame and every
// datagram (applyUpdateRules), so the state is whole between any two of them.

// The elapsed seconds to show: the frame's elapsed time while running, else 0.
int elapsedSeconds(const DeviceState &state);

// Elapsed time and device info: returns elapsedSeconds(); while stopped, the
// frame's info value is stored into the device-info slot it names (mod 15).
int updateElapsedAndInfo(DeviceState &state);

// Present and enabled masks from the frame; present count back to 0.
void updateMasks(DeviceState &state);

// Only in modes below 14: channel map and present count from the present
// mask. Map entries at or beyond the count keep their old values. Counts from
// 0 itself, so it is safe to run without updateMasks before it.
void updateChannelMap(DeviceState &state);

// Flow with sub-mode Dynamic or Auto: cursor row from the frame's Flow
// cursor (plus 1 in Auto); cycles only while stopped; pulse and voltage only for an injector
// type below 5. Does nothing in other modes and sub-modes.
void updateFlow(DeviceState &state);

// All of the above, in the order they build on each other: the device-info
// slot (while stopped), the masks, the present count and the channel map
// (modes below 14), then in Flow Dynamic or Auto the cursor row and the flow
// values. Running it twice on the same frame changes nothing more.
void applyUpdateRules(DeviceState &state);

// True when the channel is present and the enabled bit of its present ordinal is set.
bool channelPlotted(const DeviceState &state, int channel);

} // namespace brx
