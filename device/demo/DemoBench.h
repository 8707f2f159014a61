#pragma once

#include "device/DeviceState.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace brx {

// A simulated test bench: it answers the bench's one-byte commands and produces
// the 64-byte frames a real bench would stream, so that the program can be run
// and tested end to end without hardware.
//
// Pure logic: no threads and no clock of its own. Every call that depends on
// time takes "now" in microseconds, counted from any fixed origin (DemoBackend
// uses the moment it was created). Not thread-safe; DemoBackend guards it.
//
// What the bench does, by mode:
// - Test (0): one frame per sample block. For each present channel in turn
//   (byte 0 = present ordinal) it sends blocks 0..71 (byte 7), 28 samples each,
//   of a peak-and-hold injector current: rise, peak, drop to a rippled hold
//   level, fall after the drive ends. Each channel has its own peak, hold and
//   timing. Blocks 1..4 carry the header values in byte 2: resistor, message
//   code and injector type, pulse width, trace length / 10. The curves come
//   whether or not a procedure runs, so the scope has something to show.
// - Flow (1), Cleaning (2), Demagnetisation (3), LPG (4), Channel enable (14):
//   byte 7 cycles 1..4 so the header values keep arriving; the body of the mode.
//   A Flow Dynamic or Auto run stops by itself at its cycle target. In Channel
//   enable byte 5 holds the per-position switches instead of the injectors.
// - Settings (15): byte 7 is the page of the settings cursor (rows 0..9 are on
//   page 0, rows 10..13 on page 1); every eighth frame carries the other page,
//   so that the program's grid fills both pages. Page 1 frames carry the
//   resistor in byte 2, as page 1 means there.
// While stopped, bytes 3 and 4 cycle through the device-info slots 0..14;
// while running they hold the seconds since the start. Without any injector
// the measuring modes 0..3 report message code 2.
//
// Keys: 3 Test, 7 Flow, 11 Cleaning, 2 Demagnetisation, 6 LPG (only on the LPG
// models 100 and 110), 12 Settings; 12 in Settings enters Channel enable and 12
// in Channel enable goes back to Settings. A mode key stops a running procedure.
// 8 starts and stops the procedure (modes 0..4). 10: next Flow sub-mode (stops
// a run), in Settings the other page (cursor to row 0 or 10).
// Arrows: in Settings 5/4 move the row cursor, 1/9 change the selected setting;
// in Channel enable 1/9 move the channel cursor, 5 switches the channel on and
// 4 off; in Flow Dynamic/Auto 5/4 move the row cursor and 1/9 change the value
// under it (rpm, cycle target, pulse); in Test 1/9 shorten or lengthen the pulse.
// 16..29 (0x10 | row) select a settings row in Settings. 240, the keep-alive,
// is only counted: the demo bench never stops streaming for want of it.
class DemoBench {
public:
    static constexpr std::size_t kFrameSize = 64;
    using Frame = std::array<std::uint8_t, kFrameSize>;

    static constexpr int kDefaultTestRate = 1000; // frames per second in Test mode
    static constexpr int kDefaultOtherRate = 50;  // in every other mode
    static constexpr int kTestPages = 72;         // sample blocks per channel sweep
    static constexpr int kSettingsRows = 14;
    static constexpr int kInfoSlots = 15;

    // Defaults.
    static constexpr int kAllChannels = (1 << kChannels) - 1;
    static constexpr int kDefaultPresentMask = kAllChannels; // a full bench: six injectors
    static constexpr int kDefaultResistor = 10;          // 0.10 ohm
    static constexpr int kDefaultPulseWidth = 40;        // 4.0 ms scope window
    static constexpr std::int64_t kMessagePeriodUs = 5'000'000;
    static constexpr std::int64_t kMessageShowUs = 1'000'000;

    DemoBench();

    // ---- Frames --------------------------------------------------------------

