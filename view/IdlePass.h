#pragma once

// One idle pass of the Terminal page as a plain function of the device state.
// The caller pauses before it, applies the returned PageModel and the traces to
// the widgets, and does the work that needs the rest of the program (the pending
// parameter command, the visit curves of the report chart, and the LPG key only
// while the Terminal page is shown).

#include "device/DeviceState.h"
#include "view/PageModel.h"

#include <string>

namespace brx::view {

// Name tables of the mode panel; "" for a value a table does not cover.
const char *modeName(int mode);       // 0..4
const char *subModeName(int subMode); // Flow sub-modes 0..3
const char *runStateName(int runFlag);

// The mode text before the mode-specific work (Cleaning then adds its step).
std::string modeText(const DeviceState &state);

// Runs one pass in the pass's order: the update rules 1 to 4 change the state
// (device info slot, masks, present count, channel map, and in Flow Dynamic or
// Auto the cursor row and the flow values); in Test mode the traces are
// replaced and state.work is used as scratch. In other modes the traces are
// left as they are.
PageModel computePass(DeviceState &state, TraceSet &traces);

} // namespace brx::view
