#pragma once

#include "device/DeviceState.h"
#include "scope/ScopeModel.h"

#include <string>

namespace brx::view {

enum class MouseButton { Left, Right, Other };
enum class PointAction { None, Add, RemoveLast };

// What a mouse release on the scope does with the marked points: the left button
// marks the time t under it in Test mode (only right of time 0); the right button
// takes back the last mark in any mode.
PointAction scopeMouseUp(MouseButton button, int mode, double t, int markedCount);
// The same on the scope's marks, for a release at the axis values (t, current).
// Returns whether the marks changed.
bool scopeMouseUp(ScopeModel &scope, MouseButton button, int mode, double t, double current);

// The mark beside a marked point: its time in ms, "%1.2f" of the single-precision value.
std::string markText(double t);

// The clear button's part in the device state: every sample of the six buffers
// goes to 0, so the next Test pass draws flat lines until new samples arrive.
void clearSamples(DeviceState &state);
// The clear button: the samples as above, the six traces and the marks gone;
// the etalon stays.
void clearScope(DeviceState &state, ScopeModel &scope);

// The etalon chart's time axis end when its page is opened: one ms past the scope's.
double etalonAxisMax(int pulseWidth);

} // namespace brx::view
