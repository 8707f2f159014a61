#pragma once

#include "device/DeviceState.h"
#include "device/FrameLayout.h"

#include <array>
#include <cstdint>

namespace brx {

// What the simulated bench is and does: its mode, its run, its injectors and
// settings, as the keys change them and the frames report them. Time is
// "now" in microseconds from any fixed origin, handed in by the caller.
struct DemoState {
    static constexpr int kAllChannels = (1 << kChannels) - 1;
    static constexpr int kDefaultResistor = 10;   // 0.10 ohm
    static constexpr int kDefaultPulseWidth = 40; // 4.0 ms scope window
    static constexpr std::int64_t kMessagePeriodUs = 5'000'000;
    static constexpr std::int64_t kMessageShowUs = 1'000'000;

    DemoState();

    // ---- Mode and run ------------------------------------------------------------

    // Enters a mode (0..15): a running procedure stops, and the stream of the
    // new mode starts from its beginning (modeEntries counts the entries).
    void enterMode(int newMode);
    // The Flow sub-mode 0..3; a Flow run stops when it changes.
    void setFlowSubMode(int subMode);
    // What frame byte 1 carries: the Flow sub-mode in Flow, else 0.
    int subMode() const { return mode == ModeFlow ? flowSubMode : 0; }
    // Start or stop the procedure; the elapsed time counts from nowUs.
    void setRunning(bool on, std::int64_t nowUs);
    void stop() { running = false; }
    std::int64_t elapsedUs(std::int64_t nowUs) const;
    // Flow Dynamic or Auto: the two sub-modes with the three-row grid and a counted run.
    bool flowCounting() const { return flowSubMode == FlowDynamic || flowSubMode == FlowAuto; }
    // A running Flow Dynamic or Auto count moves on to nowUs and stops at its target.
    void advanceFlow(std::int64_t nowUs);
    int flowRpm() const;

    // ---- What the frames report ----------------------------------------------------

    // Injectors that count as present: connected and switched on in Channel enable.
    int presentMask() const { return connectedMask & channelEnable; }
    int settingsPage() const { return settingsRow >= 10 ? 1 : 0; }
    int modelCode() const { return info[12]; }
    // The page-2 message code at time nowUs.
    int messageCodeAt(std::int64_t nowUs) const;
    // Trace length in samples that page 4 announces (a multiple of 10).
    int traceLength() const;

    int mode = ModeTest;
    int flowSubMode = FlowDynamic;
    bool running = false;
    std::int64_t runStartUs = 0;
    std::uint32_t modeEntries = 0;

    int connectedMask = kAllChannels; // a full bench: six injectors
    int enabledMask = kAllChannels;   // by present ordinal
    int channelEnable = kAllChannels; // the per-position switches of Channel enable, by channel
    int cursorChannel = 0;
    int settingsRow = 0;
    int injectorType = 0;
    int resistor = kDefaultResistor;
    int pulseWidth = kDefaultPulseWidth; // tenths of a millisecond
    int messageCode = 0;                 // steady page-2 code
    int stuckChannel = -1;               // the channel (0..5) whose injector's armature is stuck; -1: none
    bool timedMessages = false;          // one second of every five: 3 and 2 in turn
    std::array<std::uint8_t, layout::kInfoSlots> info{};

    // Settings values (page 0).
    int firmware = 312;       // 3.12
    int supplyVoltage = 1385; // 13.85 V
    int backlight = 80;
    int pauseSeconds = 3;
    int stroboscope = 1;
    int sensitivity = 5;
    int cleaningPwm = 50;
    int flowPwm = 30;

    // Flow.
    int flowRpmSetting = 3000;
    int flowPulseUs = 2500;
    int flowVolts = 14;
    int flowCursor = 0;
    int flowTarget = 1000;
    int flowCycles = 0;
    std::int64_t flowLastUs = 0;
    std::int64_t flowRevUs = 0; // revolutions x microseconds of the current run
};

} // namespace brx
