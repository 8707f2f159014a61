// The demo bench seen through the program's own decoding: every frame goes
// through decodeFrame and the update rules, so these tests show what the
// program would make of the simulated bench.

#include "device/BenchTexts.h"
#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "device/FrameDecoder.h"
#include "device/UpdateRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace brx;

namespace {

// The largest int16_t value; buffers are filled with it so samples that no frame writes can be
// counted.
constexpr std::int16_t kUntouched = 0x7FFF; // no sample of the demo comes near it

// A claimed bench, as far as decoding is concerned.
class StubHooks : public DecoderHooks {
public:
    // Every code passed to benchMessage, in order of arrival; tests read the last one.
    std::vector<int> messages;
    bool hasCurrentDevice() const override { return true; }
    // The remaining hooks do nothing, so only the decoded state and the message codes are
    // observable.
    void sendKeepAlive() override {}
    void linkAlive() override {}
    void benchMessage(int code) override { messages.push_back(code); }
    void restartKeepAlive() override {}
    void datagramReceived() override {}
};

// Low byte first: bytes 0xB8, 0x0B give 3000.
int u16(const DeviceState &s, int byte) { return s.frame[byte] | (s.frame[byte + 1] << 8); }

std::string text(const DeviceState &s, int from, int length)
{
    std::string out;
    // Stops at the first zero byte or after length bytes, whichever comes first.
    for (int i = from; i < from + length && s.frame[i] != 0; ++i)
        out += char(s.frame[i]);
    return out;
}

class DemoBenchTest : public ::testing::Test {
protected:
    // Replaces the bench, the state, the hooks and the clock, so table cases share nothing.
    void reset()
    {
        bench = DemoBench{};
        state = DeviceState{};
        hooks = StubHooks{};
        now = 0;
        elapsed = 0;
    }

    // Takes a frame at time t, decodes it and runs the update rules, in the
    // order the bench session runs them.
    void stepAt(std::int64_t t)
    {
        now = t;
        const DemoBench::Frame f = bench.frameAt(now);
        decodeFrame(state, f.data(), f.size(), hooks);
        applyUpdateRules(state);
        // elapsed is recomputed from the state after the rules have run, as the program would show
        // it.
        elapsed = elapsedSeconds(state);
    }
    // The next frame, when it is due.
    void step() { stepAt(std::max(now, bench.nextFrameDueUs())); }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    void press(std::initializer_list<int> keys)
    {
        for (int k : keys)
            bench.command(std::uint8_t(k), now);
    }
    // Steps until a frame with this page has been decoded.
    void stepToPage(int page)
    {
        // Sixteen frames bound the search; FAIL ends only this helper, so the calling test goes on
        // with the last decoded page.
        for (int i = 0; i < 16; ++i) {
            step();
            if (state.page == page)
                return;
        }
        FAIL() << "no frame with page " << page;
    }

