#pragma once

#include "device/demo/DemoState.h"

#include <cstdint>

namespace brx {

// What the simulated bench does with a command code, at time nowUs (which only
// matters for Start):
// 3 Test, 7 Flow, 11 Cleaning, 2 Demagnetisation, 6 LPG (only on the LPG models
// 100 and 110), 12 Settings; 12 in Settings enters Channel enable and 12 in
// Channel enable goes back to Settings. A mode key stops a running procedure.
// 8 starts and stops the procedure (modes 0..4). 10: next Flow sub-mode (stops
// a run), in Settings the other page (cursor to row 0 or 10).
// Arrows: in Settings 5/4 move the row cursor, 1/9 change the selected setting;
// in Channel enable 1/9 move the channel cursor, 5 switches the channel on and
// 4 off; in Flow Dynamic/Auto 5/4 move the row cursor and 1/9 change the value
// under it (rpm, cycle target, pulse); in Test 1/9 shorten or lengthen the pulse.
// 16..29 (0x10 | row) select a settings row in Settings. 240, the keep-alive,
// and unknown codes change nothing: the demo bench never stops streaming for
// want of a keep-alive.
void applyDemoCommand(DemoState &state, std::uint8_t code, std::int64_t nowUs);

// The scope window in tenths of a millisecond, kept within what the demo bench offers.
void setDemoPulseWidth(DemoState &state, int tenthsOfMs);
// The settings cursor, kept within the fourteen rows.
void setDemoSettingsRow(DemoState &state, int row);

} // namespace brx
