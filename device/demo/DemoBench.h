#pragma once

#include "device/DeviceState.h"
#include "device/FrameLayout.h"
#include "device/demo/DemoFrameEncoder.h"
#include "device/demo/DemoSchedule.h"
#include "device/demo/DemoState.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace brx {

// A simulated test bench: it answers the bench's one-byte commands and produces
// the 64-byte frames a real bench would stream, so that the program can be run
// and tested end to end without hardware. It puts together the bench's state
// (DemoState), what the keys do to it (DemoKeys), its injectors (DemoCurrent),
// its frames (DemoFrameEncoder) and when it sends them (DemoSchedule).
//
// Pure logic: no threads and no clock of its own. Every call that depends on
// time takes "now" in microseconds, counted from any fixed origin (DemoBackend
// uses the moment it was created). Not thread-safe; DemoBackend guards it.
//
// Without any injector the measuring modes 0..3 report message code 2. A Flow
// Dynamic or Auto run stops by itself at its cycle target.
class DemoBench {
public:
    static constexpr std::size_t kFrameSize = layout::kFrameSize;
    using Frame = std::array<std::uint8_t, kFrameSize>;

    static constexpr int kDefaultTestRate = DemoSchedule::kDefaultTestRate;
    static constexpr int kDefaultOtherRate = DemoSchedule::kDefaultOtherRate;
    static constexpr int kTestPages = DemoFrameEncoder::kTestPages;
    static constexpr int kSettingsRows = layout::kSettingsRows;
    static constexpr int kInfoSlots = layout::kInfoSlots;

    // Defaults.
    static constexpr int kAllChannels = DemoState::kAllChannels;
    static constexpr int kDefaultPresentMask = kAllChannels; // a full bench: six injectors
    static constexpr int kDefaultResistor = DemoState::kDefaultResistor;
    static constexpr int kDefaultPulseWidth = DemoState::kDefaultPulseWidth;
    static constexpr std::int64_t kMessagePeriodUs = DemoState::kMessagePeriodUs;
    static constexpr std::int64_t kMessageShowUs = DemoState::kMessageShowUs;

    // ---- Frames --------------------------------------------------------------

    // Produces the next frame for time nowUs (64 bytes, no report ID) and moves
    // the bench on. Produces a frame whenever it is called; nextFrameDueUs says
    // when the bench would send it.
    void frameAt(std::int64_t nowUs, std::uint8_t *out);
    Frame frameAt(std::int64_t nowUs);

    // When the next frame is due, at the rate of the current mode (DemoSchedule).
    std::int64_t nextFrameDueUs() const { return m_schedule.nextDueUs(frameRate()); }
    bool frameDue(std::int64_t nowUs) const { return nowUs >= nextFrameDueUs(); }

    // ---- Commands --------------------------------------------------------------

    // A command report's code, at time nowUs (which only matters for Start); see DemoKeys.
    void command(std::uint8_t code, std::int64_t nowUs);
    // The same at the time of the latest frame.
    void command(std::uint8_t code) { command(code, m_schedule.lastUs()); }

    int commandCount(std::uint8_t code) const { return m_commandCounts[code]; }
    int keepAliveCount() const { return m_commandCounts[240]; }
    long long totalCommands() const { return m_totalCommands; }

    // ---- Scripting -------------------------------------------------------------

    // Frames per second: Test mode and every other mode; 0 = unthrottled.
    void setRates(int testFramesPerSecond, int otherFramesPerSecond)
    {
        m_schedule.setRates(testFramesPerSecond, otherFramesPerSecond);
    }
    void setRate(int framesPerSecond) { setRates(framesPerSecond, framesPerSecond); }
    int frameRate() const { return m_schedule.rate(m_state.mode == ModeTest); } // of the current mode

    // Injectors connected, by channel (byte 5 in modes 0..13, together with
    // the channel-enable flags).
    void setPresentMask(int mask) { m_state.connectedMask = mask & kAllChannels; }
    // Byte 6: enabled channels, by present ordinal.
    void setEnabledMask(int mask) { m_state.enabledMask = mask & kAllChannels; }
    // The bench's per-position switches of Channel enable mode, by channel: byte
    // 5 shows them in mode 14; a switched-off position does not count as present.
    void setChannelEnableFlags(int mask) { m_state.channelEnable = mask & kAllChannels; }
    int presentMask() const { return m_state.presentMask(); }
    int enabledMask() const { return m_state.enabledMask; }
    int channelEnableFlags() const { return m_state.channelEnable; }

