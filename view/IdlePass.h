#pragma once

// One idle pass of the Terminal page as a plain function: describePage says
// what the page shows, reading the device state only. The bench session has
// already brought the state's derived fields up to date with every frame, so
// the pass sees them whole. In Test mode it writes the traces into the scope
// model. The caller pauses before it, applies the returned PageModel and the
// scope model to the widgets, and does the work that needs the rest of the
// program (the link status, and the LPG key only while the Terminal page is
// shown).

#include "device/DeviceState.h"
#include "scope/ScopeModel.h"
#include "view/PageModel.h"

#include <string>

namespace brx::view {

// Name tables of the mode panel; "" for a value a table does not cover.
const char *modeName(int mode);       // 0..4
const char *subModeName(int subMode); // Flow sub-modes 0..3
const char *runStateName(int runFlag);

// The mode text before the mode-specific work (Cleaning then adds its step).
std::string modeText(const DeviceState &state);

// What the page shows for the state. In Test mode the traces of the scope
// model are rewritten (smoothed in `work`), unless the model is held; in other
// modes they are left as they are.
PageModel describePage(const DeviceState &state, ScopeModel &scope, SampleBuffer &work);

} // namespace brx::view
