#pragma once

#include "device/FrameLayout.h"

#include <array>
#include <cstdint>

namespace brx {

// Sizes fixed by the bench's protocol.
inline constexpr int kChannels = 6;
inline constexpr int kFrameImageSize = 80;
inline constexpr int kSamplesPerChannel = 2500;
inline constexpr int kInfoBlockSize = 18;

// Mode values of frame byte 1, bits 0..3.
enum Mode : int {
    ModeTest = 0,
    ModeFlow = 1,
    ModeCleaning = 2,
    ModeDemagnetisation = 3,
    ModeLpg = 4,
    ModeChannelEnable = 14,
    ModeSettings = 15,
};

// Flow sub-modes.
enum FlowSubMode : int { FlowStatic = 0, FlowDynamic = 1, FlowAuto = 2, FlowLeak = 3 };

// The last decoded bench status. Plain data owned by the bench session and only
// ever touched on the user-interface thread; everything starts at zero. The
// session keeps the derived fields (masks, present count, channel map, device
// info, Flow values) up to date with every frame and datagram.
struct DeviceState {
    std::array<std::uint8_t, kFrameImageSize> frame{}; // latest frame from byte 0; older bytes stay beyond its end
    int mode = 0;          // 0..15 from a frame, 0..255 from a datagram
    int subMode = 0;       // 0..7 from a frame, 0..255 from a datagram
    int runFlag = 0;       // 1 while the bench runs a procedure
    int page = 0;          // byte 7 of the latest frame
    int resistor = 0;      // hundredths of an ohm; 0: no curve is plotted
    int injectorType = 0;  // 0..15 from a frame, 0..255 from a datagram
    int messageCode = 0;   // 0..15
    int pulseWidth = 0;    // tenths of a millisecond
    int traceLength = 0;   // samples plotted per channel, 0..2550
    int cleaningStep = 0;  // hundredths of a millisecond
    std::array<int, kChannels> cleaningTimes{}; // microseconds, by present ordinal
    int cursorChannel = 0; // 0..5, Channel enable mode
    int cursorRow = 0;     // parameter grid row
    int presentMask = 0;
    int enabledMask = 0;   // by present ordinal, not by channel
    int presentCount = 0;  // 0 in modes 14 and above
    std::array<int, kChannels> channelMap{}; // present ordinal -> channel
    int flowCycles = 0;
    int flowPulse = 0;     // microseconds
    int flowVoltage = 0;   // volts
    std::array<std::array<std::int16_t, kSamplesPerChannel>, kChannels> samples{};
    std::array<std::uint8_t, kInfoBlockSize> info{}; // slot 12 is the model code

    int modelCode() const { return info[12]; }
};

} // namespace brx