    // Produces the next frame for time nowUs (64 bytes, no report ID) and moves
    // the bench on. Produces a frame whenever it is called; nextFrameDueUs says
    // when the bench would send it.
    void frameAt(std::int64_t nowUs, std::uint8_t *out);
    Frame frameAt(std::int64_t nowUs);

    // When the next frame is due, at the rate of the current mode. Frames keep a
    // steady cadence when they are taken up to one period late; a frame taken
    // later than that (or earlier than due) starts the cadence again from its
    // own time. 0 before the first frame; with rate 0 the time of the last
    // frame, so a frame is always due.
    std::int64_t nextFrameDueUs() const;
    bool frameDue(std::int64_t nowUs) const { return nowUs >= nextFrameDueUs(); }

    // ---- Commands --------------------------------------------------------------

    // A command report's code, at time nowUs (which only matters for Start).
    void command(std::uint8_t code, std::int64_t nowUs);
    // The same at the time of the latest frame.
    void command(std::uint8_t code) { command(code, lastNowUs_); }

    int commandCount(std::uint8_t code) const { return commandCounts_[code]; }
    int keepAliveCount() const { return commandCounts_[240]; }
    long long totalCommands() const { return totalCommands_; }

    // ---- Scripting -------------------------------------------------------------

    // Frames per second: Test mode and every other mode; 0 = unthrottled.
    void setRates(int testFramesPerSecond, int otherFramesPerSecond);
    void setRate(int framesPerSecond) { setRates(framesPerSecond, framesPerSecond); }
    int frameRate() const; // of the current mode

    // Injectors connected, by channel (byte 5 in modes 0..13, together with
    // the channel-enable flags).
    void setPresentMask(int mask) { connectedMask_ = mask & kAllChannels; }
    // Byte 6: enabled channels, by present ordinal.
    void setEnabledMask(int mask) { enabledMask_ = mask & kAllChannels; }
    // The bench's per-position switches of Channel enable mode, by channel: byte
    // 5 shows them in mode 14; a switched-off position does not count as present.
    void setChannelEnableFlags(int mask) { channelEnable_ = mask & kAllChannels; }
    int presentMask() const { return connectedMask_ & channelEnable_; }
    int enabledMask() const { return enabledMask_; }
    int channelEnableFlags() const { return channelEnable_; }

    // Mode as in frame byte 1 (0..15); a running procedure stops.
    void setMode(int mode);
    int mode() const { return mode_; }
    // The Flow sub-mode 0..3 (Static, Dynamic, Auto, Leak), kept while the
    // bench is in other modes; a Flow run stops when it changes.
    void setSubMode(int subMode);
    int flowSubMode() const { return flowSubMode_; }
    // What frame byte 1 carries: the Flow sub-mode in Flow, else 0.
    int subMode() const;

    // Start or stop the procedure; the elapsed time counts from nowUs.
    void setRunning(bool running, std::int64_t nowUs);
    bool running() const { return running_; }

    void setModelCode(int code) { info_[12] = std::uint8_t(code); }
    int modelCode() const { return info_[12]; }
    void setInfoSlot(int slot, int value) { info_[std::size_t(slot % kInfoSlots)] = std::uint8_t(value); }
    int infoSlot(int slot) const { return info_[std::size_t(slot % kInfoSlots)]; }

    // Steady page-2 message code (0..15), sent whenever no timed message is due.
    void setMessageCode(int code) { messageCode_ = code & 0x0F; }
    // Timed messages: for one second of every five (from the second period on)
    // page-2 frames carry 3 ("Connect") and 2 in turn. Off by default.
    void setTimedMessages(bool on) { timedMessages_ = on; }
    // The page-2 message code at time nowUs.
    int messageCodeAt(std::int64_t nowUs) const;

    void setInjectorType(int type) { injectorType_ = type & 0x0F; }
    int injectorType() const { return injectorType_; }
    void setResistor(int hundredthsOfOhm) { resistor_ = hundredthsOfOhm & 0x3F; }
    int resistor() const { return resistor_; }
    // Scope window in tenths of a millisecond (frame page 3); the drive pulse
    // and the trace length follow it.
    void setPulseWidth(int tenthsOfMs);
    int pulseWidth() const { return pulseWidth_; }
    // Trace length in samples that page 4 announces (a multiple of 10).
    int traceLength() const;