    DemoBench bench;
    DeviceState state;
    StubHooks hooks;
    std::int64_t now = 0;
    int elapsed = 0;
};

// ---- Test mode: current curves ---------------------------------------------

TEST_F(DemoBenchTest, TestModeFillsTheBuffersOfExactlyThePresentChannelsInOneSweep)
{
    // Masks from one channel to all six, including two with gaps.
    for (int mask : {0b000001, 0b001111, 0b101010, 0b100100, 0b111111}) {
        SCOPED_TRACE("present mask " + std::to_string(mask));
        reset();
        bench.setPresentMask(mask);
        // The first frame arrives before any frame has built the channel map.
        step();
        // Filled after the first frame, so only writes from the sweep are counted.
        for (auto &buffer : state.samples)
            buffer.fill(kUntouched);

        const int count = std::popcount(unsigned(mask));
        // kTestPages frames per present channel, e.g. four times kTestPages for 0b001111.
        steps(DemoBench::kTestPages * count);

        EXPECT_EQ(state.presentMask, mask);
        for (int c = 0; c < kChannels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const auto &b = state.samples[c];
            // One sweep writes kTestPages * kSamplesPerFrame samples per channel, from the start
            // of the buffer; everything past that must stay untouched.
            const auto sweepEnd = b.begin() + DemoBench::kTestPages * kSamplesPerFrame;
            if (mask & (1 << c)) {
                EXPECT_EQ(std::count(b.begin(), sweepEnd, kUntouched), 0);
                EXPECT_TRUE(std::all_of(sweepEnd, b.end(), [](auto v) { return v == kUntouched; }));
            } else {
                // An absent channel's whole buffer, all kSamplesPerChannel samples, is still
                // untouched.
                EXPECT_EQ(std::count(b.begin(), b.end(), kUntouched), kSamplesPerChannel);
            }
        }
    }
}

TEST_F(DemoBenchTest, CurvesRiseToAPeakAboveTheHoldLevelAndFallWithinTheTrace)
{
    reset();
    bench.setPresentMask(0b111111);
    step();
    // Six present channels, so kTestPages * 6 frames give every channel a full sweep.
    steps(DemoBench::kTestPages * 6);

    // The header values ride on pages 1..4 of every sweep.
    EXPECT_EQ(state.resistor, DemoBench::kDefaultResistor);
    EXPECT_EQ(state.pulseWidth, DemoBench::kDefaultPulseWidth);
    EXPECT_EQ(state.traceLength, 570); // the 4.0 ms window of 7.142 µs samples
    EXPECT_EQ(state.injectorType, 0);
    EXPECT_EQ(state.messageCode, 0);

    // 1.8 ms to 2.2 ms: every channel holds there; the mean evens out the ripple.
    const int holdFrom = 250;
    const int holdTo = 310;
    std::set<int> peaks;
    std::set<int> holds;
    for (int c = 0; c < kChannels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const auto &b = state.samples[c];
        const auto first = b.begin();
        const auto last = first + state.traceLength;
        const auto peakAt = std::max_element(first, last);
        const int peak = *peakAt;
        int hold = 0;
        for (int i = holdFrom; i < holdTo; ++i)
            hold += b[i];
        // Integer mean of the 60 samples in the hold window.
        hold /= holdTo - holdFrom;

        EXPECT_LE(std::abs(b[0]), 2) << "no current before the drive";
        EXPECT_LT(peakAt - first, holdFrom) << "peak before the hold phase";
        // The sample halfway to the peak must already carry current, so the peak is not a lone
        // spike.
        EXPECT_GT(b[(peakAt - first) / 2], 20) << "rising towards the peak";
        EXPECT_GT(hold, 50);
        // The peak must exceed twice the mean hold level.
        EXPECT_GT(peak, 2 * hold);
        EXPECT_LE(std::abs(b[state.traceLength - 1]), 2) << "fallen back by the end of the trace";
        peaks.insert(peak);
        holds.insert(hold);
    }
    // A std::set keeps only distinct values, so six entries mean no two channels share a peak or a
    // hold level.
    EXPECT_EQ(peaks.size(), 6u) << "each channel has its own peak";
    EXPECT_EQ(holds.size(), 6u) << "and its own hold level";
}

// ---- Keys --------------------------------------------------------------------

TEST_F(DemoBenchTest, ModeKeysSwitchTheDecodedMode)
{
    struct Case {
        const char *what;
        int model;
        std::vector<int> keys;
        int mode;
    };
    // Keys as the cases use them: 7 Flow, 11 Cleaning, 2 Demagnetisation, 6 LPG on models 110 and
    // 100 only, 12 Settings and, pressed in Settings, Channel enable, 3 Test, 8 start/stop.
    const Case cases[] = {
        {"Flow", 0, {7}, ModeFlow},
        {"Cleaning", 0, {11}, ModeCleaning},
        {"Demagnetisation", 0, {2}, ModeDemagnetisation},
        {"LPG on an LPG model", 110, {6}, ModeLpg},
        {"LPG on the other LPG model", 100, {6}, ModeLpg},
        {"no LPG on a model without it", 0, {7, 6}, ModeFlow},
        {"Settings", 0, {12}, ModeSettings},
        {"12 in Settings enters Channel enable", 0, {12, 12}, ModeChannelEnable},
        {"12 in Channel enable goes back to Settings", 0, {12, 12, 12}, ModeSettings},
        {"Test from Settings", 0, {12, 3}, ModeTest},
        {"a mode key while running stops the run", 0, {8, 11}, ModeCleaning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // The model code is set before the first frame, so the bench knows it when key 6 arrives.
        bench.setModelCode(c.model);
        step();
        for (int k : c.keys)
            press({k});
        // One frame after all keys shows the mode they lead to.
        step();
        EXPECT_EQ(state.mode, c.mode);
        // Every case ends stopped, including the one that starts a run with 8 before pressing 11.
        EXPECT_EQ(state.runFlag, 0);
    }
}

TEST_F(DemoBenchTest, SubModeKeyCyclesTheFlowSubModes)
{
    reset();
    // Key 7 before the first frame, so even that frame is in Flow.
    press({7});
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        step();
        seen.push_back(state.subMode);
        // The sub-mode is recorded before each press of 10, so the first entry is the opening
        // sub-mode.
        press({10});
    }
    // Flow opens in Dynamic.
    EXPECT_EQ(seen, (std::vector<int>{FlowDynamic, FlowAuto, FlowLeak, FlowStatic, FlowDynamic}));
}

TEST_F(DemoBenchTest, StartStopTogglesTheRunFlagAndElapsedSecondsFollowExplicitTime)
{
    reset();
    // Rate 0 makes a frame due at any time, so stepAt can jump to chosen times.
    bench.setRate(0);
    stepAt(1'000'000);
    EXPECT_EQ(state.runFlag, 0);

    const std::int64_t start = 2'000'000;
    // Commands are stamped with now, so the run counts from start.
    now = start;
    press({8});
    struct Case {
        std::int64_t at;
        int seconds;
    };
    // Seconds are whole seconds since start, cut to sixteen bits: 999'999 µs gives 0, and 65'541 s
    // gives 65541 - 65536 = 5.
    const Case cases[] = {
        {start, 0},
        {start + 999'999, 0},
        {start + 1'000'000, 1},
        {start + 60'500'000, 60},
        {start + 65'541'000'000, 5}, // sixteen bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        stepAt(c.at);
        EXPECT_EQ(state.runFlag, 1);
        EXPECT_EQ(elapsed, c.seconds);
    }

    press({8});
    // Stopped frames carry info slots instead of time, so elapsed reads 0.
    stepAt(now + 1000);
    EXPECT_EQ(state.runFlag, 0);
    EXPECT_EQ(elapsed, 0);

    // A new run counts from its own start.
    const std::int64_t again = now + 5'000'000;
    now = again;
    press({8});
    stepAt(again + 3'000'000);
    EXPECT_EQ(elapsed, 3);
}

TEST_F(DemoBenchTest, StoppedBenchSendsItsInfoSlotsWithTheModelCodeInSlot12)
{
    struct Case {
        int model;
        const char *name;
    };
    const Case cases[] = {{0, "BrovoX"}, {110, "BrX-LPG+FSI"}, {255, "BrovoX-Test"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        bench.setModelCode(c.model);
        // A stopped bench sends one slot per frame, so kInfoSlots frames deliver every slot once.
        steps(DemoBench::kInfoSlots);
        EXPECT_EQ(state.modelCode(), c.model);
        EXPECT_STREQ(modelName(state.modelCode()), c.name);
        for (int slot = 0; slot < DemoBench::kInfoSlots; ++slot)
            EXPECT_EQ(state.info[slot], bench.infoSlot(slot)) << "slot " << slot;
        EXPECT_EQ(state.info[15], 0);
    }
}

// ---- Settings and Channel enable ---------------------------------------------

TEST_F(DemoBenchTest, SettingsPagesCarryWhatTheParameterGridShows)
{
    reset();
    // Key 12 before the first frame, so every frame here is a Settings page.
    press({12});

    stepToPage(0);
    char buf[32];
    // Bytes 8-9 in hundredths: 312 prints as 3.12.
    std::snprintf(buf, sizeof buf, "%2.2f", u16(state, 8) / 100.0);
    EXPECT_STREQ(buf, "3.12");
    EXPECT_EQ(state.frame[12], bench.injectorType());
    // The resistor sits in the low six bits of byte 14; the upper two bits are not compared.
    EXPECT_EQ(state.frame[14] & 0x3F, DemoBench::kDefaultResistor);

    stepToPage(1);
    // The two bytes printed as decimals, byte 9 first.
    std::snprintf(buf, sizeof buf, "%d%d", state.frame[9], state.frame[8]);
    EXPECT_STREQ(buf, "8080");
    // Address bytes printed from byte 15 down to byte 12.
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", state.frame[15], state.frame[14], state.frame[13], state.frame[12]);
    EXPECT_STREQ(buf, "192.168.4.1");
    // Each text ends with a zero inside its sixteen bytes.
    EXPECT_EQ(text(state, 16, 16), "BrovoX-Demo");
    EXPECT_EQ(text(state, 32, 16), "12345678");
    EXPECT_NE(std::find(state.frame.begin() + 16, state.frame.begin() + 32, 0), state.frame.begin() + 32);
    EXPECT_NE(std::find(state.frame.begin() + 32, state.frame.begin() + 48, 0), state.frame.begin() + 48);
    // Page 1 also makes byte 2 the resistor: it must not be lost in Settings.
    EXPECT_EQ(state.resistor, DemoBench::kDefaultResistor);
}

TEST_F(DemoBenchTest, SettingsCursorFollowsRowSelectionAndArrows)
{
    struct Case {
        const char *what;
        std::vector<int> keys;
        int row;
    };
    // Key 12, then twenty presses of 4, more than the 13 steps to the last row.
    std::vector<int> twentyDown(21, 4);
    twentyDown[0] = 12;
    // Keys 0x10 | row select a row in Settings, 4 moves down, 5 moves up, and 10 jumps between row
    // 0 and row 10.
    const Case cases[] = {
        {"select row 0", {12, 0x10}, 0},
        {"select row 4", {12, 0x14}, 4},
        {"select row 10, on page 1", {12, 0x1A}, 10},
        {"select row 13", {12, 0x1D}, 13},
        {"a row selected outside Settings is ignored", {0x15, 12}, 0},
        {"down", {12, 4}, 1},
        {"down three times, up once", {12, 4, 4, 4, 5}, 2},
        {"up stops at row 0", {12, 5}, 0},
        {"down stops at row 13", twentyDown, 13},
        {"down from row 9 moves on to page 1", {12, 0x19, 4}, 10},
        {"10 turns to page 1", {12, 10}, 10},
        {"10 again turns back to page 0", {12, 10, 10}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (int k : c.keys)
            press({k});
        step();
        EXPECT_EQ(state.mode, ModeSettings);
        EXPECT_EQ(state.cursorRow, c.row);
        // Rows 10 to 13 are on page 1, rows 0 to 9 on page 0.
        EXPECT_EQ(state.page, c.row >= 10 ? 1 : 0);
    }
}

TEST_F(DemoBenchTest, LeftAndRightChangeTheSelectedSetting)
{
    struct Case {
        const char *what;
        int row;
        int key;
        int byte;
        int value;
    };
    // Key 9 raises and key 1 lowers the setting on the selected row. Backlight one step up gives
    // 85 and one step down 75, so it starts at 80 and moves by 5. The last case checks that row 0
    // refuses the change and byte 8 keeps the low byte of 312.
    const Case cases[] = {
        {"backlight up", 3, 9, 13, 85},
        {"backlight down", 3, 1, 13, 75},
        {"resistor down", 4, 1, 14, 9},
        {"stroboscope toggles", 6, 9, 16, 0},
        {"injector type up", 1, 9, 12, 1},
        {"injector type stops at 0", 1, 1, 12, 0},
        {"the firmware version stays", 0, 9, 8, 312 & 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Settings, then the row, then one left or right press.
        press({12, 0x10 | c.row, c.key});
        // All settings checked here are carried on page 0.
        stepToPage(0);
        EXPECT_EQ(state.frame[c.byte], c.value);
    }
}

TEST_F(DemoBenchTest, ChannelEnableMovesItsCursorAndSwitchesPositions)
{
    reset();
    // 12 twice enters Channel enable; 9 twice moves the cursor from 0 to 2.
    press({12, 12, 9, 9});
    step();
    EXPECT_EQ(state.mode, ModeChannelEnable);
    EXPECT_EQ(state.cursorChannel, 2);

    press({4}); // switch position 3 off
    step();
    // In this mode byte 5 carries the switch positions: all six on except the one at cursor 2.
    EXPECT_EQ(state.frame[5], 0b111011);
    EXPECT_EQ(state.presentCount, 0) << "no channel list in Channel enable";

    // Back in Test, the switched-off position no longer counts as present.
    press({3});
    step();
    // Back in Test the present mask is the bench's default mask with bit 2 cleared.
    EXPECT_EQ(state.presentMask, DemoBench::kDefaultPresentMask & 0b111011);
    EXPECT_EQ(state.presentCount, std::popcount(unsigned(DemoBench::kDefaultPresentMask & 0b111011)));

    // Five presses of 1 from cursor 2 would pass below 0; the cursor stops there instead.
    press({12, 12, 1, 1, 1, 1, 1});
    step();
    EXPECT_EQ(state.cursorChannel, 0) << "the cursor stops at the first channel";
    // 9 twice back to cursor 2, and 5 switches that position on again.
    press({9, 9, 5});
    step();
    EXPECT_EQ(state.frame[5], 0b111111);
}

// ---- Timing ------------------------------------------------------------------

TEST_F(DemoBenchTest, FramesAreDueAtTheRateOfTheMode)
{
    struct Step {
        std::int64_t at;
        std::int64_t nextDue;
    };
    struct Case {
        const char *what;
        std::function<void(DemoBench &)> setup;
        std::vector<Step> steps;
    };
    // A frame taken less than one period after its due time moves the due time on from the old one
    // (2300 gives 3000). One taken earlier than due, or far later, counts from its own time (9500
    // gives 10500, 9000 gives 10000). setRates(250, 10) gives 1'000'000 / 250 = 4000 µs.
    const Case cases[] = {
        {"Test mode: 1 ms apart",
         [](DemoBench &) {},
         {{0, 1000}, {1000, 2000}, {2300, 3000}, {9000, 10000}, {9500, 10500}}},
        {"a frame taken late keeps the cadence, one far behind starts it again",
         [](DemoBench &) {},
         {{0, 1000}, {1999, 2000}, {5000, 6000}}},
        {"Flow: 20 ms apart", [](DemoBench &b) { b.command(7, 0); }, {{0, 20000}, {20000, 40000}, {41000, 60000}}},
        {"scripted 250 per second", [](DemoBench &b) { b.setRates(250, 10); }, {{0, 4000}, {4000, 8000}}},
        {"unthrottled: always due", [](DemoBench &b) { b.setRate(0); }, {{0, 0}, {0, 0}, {7, 7}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DemoBench b;
        EXPECT_EQ(b.nextFrameDueUs(), 0) << "the first frame is due at once";
        c.setup(b);
        for (const Step &s : c.steps) {
            // The frame itself is dropped; only the schedule it leaves is checked.
            b.frameAt(s.at);
            EXPECT_EQ(b.nextFrameDueUs(), s.nextDue) << "frame at " << s.at;
        }
    }
}

// ---- Bodies of the other modes -----------------------------------------------

TEST_F(DemoBenchTest, FlowRunCountsCyclesAndStopsAtItsTarget)
{
    reset();
    bench.setRate(0);
    press({7});
    stepAt(1'000'000);
    EXPECT_EQ(state.cursorRow, 0);
    press({4});
    press({8}); // start at 1 s: 3000 rpm is 25 injections a second
    // Ten seconds at 25 injections a second is 250 cycles, 25 percent of the target.
    stepAt(11'000'000);
    EXPECT_EQ(state.runFlag, 1);
    // Bytes 8-9 carry the rpm and bytes 10-11 the running cycle count.
    EXPECT_EQ(u16(state, 8), 3000);
    EXPECT_EQ(u16(state, 10), 250);
    EXPECT_EQ(state.frame[17], 25) << "percent of the 1000-cycle target";
    EXPECT_EQ(state.cursorRow, 1);
    EXPECT_EQ(state.flowCycles, 0) << "the program takes the count only once stopped";
    EXPECT_EQ(state.flowPulse, 2500);
    EXPECT_EQ(state.flowVoltage, 14);

    // Forty seconds from the start make 40 * 25 = 1000 cycles, so the run has stopped and the
    // count is taken.
    stepAt(41'000'000);
    EXPECT_EQ(state.runFlag, 0);
    EXPECT_EQ(state.flowCycles, 1000);
    EXPECT_EQ(state.frame[17], 100);

    // Auto: the grid's cursor row is byte 14 plus 1.
    press({10});
    stepAt(42'000'000);
    EXPECT_EQ(state.subMode, FlowAuto);
    EXPECT_EQ(state.cursorRow, 1);
}

TEST_F(DemoBenchTest, CleaningSendsItsStepAndOpeningTimesByPresentOrdinal)
{
    reset();
    bench.setRate(0);
    // Channels 0, 2 and 5 are present, so opening times fill ordinals 0 to 2 and the rest stay 0.
    bench.setPresentMask(0b100101);
    press({11});
    stepAt(0);
    EXPECT_EQ(state.cleaningStep, 25);
    EXPECT_EQ(state.cleaningTimes, (std::array<int, kChannels>{1480, 1350, 1820, 0, 0, 0}));

    press({8});
    stepAt(2'000'000);
    // The times move with the sweep, but their differences stay those of the idle times.
    EXPECT_NE(state.cleaningTimes[0], 1480) << "the times follow the pulse sweep while cleaning";
    EXPECT_EQ(state.cleaningTimes[1] - state.cleaningTimes[0], 1350 - 1480);
    EXPECT_EQ(state.cleaningTimes[3], 0);
}

TEST_F(DemoBenchTest, DemagnetisationPulseDecaysWhileRunning)
{
    reset();
    bench.setRate(0);
    press({2});
    stepAt(0);
    EXPECT_EQ(u16(state, 8), 1500);
    // Started at time 0, so the later frames sit 4.5 s and 9 s into the run.
    press({8});
    stepAt(4'500'000);
    EXPECT_EQ(u16(state, 8), 1100);
    stepAt(9'000'000);
    EXPECT_EQ(u16(state, 8), 2000) << "and starts over";
}

TEST_F(DemoBenchTest, MessageCodesArriveOnPage2)
{
    struct Case {
        const char *what;
        std::function<void(DemoBench &)> setup;
        std::int64_t at;
        int code;
    };
    // Timed messages: none in the first period, then Connect (3) for one second, then code 2, each
    // period of about five seconds.
    const auto timed = [](DemoBench &b) { b.setTimedMessages(true); };
    const Case cases[] = {
        {"off by default", [](DemoBench &) {}, 5'500'000, 0},
        {"timed: quiet in the first period", timed, 500'000, 0},
        {"timed: Connect", timed, 5'500'000, 3},
        {"timed: shown for one second", timed, 6'000'000, 0},
        {"timed: then the second message", timed, 10'200'000, 2},
        {"timed: and Connect again", timed, 15'999'999, 3},
        {"no injectors connected", [](DemoBench &b) { b.setPresentMask(0); }, 0, 2},
        {"a scripted steady code", [](DemoBench &b) { b.setMessageCode(4); }, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        bench.setRate(0);
        c.setup(bench);
        press({7}); // pages 1..4 come round every four frames
        // Rate 0 allows four frames at the same time, so page 2 is among them whatever page comes
        // first.
        for (int i = 0; i < 4; ++i)
            stepAt(c.at);
        EXPECT_EQ(state.messageCode, c.code);
        ASSERT_FALSE(hooks.messages.empty());
        // The hook receives the same code the state decodes.
        EXPECT_EQ(hooks.messages.back(), c.code);
    }
}

TEST_F(DemoBenchTest, CommandsAreCountedAndMissingKeepAlivesDoNotStopTheStream)
{
    reset();
    bench.setRate(0);
    for (int i = 0; i < 300; ++i) {
        // Code 240 is sent before every frame; the bench counts it as a keep-alive.
        bench.command(240, now);
        step();
    }
    // Code 99 starts nothing but is still counted; the total is 300 keep-alives plus these 4.
    press({3, 3, 0x13, 99});
    EXPECT_EQ(bench.keepAliveCount(), 300);
    EXPECT_EQ(bench.commandCount(3), 2);
    EXPECT_EQ(bench.commandCount(0x13), 1);
    EXPECT_EQ(bench.commandCount(99), 1);
    EXPECT_EQ(bench.totalCommands(), 304);

    // Far past any keep-alive timeout the bench still streams.
    stepAt(now + 60'000'000);
    hooks.messages.clear();
    // One Test sweep in which the message page must come round and report to the hook.
    steps(DemoBench::kTestPages);
    EXPECT_FALSE(hooks.messages.empty());
}

// ---- Backend -----------------------------------------------------------------

class DemoBackendTest : public ::testing::Test {
protected:
    // The backend's clock, moved by hand.
    std::atomic<std::int64_t> clockUs{0};
    // The backend reads the time through the lambda each time it needs it, so setting clockUs
    // moves its clock.
    DemoBackend backend{[this] { return clockUs.load(); }};
    DeviceState state;
    StubHooks hooks;

    // Reads one report without waiting and decodes its payload.
    int readAndDecode(HidPort &port)
    {
        // Only the first byte is 0xEE, the rest zero; a timeout of 0 returns at once, with 0 when
        // no frame is due.
        std::uint8_t buf[DemoBackend::kReportLength] = {0xEE};
        const int n = port.read(buf, sizeof buf, 0);
        if (n > 0) {
            EXPECT_EQ(buf[0], 0) << "report ID";
            // The report ID byte is stripped and the other n - 1 bytes are decoded.
            decodeFrame(state, buf + 1, std::size_t(n - 1), hooks);
        }
        return n;
    }
};

TEST_F(DemoBackendTest, DeviceListIsScriptableAndEveryBenchHasItsOwnState)
{
    const auto names = [this] {
        std::vector<std::string> out;
        for (const auto &d : backend.enumerate())
            out.push_back(d.path + "=" + d.productName);
        return out;
    };
    // Before any scripting the list holds one bench.
    EXPECT_EQ(names(), (std::vector<std::string>{"demo:0=BrovoX HID"}));

    int changes = 0;
    backend.setListChangeHandler([&] { ++changes; });
    const auto generation = backend.listGeneration();
    // setDevices counts as one list change and simulateDeviceListChange as another, so the handler
    // runs twice and the generation rises by 2.
    backend.setDevices({{"demo:0", "BrovoX HID"}, {"demo:1", "BrovoX HID "}, {"usb:7", "USB Mouse"}});
    EXPECT_EQ(names(), (std::vector<std::string>{"demo:0=BrovoX HID", "demo:1=BrovoX HID ", "usb:7=USB Mouse"}));
    backend.simulateDeviceListChange();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(backend.listGeneration(), generation + 2);
    EXPECT_EQ(names().size(), 3u) << "a simulated change leaves the list as it was";

    // withBench with a path runs the callback on that bench and returns true.
    EXPECT_TRUE(backend.withBench("demo:1", [](DemoBench &b) { b.command(7); }));
    int mode0 = -1;
    int mode1 = -1;
    backend.withBench([&](DemoBench &b) { mode0 = b.mode(); }); // the first bench of the list
    backend.withBench("demo:1", [&](DemoBench &b) { mode1 = b.mode(); });
    // Key 7 reached demo:1 only; demo:0 is still in Test.
    EXPECT_EQ(mode0, ModeTest);
    EXPECT_EQ(mode1, ModeFlow);

    // The mouse is listed but has no bench: withBench returns false, open gives a port and reads
    // return 0.
    EXPECT_FALSE(backend.withBench("usb:7", [](DemoBench &) {})) << "a mouse is no bench";
    EXPECT_EQ(backend.open("usb:9"), nullptr);
    auto mouse = backend.open("usb:7");
    ASSERT_NE(mouse, nullptr);
    std::uint8_t buf[65];
    EXPECT_EQ(mouse->read(buf, sizeof buf, 0), 0) << "opens, but never sends";
}

TEST_F(DemoBackendTest, PortReadsDueFramesAsReportsWithReportIdZero)
{
    auto port = backend.open("demo:0");
    ASSERT_NE(port, nullptr);
    // Both report lengths are 65 bytes.
    EXPECT_EQ(port->inputReportLength(), 65);
    EXPECT_EQ(port->outputReportLength(), 65);
    EXPECT_EQ(port->lastError(), 0);

    // The first frame is due at time 0, so a read with no wait returns a full report.
    EXPECT_EQ(readAndDecode(*port), 65);
    EXPECT_EQ(state.mode, ModeTest);
    EXPECT_EQ(state.frame[5], DemoBench::kDefaultPresentMask);

    EXPECT_EQ(readAndDecode(*port), 0) << "the next Test frame is due 1 ms later";
    clockUs = 1000;
    EXPECT_EQ(readAndDecode(*port), 65);

    // Rate 0: every read returns a frame at once with the clock standing still.
    backend.withBench([](DemoBench &b) { b.setRate(0); });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readAndDecode(*port), 65) << "unthrottled: at once";
}

TEST_F(DemoBackendTest, WriteHandsTheCodeOfACommandReportToTheBench)
{
    auto port = backend.open("demo:0");
    ASSERT_NE(port, nullptr);
    struct Case {
        const char *what;
        std::vector<std::uint8_t> report;
        bool reaches;
    };
    // A command report: report ID 0, byte 1 set to 5, the key code in byte 2, 0x55 in byte 3.
    const auto commandReport = [](std::uint8_t code) {
        std::vector<std::uint8_t> r(65, 0);
        r[1] = 0x05;
        r[2] = code;
        r[3] = 0x55;
        return r;
    };
    auto wrongTail = commandReport(12);
    wrongTail[3] = 0x54;
    auto wrongHead = commandReport(12);
    wrongHead[1] = 0x06;
    const Case cases[] = {
        {"command report", commandReport(12), true},
        {"short command report", {0, 0x05, 12, 0x55}, true},
        {"byte 3 is not 0x55", wrongTail, false},
        {"byte 1 is not 5", wrongHead, false},
        {"too short to carry a code", {0, 0x05, 12}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int before = 0;
        backend.withBench([&](DemoBench &b) { before = b.commandCount(12); });
        // write returns the full length whether or not the bench takes the code.
        EXPECT_EQ(port->write(c.report.data(), c.report.size()), int(c.report.size()));
        int after = 0;
        backend.withBench([&](DemoBench &b) { after = b.commandCount(12); });
        EXPECT_EQ(after - before, c.reaches ? 1 : 0);
    }
    // The two reports that got through pressed 12 twice: Settings, then Channel enable.
    readAndDecode(*port);
    EXPECT_EQ(state.mode, ModeChannelEnable);
}

TEST_F(DemoBackendTest, RemovedDeviceFailsUntilItComesBack)
{
    auto port = backend.open("demo:0");
    ASSERT_NE(port, nullptr);
    // Rate 0 and key 11 Cleaning, set before the device is removed.
    backend.withBench([](DemoBench &b) { b.setRate(0); b.command(11); });

    // With the path gone, the port opened before fails on read and write, and a new open fails.
    backend.setDevices({});
    std::uint8_t buf[65];
    const std::uint8_t report[4] = {0, 0x05, 3, 0x55};
    EXPECT_EQ(port->read(buf, sizeof buf, 0), -1);
    EXPECT_EQ(port->write(report, sizeof report), -1);
    EXPECT_EQ(port->lastError(), DemoBackend::kErrorDeviceGone);
    EXPECT_EQ(backend.open("demo:0"), nullptr);

    // The restored path serves the same port and bench.
    backend.setDevices({{"demo:0", "BrovoX HID"}});
    EXPECT_EQ(readAndDecode(*port), 65);
    EXPECT_EQ(state.mode, ModeCleaning) << "the same bench, where it was";
}

TEST_F(DemoBackendTest, ReaderThreadRunsWhileTheBenchIsScripted)
{
    auto port = backend.open("demo:0");
    ASSERT_NE(port, nullptr);
    backend.withBench([](DemoBench &b) { b.setRate(0); });

    // Atomic because only the reader thread increments it while the main thread later reads it.
    std::atomic<int> bad{0};
    std::thread reader([&] {
        std::uint8_t buf[65] = {};
        for (int i = 0; i < 2000; ++i) {
            const int n = port->read(buf, sizeof buf, 0);
            // After the report ID, buf[2] is the first byte of the frame; its low four bits are
            // the mode.
            const int mode = buf[2] & 0x0F;
            // Keys cycle 3, 7, 12, so 12 never follows 12 and Channel enable is never reached;
            // only Test, Flow and Settings may appear.
            if (n != 65 || buf[0] != 0 || (mode != ModeTest && mode != ModeFlow && mode != ModeSettings))
                ++bad;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        const int key = i % 3 == 0 ? 3 : i % 3 == 1 ? 7 : 12;
        backend.withBench([&](DemoBench &b) { b.command(std::uint8_t(key)); });
    }
    reader.join();
    EXPECT_EQ(bad.load(), 0);

    // A read waiting for a frame that the clock never brings returns as soon
    // as scripting makes one due.
    backend.withBench([](DemoBench &b) { b.setRate(1); });
    std::uint8_t buf[65];
    int got = 0;
    // A timeout of -1 waits until a frame is due.
    std::thread waiter([&] { got = port->read(buf, sizeof buf, -1); });
    // Rate 0 makes a frame due at once, so the waiting read returns a full report.
    backend.withBench([](DemoBench &b) { b.setRate(0); });
    waiter.join();
    EXPECT_EQ(got, 65);
}

} // namespace
