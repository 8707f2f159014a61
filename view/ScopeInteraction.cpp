/*
 * Turns mouse releases on the scope into changes of its marked points, and carries out the clear
 * button. The first scopeMouseUp overload only decides the action; the second applies it to the
 * ScopeModel.
 */
#include "view/ScopeInteraction.h"

#include <cstdio>

namespace brx::view {

PointAction scopeMouseUp(MouseButton button, int mode, double t, int markedCount)
{
    switch (button) {
    // Only mode 0 marks, and only strictly right of 0; a release at t ≤ 0 adds nothing.
    case MouseButton::Left: return mode == 0 && t > 0 ? PointAction::Add : PointAction::None;
    // With no marks a right click does nothing, so removeLastPoint is never called on an empty
    // list.
    case MouseButton::Right: return markedCount > 0 ? PointAction::RemoveLast : PointAction::None;
    default: return PointAction::None;
    }
}

bool scopeMouseUp(ScopeModel &scope, MouseButton button, int mode, double t, double current)
{
    switch (scopeMouseUp(button, mode, t, scope.points().size())) {
    case PointAction::Add: scope.addPoint(t, current); return true;
    case PointAction::RemoveLast: scope.removeLastPoint(); return true;
    case PointAction::None: break;
    }
    return false;
}

std::string markText(double t)
{
    char buf[64];
    // Going through float first makes the text show the single-precision value.
    std::snprintf(buf, sizeof buf, "%1.2f", double(float(t)));
    return buf;
}

void clearSamples(DeviceState &state)
{
    for (auto &buffer : state.samples)
        buffer.fill(0);
}

void clearScope(DeviceState &state, ScopeModel &scope)
{
    clearSamples(state);
    scope.clearTraces();
    scope.clearPoints();
}

// pulseWidth 120 gives 13.0, one ms past the 12.0 of a Test pass.
double etalonAxisMax(int pulseWidth) { return pulseWidth / 10.0 + 1.0; }

} // namespace brx::view
