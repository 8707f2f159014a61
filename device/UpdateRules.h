#pragma once

#include "device/DeviceState.h"

namespace brx {

// Derived state, brought up to date by each idle pass from the frame image.

// The elapsed seconds to show: frame bytes 3..4 while running, else 0.
int elapsedSeconds(const DeviceState &state);

// Elapsed time and device info: returns elapsedSeconds(); while stopped, byte
// 4 is stored into device-info slot (byte 3 mod 15).
int updateElapsedAndInfo(DeviceState &state);

// Masks from frame bytes 5 and 6; present count back to 0.
void updateMasks(DeviceState &state);

// Only in modes below 14: channel map and present count from the present
// mask. Map entries at or beyond the count keep their old values. Counts from
// 0 itself, so it is safe to run without updateMasks before it.
void updateChannelMap(DeviceState &state);

// Flow with sub-mode Dynamic or Auto: cursor row from byte 14 (plus 1 in
// Auto); cycles only while stopped; pulse and voltage only for an injector
// type below 5. Does nothing in other modes and sub-modes.
void updateFlow(DeviceState &state);

// True when the channel is present and the enabled bit of its present ordinal is set.
bool channelPlotted(const DeviceState &state, int channel);

} // namespace brx
