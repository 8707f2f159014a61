#pragma once

// The bench's byte layouts: the frame (the payload of a HID input report, its
// bytes numbered from 0), the status datagram and the command report. This is
// the one place that knows where a field lies; the decoder, the derived state,
// the grids and the simulated bench all read and write through these names.
// Multi-byte values are little-endian: the lower byte number holds the low byte.

#include <cstddef>
#include <cstdint>

namespace brx {

// Sample values each Test frame carries.
inline constexpr int kSamplesPerFrame = 28;

namespace layout {

// A frame as the bench sends it: the 8-byte header and the body of its mode.
inline constexpr std::size_t kFrameSize = 64;

// ---- Header, in every frame ---------------------------------------------------

// Byte 0 by mode: Test, the present ordinal of the channel whose samples the
// frame carries; Channel enable, the cursor channel; Settings, the cursor row.
inline constexpr std::size_t kSelector = 0;
inline constexpr int kSettingsRows = 14; // the Settings cursor row is byte 0 modulo this

// Byte 1: mode in bits 0..3, sub-mode in bits 4..6, run flag in bit 7.
inline constexpr std::size_t kModeByte = 1;
inline constexpr int kModeBits = 0x0F;
inline constexpr int kSubModeShift = 4;
inline constexpr int kSubModeBits = 0x07;
inline constexpr int kRunFlagShift = 7;

// Byte 2: a status value whose meaning the page (byte 7) gives.
inline constexpr std::size_t kStatus = 2;
enum StatusPage : int {
    PageResistor = 1,       // resistor value
    PageTypeAndMessage = 2, // injector type in bits 0..3, message code in bits 4..7
    PagePulseWidth = 3,     // pulse width
    PageTraceLength = 4,    // trace length divided by kTraceLengthUnit
};
inline constexpr int kInjectorTypeBits = 0x0F;
inline constexpr int kMessageShift = 4;
inline constexpr int kTraceLengthUnit = 10;

// Bytes 3 and 4: while running, the 16-bit elapsed seconds; while stopped, a
// device-info slot number (modulo kInfoSlots, so slot 15 is never sent) and its value.
inline constexpr std::size_t kElapsed = 3;
inline constexpr std::size_t kInfoSlot = 3;
inline constexpr std::size_t kInfoValue = 4;
inline constexpr int kInfoSlots = 15;

// Byte 5: present mask by channel; byte 6: enabled mask by present ordinal.
inline constexpr std::size_t kPresentMask = 5;
inline constexpr std::size_t kEnabledMask = 6;
// Byte 7: the page: the sample block in Test, the meaning of byte 2, the settings page.
inline constexpr std::size_t kPage = 7;

// ---- Bodies, by mode -----------------------------------------------------------

namespace test {
// Sample k (signed 16 bits) in bytes kSamples + 2k and the next.
inline constexpr std::size_t kSamples = 8;
// Block p lands at sample position (p * kSamplesPerFrame) modulo this; no
// second modulo is taken, so positions reach 1996 + 27 at most.
inline constexpr int kPositionWrap = 2000;
constexpr std::size_t sample(int k) { return kSamples + 2 * std::size_t(k); }
} // namespace test

namespace flow { // sub-modes Dynamic and Auto
inline constexpr std::size_t kRpm = 8;     // 16 bits
inline constexpr std::size_t kCycles = 10; // 16 bits
inline constexpr std::size_t kPulse = 12;  // 16 bits, microseconds
inline constexpr std::size_t kCursor = 14; // grid row; Auto shows it one row lower
inline constexpr std::size_t kVoltage = 15; // 16 bits, volts
inline constexpr std::size_t kPercent = 17; // shown beside the cycle count
} // namespace flow

namespace cleaning {
inline constexpr std::size_t kStep = 8;  // hundredths of a millisecond
inline constexpr std::size_t kTimes = 9; // six 16-bit opening times by present ordinal, microseconds
constexpr std::size_t time(int ordinal) { return kTimes + 2 * std::size_t(ordinal); }
} // namespace cleaning

namespace demagnetisation {
inline constexpr std::size_t kPulse = 8; // 16 bits, microseconds
} // namespace demagnetisation

namespace settings {
// Page 0.
inline constexpr std::size_t kFirmware = 8;       // 16 bits, version times 100
inline constexpr std::size_t kSupplyVoltage = 10; // 16 bits, hundredths of a volt
inline constexpr std::size_t kInjectorType = 12;  // modulo kInjectorTypeValues
inline constexpr int kInjectorTypeValues = 14;
inline constexpr std::size_t kBacklight = 13;     // percent
inline constexpr std::size_t kResistor = 14;      // bits kResistorBits: hundredths of an ohm
inline constexpr int kResistorBits = 0x3F;
inline constexpr std::size_t kFlowPause = 15;     // seconds
inline constexpr std::size_t kStroboscope = 16;   // bit 0
inline constexpr std::size_t kSensitivity = 17;
inline constexpr std::size_t kCleaningPwm = 18;   // percent
inline constexpr std::size_t kFlowPwm = 19;       // percent
// Page 1. The port is shown as the decimal byte kWifiPort + 1 followed by the
// decimal byte kWifiPort; the address from byte kWifiIp + 3 down to kWifiIp.
inline constexpr std::size_t kWifiPort = 8;
inline constexpr std::size_t kWifiIp = 12;
inline constexpr std::size_t kWifiNetwork = 16;  // text, ended by a zero byte or the field's end
inline constexpr std::size_t kWifiPassword = 32; // the same
inline constexpr std::size_t kWifiTextSize = 16;
} // namespace settings

// ---- Status datagram (UDP) -----------------------------------------------------

namespace datagram {
inline constexpr std::size_t kSignature = 0; // two bytes
inline constexpr std::uint8_t kSignatureFirst = 0xE5;
inline constexpr std::uint8_t kSignatureSecond = 0x5E;
inline constexpr std::size_t kMode = 2;         // whole byte
inline constexpr std::size_t kSubMode = 3;      // whole byte
inline constexpr std::size_t kInjectorType = 4; // whole byte
inline constexpr std::size_t kValue = 5;        // 16 bits, not interpreted
inline constexpr std::size_t kSize = kValue + 2;
} // namespace datagram

// ---- Command report (HID output report) ----------------------------------------

namespace command {
inline constexpr std::size_t kReportId = 0; // always 0
inline constexpr std::size_t kLead = 1;
inline constexpr std::size_t kCode = 2;
inline constexpr std::size_t kTrail = 3;
inline constexpr std::uint8_t kLeadValue = 0x05;
inline constexpr std::uint8_t kTrailValue = 0x55;
inline constexpr std::size_t kMinSize = kTrail + 1; // zeros follow up to the device's report length
} // namespace command

// ---- Reading and writing -------------------------------------------------------

// The 16-bit little-endian value at byte `at`.
constexpr int u16(const std::uint8_t *bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }
inline void putU16(std::uint8_t *bytes, std::size_t at, int value)
{
    bytes[at] = std::uint8_t(value & 0xFF);
    bytes[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

} // namespace layout
} // namespace brx