    // Mode as in frame byte 1 (0..15); a running procedure stops.
    void setMode(int mode) { m_state.enterMode(mode & layout::kModeBits); }
    int mode() const { return m_state.mode; }
    // The Flow sub-mode 0..3 (Static, Dynamic, Auto, Leak), kept while the
    // bench is in other modes; a Flow run stops when it changes.
    void setSubMode(int subMode) { m_state.setFlowSubMode(subMode); }
    int flowSubMode() const { return m_state.flowSubMode; }
    // What frame byte 1 carries: the Flow sub-mode in Flow, else 0.
    int subMode() const { return m_state.subMode(); }

    // Start or stop the procedure; the elapsed time counts from nowUs.
    void setRunning(bool running, std::int64_t nowUs) { m_state.setRunning(running, nowUs); }
    bool running() const { return m_state.running; }

    void setModelCode(int code) { m_state.info[12] = std::uint8_t(code); }
    int modelCode() const { return m_state.modelCode(); }
    void setInfoSlot(int slot, int value) { m_state.info[std::size_t(slot % kInfoSlots)] = std::uint8_t(value); }
    int infoSlot(int slot) const { return m_state.info[std::size_t(slot % kInfoSlots)]; }

    // Steady page-2 message code (0..15), sent whenever no timed message is due.
    void setMessageCode(int code) { m_state.messageCode = code & 0x0F; }
    // Timed messages: for one second of every five (from the second period on)
    // page-2 frames carry 3 ("Connect") and 2 in turn. Off by default.
    void setTimedMessages(bool on) { m_state.timedMessages = on; }
    // The page-2 message code at time nowUs.
    int messageCodeAt(std::int64_t nowUs) const { return m_state.messageCodeAt(nowUs); }

    // The injector on `channel` (0..5; -1: none) has a stuck armature: its
    // current shows no opening point.
    void setStuckChannel(int channel) { m_state.stuckChannel = channel >= 0 && channel < kChannels ? channel : -1; }
    int stuckChannel() const { return m_state.stuckChannel; }

    void setInjectorType(int type) { m_state.injectorType = type & 0x0F; }
    int injectorType() const { return m_state.injectorType; }
    void setResistor(int hundredthsOfOhm) { m_state.resistor = hundredthsOfOhm & 0x3F; }
    int resistor() const { return m_state.resistor; }
    // Scope window in tenths of a millisecond (frame page 3); the drive pulse
    // and the trace length follow it.
    void setPulseWidth(int tenthsOfMs);
    int pulseWidth() const { return m_state.pulseWidth; }
    // Trace length in samples that page 4 announces (a multiple of 10).
    int traceLength() const { return m_state.traceLength(); }

    int settingsRow() const { return m_state.settingsRow; }
    void setSettingsRow(int row);
    int settingsPage() const { return m_state.settingsPage(); }
    int cursorChannel() const { return m_state.cursorChannel; }

    // Flow: cycles of the current run and the run's cycle target. A Dynamic or
    // Auto run stops by itself when it reaches the target.
    int flowCycles() const { return m_state.flowCycles; }
    void setFlowTarget(int cycles) { m_state.flowTarget = cycles; }
    int flowTarget() const { return m_state.flowTarget; }
    int flowRpm() const { return m_state.flowRpm(); }

    // The current through a channel's injector, in amperes, at tMs from the
    // start of the trace, before sampling. The demo's injector model.
    double injectorCurrent(int channel, double tMs) const;
    // One sample as the bench sends it: the voltage over the measuring resistor
    // in ADC counts, with a little noise that changes from sweep to sweep.
    std::int16_t sampleAt(int channel, int position) const;

private:
    DemoSchedule m_schedule;
    DemoState m_state;
    DemoFrameEncoder m_encoder;
    std::array<int, 256> m_commandCounts{};
    long long m_totalCommands = 0;
};

} // namespace brx
