#pragma once

// One idle pass of the Terminal page as two plain functions: applyUpdateRules
// brings the derived device state up to date from the latest frame image, and
// describePage says what the page shows, reading the state only. The caller
// pauses before them, applies the returned PageModel and the traces to the
// widgets, and does the work that needs the rest of the program (the pending
// parameter command, the visit curves of the report chart, and the LPG key
// only while the Terminal page is shown).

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

// The state changes of a pass, in the order it needs them: the device-info
// slot (while stopped), the masks, the present count and the channel map (modes
// below 14), then in Flow Dynamic or Auto the cursor row and the flow values.
// The model code that the same pass shows comes from the slot written here.
void applyUpdateRules(DeviceState &state);

// What the page shows for the state. In Test mode the traces are replaced
// (smoothed in traces.work); in other modes they are left as they are.
PageModel describePage(const DeviceState &state, TraceSet &traces);

} // namespace brx::view
