/*
 * Turns the bench's command codes into changes of a DemoState. applyDemoCommand handles row-select
 * codes and mode keys directly, and passes the arrow keys to upDown and leftRight, which act by
 * mode and, in Settings, through adjustSetting. Every value an arrow changes is clamped, so
 * repeated presses stop at the limit rather than wrapping.
 */
#include "device/demo/DemoKeys.h"

#include "device/FrameLayout.h"

#include <algorithm>

namespace brx {
namespace {

// The row under the settings cursor changes by one step.
void adjustSetting(DemoState &s, int step)
{
    // Rows not listed (0, 2 and 10..13) ignore the arrows. Backlight and the two PWM rows move in
    // steps of 5.
    switch (s.settingsRow) {
    case 1: s.injectorType = std::clamp(s.injectorType + step, 0, 4); break;
    case 3: s.backlight = std::clamp(s.backlight + 5 * step, 0, 100); break;
    case 4: s.resistor = std::clamp(s.resistor + step, 1, 63); break;
    case 5: s.pauseSeconds = std::clamp(s.pauseSeconds + step, 0, 9); break;
    case 6: s.stroboscope ^= 1; break;
    case 7: s.sensitivity = std::clamp(s.sensitivity + step, 1, 9); break;
    case 8: s.cleaningPwm = std::clamp(s.cleaningPwm + 5 * step, 0, 100); break;
    case 9: s.flowPwm = std::clamp(s.flowPwm + 5 * step, 0, 100); break;
    default: break; // measured or fixed values
    }
}

// Up (-1) and down (+1).
void upDown(DemoState &s, int step)
{
    if (s.mode == ModeSettings) {
        setDemoSettingsRow(s, s.settingsRow + step);
    } else if (s.mode == ModeChannelEnable) {
        const int bit = 1 << s.cursorChannel;
        // 5 (up) sets the cursor channel's switch bit and 4 (down) clears it.
        s.channelEnable = step < 0 ? s.channelEnable | bit : s.channelEnable & ~bit;
    } else if (s.mode == ModeFlow && s.flowCounting()) {
        // Auto shows two rows and Dynamic three, so the cursor stops at 1 or 2.
        s.flowCursor = std::clamp(s.flowCursor + step, 0, s.flowSubMode == FlowAuto ? 1 : 2);
    }
}

// Left (-1) and right (+1).
void leftRight(DemoState &s, int step)
{
    if (s.mode == ModeSettings) {
        adjustSetting(s, step);
    } else if (s.mode == ModeChannelEnable) {
        s.cursorChannel = std::clamp(s.cursorChannel + step, 0, kChannels - 1);
    } else if (s.mode == ModeTest) {
        setDemoPulseWidth(s, s.pulseWidth + step);
    } else if (s.mode == ModeFlow && s.flowCounting()) {
        // Auto has no rpm row: its rows start at the cycle target.
        switch (s.flowCursor + (s.flowSubMode == FlowAuto ? 1 : 0)) {
        case 0: s.flowRpmSetting = std::clamp(s.flowRpmSetting + 100 * step, 500, 9000); break;
        case 1: s.flowTarget = std::clamp(s.flowTarget + 100 * step, 100, 9900); break;
        default: s.flowPulseUs = std::clamp(s.flowPulseUs + 100 * step, 500, 20000); break;
        }
    }
}

} // namespace

void setDemoPulseWidth(DemoState &s, int tenthsOfMs) { s.pulseWidth = std::clamp(tenthsOfMs, 10, 140); }

void setDemoSettingsRow(DemoState &s, int row) { s.settingsRow = std::clamp(row, 0, layout::kSettingsRows - 1); }

void applyDemoCommand(DemoState &s, std::uint8_t code, std::int64_t nowUs)
{
    // Row codes are handled here and never reach the switch. 0x1D selects row 13 through code &
    // 0x0F, which relies on there being fewer than 16 rows. Outside Settings they do nothing.
    if (code >= 0x10 && code < 0x10 + layout::kSettingsRows) {
        if (s.mode == ModeSettings)
            s.settingsRow = code & 0x0F;
        return;
    }
    switch (code) {
    case 3: s.enterMode(ModeTest); break;
    case 7: s.enterMode(ModeFlow); break;
    case 11: s.enterMode(ModeCleaning); break;
    case 2: s.enterMode(ModeDemagnetisation); break;
    case 6:
        if (s.modelCode() == 100 || s.modelCode() == 110) // only the LPG models have it
            s.enterMode(ModeLpg);
        break;
    // From any mode but Settings, 12 goes to Settings; from Settings it goes to Channel enable.
    case 12: s.enterMode(s.mode == ModeSettings ? ModeChannelEnable : ModeSettings); break;
    case 8:
        // Only the modes up to LPG have a procedure to start.
        if (s.mode <= ModeLpg)
            s.setRunning(!s.running, nowUs);
        break;
    case 10:
        if (s.mode == ModeFlow)
            s.setFlowSubMode((s.flowSubMode + 1) % 4);
        else if (s.mode == ModeSettings)
            s.settingsRow = s.settingsPage() == 0 ? 10 : 0;
        break;
    case 5: upDown(s, -1); break;
    case 4: upDown(s, 1); break;
    case 1: leftRight(s, -1); break;
    case 9: leftRight(s, 1); break;
    default: break;
    }
}

} // namespace brx