    int settingsRow() const { return settingsRow_; }
    void setSettingsRow(int row);
    int settingsPage() const { return settingsRow_ >= 10 ? 1 : 0; }
    int cursorChannel() const { return cursorChannel_; }

    // Flow: cycles of the current run and the run's cycle target. A Dynamic or
    // Auto run stops by itself when it reaches the target.
    int flowCycles() const { return flowCycles_; }
    void setFlowTarget(int cycles) { flowTarget_ = cycles; }
    int flowTarget() const { return flowTarget_; }
    int flowRpm() const;

    // The current through a channel's injector, in amperes, at tMs from the
    // start of the trace, before sampling. The demo's injector model.
    double injectorCurrent(int channel, double tMs) const;
    // One sample as the bench sends it: the voltage over the measuring resistor
    // in ADC counts, with a little noise that changes from sweep to sweep.
    std::int16_t sampleAt(int channel, int position) const;

private:
    void enterMode(int mode);
    void stop() { running_ = false; }
    void adjustSetting(int delta);
    void buildHeader(std::uint8_t *f, std::int64_t nowUs, int page);
    void buildTest(std::uint8_t *f, std::int64_t nowUs);
    void buildFlow(std::uint8_t *f) const;
    void buildCleaning(std::uint8_t *f, std::int64_t nowUs) const;
    void buildDemagnetisation(std::uint8_t *f, std::int64_t nowUs) const;
    void buildSettings(std::uint8_t *f, int page) const;
    std::uint8_t pageByte2(int page, std::int64_t nowUs) const;
    std::int64_t elapsedUs(std::int64_t nowUs) const;
    void advanceFlow(std::int64_t nowUs);
    int presentCount() const;

    // Schedule.
    bool started_ = false;
    std::int64_t slotUs_ = 0;   // cadence time of the latest frame
    std::int64_t lastNowUs_ = 0;
    int testRate_ = kDefaultTestRate;
    int otherRate_ = kDefaultOtherRate;

    // Bench state.
    int mode_ = 0;
    int flowSubMode_ = 1; // Dynamic
    bool running_ = false;
    std::int64_t runStartUs_ = 0;
    int connectedMask_ = kDefaultPresentMask;
    int enabledMask_ = kAllChannels;
    int channelEnable_ = kAllChannels;
    int cursorChannel_ = 0;
    int settingsRow_ = 0;
    int injectorType_ = 0;
    int resistor_ = kDefaultResistor;
    int pulseWidth_ = kDefaultPulseWidth;
    int messageCode_ = 0;
    bool timedMessages_ = false;
    std::array<std::uint8_t, kInfoSlots> info_{};

    // Settings values (page 0).
    int firmware_ = 312;      // 3.12
    int supplyVoltage_ = 1385; // 13.85 V
    int backlight_ = 80;
    int pauseSeconds_ = 3;
    int stroboscope_ = 1;
    int sensitivity_ = 5;
    int cleaningPwm_ = 50;
    int flowPwm_ = 30;

    // Flow.
    int flowRpm_ = 3000;
    int flowPulseUs_ = 2500;
    int flowVolts_ = 14;
    int flowCursor_ = 0;
    int flowTarget_ = 1000;
    int flowCycles_ = 0;
    std::int64_t flowLastUs_ = 0;
    std::int64_t flowRevUs_ = 0; // revolutions x microseconds of the current run

    // Stream position.
    int testOrdinal_ = 0;
    int testPage_ = 0;
    std::uint32_t sweep_ = 0;
    int headerPage_ = 1;
    int infoSlot_ = 0;
    std::uint32_t settingsFrames_ = 0;

    std::array<int, 256> commandCounts_{};
    long long totalCommands_ = 0;
};

} // namespace brx
