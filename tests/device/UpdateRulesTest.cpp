/*
 * Checks the update rules that turn a received frame, held in DeviceState, into decoded fields:
 * elapsed seconds or an info slot from bytes 3 and 4, the present and enabled masks from bytes 5
 * and 6, the channel map and present count, which channels are plotted, and the Flow fields. Each
 * table-driven test seeds a fresh DeviceState, writes raw frame bytes, runs one rule and compares
 * the result field by field. The fixture's pass runs updateMasks before updateChannelMap, because
 * the map is built from the stored masks. Present channels are numbered by ordinal, their position
 * among the set bits of the present mask, and the enabled mask is indexed by that ordinal rather
 * than by channel.
 */
#include "DeviceTestSupport.h"

#include "device/Channels.h"
#include "device/UpdateRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace brx;
using brx::test::changedFields;
using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// ---- Elapsed time and device info ------------------------------------------

TEST(UpdateElapsedAndInfo, RunningShowsBytes3And4AsSecondsStoppedWritesAnInfoSlot)
{
    // Running frames give seconds = byte4 * 256 + byte3, so 0x3D, 0x02 gives 0x023D = 573 and 12,
    // 100 gives 25612. Stopped frames give 0 seconds and write byte 4 into slot byte3 mod 15, so
    // 27 lands in slot 12 and 15 in slot 0.
    struct Case {
        int run, byte3, byte4;
        int seconds;
        int slot; // -1: no slot written
    };
    const Case cases[] = {
        {1, 0x3D, 0x02, 573, -1},
        {1, 0x70, 0x17, 6000, -1},
        {1, 0xFF, 0xFF, 65535, -1},
        {1, 12, 100, 25612, -1}, // running: an info-looking pair is a time
        {0, 12, 100, 0, 12},
        {0, 27, 5, 0, 12}, // 27 mod 15
        {0, 0, 9, 0, 0},
        {0, 14, 7, 0, 14},
        {0, 15, 8, 0, 0},
        {0, 255, 1, 0, 0}, // 255 mod 15
        {0, 0x3D, 0x02, 0, 1}, // 61 mod 15
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.run) + ", bytes " + std::to_string(c.byte3) + ", " +
                     std::to_string(c.byte4));
        DeviceState s;
        // Every slot starts at 0xEE so that any write shows, even one of zero.
        s.info.fill(0xEE);
        s.runFlag = c.run;
        s.frame[3] = std::uint8_t(c.byte3);
        s.frame[4] = std::uint8_t(c.byte4);
        std::array<std::uint8_t, kInfoBlockSize> expected;
        expected.fill(0xEE);
        // Only a stopped frame changes the expected block, and only at the one slot its byte 3
        // selects.
        if (c.slot >= 0)
            expected[c.slot] = std::uint8_t(c.byte4);

        // elapsedSeconds only reads, so the info block must still be all 0xEE before
        // updateElapsedAndInfo, which returns the same seconds and also writes the slot.
        EXPECT_EQ(elapsedSeconds(s), c.seconds);
        EXPECT_THAT(s.info, Each(0xEE)) << "reading the time writes no slot";
        EXPECT_EQ(updateElapsedAndInfo(s), c.seconds);
        EXPECT_THAT(s.info, ElementsAreArray(expected));
    }
}

// The model code is whatever byte 4 was when slot 12 was last written, so 12 and 27 both reach it.
TEST(UpdateElapsedAndInfo, ModelCodeFollowsSlot12AndSlot15IsNeverWritten)
{
    DeviceState s;
    s.frame[3] = 12;
    s.frame[4] = 100;
    updateElapsedAndInfo(s);
    EXPECT_EQ(s.modelCode(), 100);
    s.frame[3] = 27;
    s.frame[4] = 5;
    updateElapsedAndInfo(s);
    EXPECT_EQ(s.modelCode(), 5);

    // No slot number a frame can carry reaches slot 15 or the checksum slots.
    for (int slot = 0; slot < 256; ++slot) {
        s.frame[3] = std::uint8_t(slot);
        s.frame[4] = 0xA5;
        updateElapsedAndInfo(s);
    }
    EXPECT_EQ(s.info[15], 0);
    EXPECT_EQ(s.info[16], 0);
    EXPECT_EQ(s.info[17], 0);
    for (int slot = 0; slot < 15; ++slot)
        EXPECT_EQ(s.info[slot], 0xA5) << "slot " << slot;
}

// ---- The walk over the present channels ---------------------------------------------

TEST(PresentChannels, PresentChannelsInChannelOrderWithTheirOrdinals)
{
    // walk lists (channel, ordinal) pairs in channel order; enabledChannels is the enabled mask
    // moved from ordinal bits to channel bits. With present 0b101101 the channels 0, 2, 3, 5 get
    // ordinals 0..3, and enabled 0b0101 picks ordinals 0 and 2, which are channels 0 and 3, giving
    // 0b001001.
    struct Case {
        int present, enabled;
        std::vector<std::pair<int, int>> walk; // (channel, ordinal)
        int enabledChannels;                   // by channel
    };
    const Case cases[] = {
        {0b101101, 0b0101, {{0, 0}, {2, 1}, {3, 2}, {5, 3}}, 0b001001},
        {0b111111, 0b111111, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 0b111111},
        {0b100000, 0b000001, {{5, 0}}, 0b100000}, // ordinal 0 is channel 5
        {0b100000, 0b100000, {{5, 0}}, 0},        // bit 5 is ordinal 5, not channel 5
        {0b11000010, 0xFF, {{1, 0}}, 0b000010},   // bits 6 and 7 name no channel
        {0, 0xFF, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("present " + std::to_string(c.present) + ", enabled " + std::to_string(c.enabled));
        // Only bits 0..5 of the present value name channels; higher bits are dropped from the walk
        // and the count.
        const PresentChannels channels(c.present);
        std::vector<std::pair<int, int>> walk;
        for (const PresentChannel p : channels)
            walk.emplace_back(p.channel, p.ordinal);
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(channels.count(), int(c.walk.size()));
        EXPECT_EQ(channels.enabledChannels(c.enabled), c.enabledChannels);
        for (const auto &[channel, ordinal] : c.walk)
            EXPECT_EQ(channels.channelOf(ordinal), channel);
        // An ordinal one past the last, or a negative one, maps to no channel and gives -1.
        EXPECT_EQ(channels.channelOf(int(c.walk.size())), -1);
        EXPECT_EQ(channels.channelOf(-1), -1);
    }
}

// ---- Masks, present count, channel map ------------------------------------------

class ChannelMapTest : public ::testing::Test {
protected:
    // Masks, then the map, in the order an idle pass runs them.
    void pass(int mode, int presentByte, int enabledByte)
    {
        s.mode = mode;
        s.frame[5] = std::uint8_t(presentByte);
        s.frame[6] = std::uint8_t(enabledByte);
        // updateChannelMap reads presentMask, so it must follow updateMasks or it would map the
        // previous frame's masks.
        updateMasks(s);
        updateChannelMap(s);
    }
    DeviceState s;
};

TEST_F(ChannelMapTest, PresentChannelsFillTheMapInChannelOrderAndOlderEntriesStay)
{
    // Each case starts from a map of all 4s and a count of 5, so an entry left alone and a count
    // not recomputed both show.
    struct Case {
        const char *what;
        int mode;
        int present;
        std::array<int, kChannels> map; // starting from 4,4,4,4,4,4
        int count;
    };
    const Case cases[] = {
        {"channels 0, 2, 3, 5", ModeTest, 0b101101, {0, 2, 3, 5, 4, 4}, 4},
        {"all six", ModeTest, 0b111111, {0, 1, 2, 3, 4, 5}, 6},
        {"none: map untouched", ModeTest, 0, {4, 4, 4, 4, 4, 4}, 0},
        {"channel 5 only", ModeFlow, 0b100000, {5, 4, 4, 4, 4, 4}, 1},
        {"bits 6 and 7 are no channels", ModeCleaning, 0b11000010, {1, 4, 4, 4, 4, 4}, 1},
        {"LPG maps too", ModeLpg, 0b000110, {1, 2, 4, 4, 4, 4}, 2},
        {"mode 13 maps too", 13, 0b001001, {0, 3, 4, 4, 4, 4}, 2},
        {"Channel enable keeps the map, count 0", ModeChannelEnable, 0b101101, {4, 4, 4, 4, 4, 4}, 0},
        {"Settings keeps the map, count 0", ModeSettings, 0b111111, {4, 4, 4, 4, 4, 4}, 0},
        {"datagram mode 32 keeps the map, count 0", 32, 0b111111, {4, 4, 4, 4, 4, 4}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s = DeviceState{};
        s.channelMap.fill(4);
        s.presentCount = 5;
        pass(c.mode, c.present, 0b0101);
        EXPECT_THAT(s.channelMap, ElementsAreArray(c.map));
        EXPECT_EQ(s.presentCount, c.count);
        EXPECT_EQ(s.presentMask, c.present);
        EXPECT_EQ(s.enabledMask, 0b0101);
    }
}

TEST_F(ChannelMapTest, MasksTakeTheWholeBytes)
{
    // The masks keep all eight bits, while the count still comes to 6 because bits 6 and 7 name no
    // channel.
    pass(ModeTest, 0xFF, 0xC3);
    EXPECT_EQ(s.presentMask, 0xFF);
    EXPECT_EQ(s.enabledMask, 0xC3);
    EXPECT_EQ(s.presentCount, 6);
}

TEST_F(ChannelMapTest, FewerChannelsAfterMoreLeaveTheTailOfTheMapFromBefore)
{
    // Six channels fill indexes 0..5; then channels 3 and 5 overwrite only indexes 0 and 1,
    // leaving 2, 3, 4, 5 from the first pass.
    pass(ModeTest, 0b111111, 0);
    pass(ModeTest, 0b101000, 0);
    EXPECT_THAT(s.channelMap, ElementsAreArray({3, 5, 2, 3, 4, 5}));
    EXPECT_EQ(s.presentCount, 2);
    // In Settings the count drops to 0 and the map is not touched, even though channel 0 is
    // present.
    pass(ModeSettings, 0b000001, 0);
    EXPECT_THAT(s.channelMap, ElementsAreArray({3, 5, 2, 3, 4, 5}));
    EXPECT_EQ(s.presentCount, 0);
}

TEST_F(ChannelMapTest, RepeatedMapUpdateWithoutMasksCountsAfresh)
{
    pass(ModeTest, 0b111111, 0);
    // Each map update counts from zero again, so three runs still give 6, not 18.
    updateChannelMap(s);
    updateChannelMap(s);
    EXPECT_EQ(s.presentCount, 6);
    EXPECT_THAT(s.channelMap, ElementsAreArray({0, 1, 2, 3, 4, 5}));
}

TEST(ChannelPlotted, ChannelIsPlottedWhenPresentAndTheEnabledBitOfItsOrdinalIsSet)
{
    struct Case {
        int present, enabled;
        std::array<bool, kChannels> plotted;
    };
    // Channel 5 in 0b110000 has ordinal 1, so enabled bit 1 plots it while channel 4, ordinal 0,
    // stays off.
    const Case cases[] = {
        {0b101101, 0b0101, {true, false, false, true, false, false}},
        {0b111111, 0b111111, {true, true, true, true, true, true}},
        {0b111111, 0, {false, false, false, false, false, false}},
        // Channel 2 alone is ordinal 0: bit 2 of the enabled mask is not its bit.
        {0b000100, 0b000100, {false, false, false, false, false, false}},
        {0b000100, 0b000001, {false, false, true, false, false, false}},
        {0b110000, 0b000010, {false, false, false, false, false, true}},
        {0, 0b111111, {false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("present " + std::to_string(c.present) + ", enabled " + std::to_string(c.enabled));
        DeviceState s;
        s.presentMask = c.present;
        s.enabledMask = c.enabled;
        for (int ch = 0; ch < kChannels; ++ch)
            EXPECT_EQ(channelPlotted(s, ch), c.plotted[ch]) << "channel " << ch;
        // Channels outside 0..kChannels-1 are never plotted.
        EXPECT_FALSE(channelPlotted(s, -1));
        EXPECT_FALSE(channelPlotted(s, kChannels));
    }
}

// ---- Flow ----------------------------------------------------------------------

TEST(UpdateFlow, DynamicAndAutoTakeRowCyclesPulseAndVoltageUnderTheirConditions)
{
    // Bit flags naming which groups of fields a case expects updateFlow to set.
    enum Fields { Row = 1, Cycles = 2, PulseVoltage = 4 };
    struct Case {
        const char *what;
        int mode, subMode, run, injectorType;
        int updated; // Fields set from the frame
        int row;     // cursor row when Row is updated
    };
    // Byte 14 is 5, so the cursor row is 5 in Dynamic and 6 in Auto. Cycles are taken only when
    // stopped; pulse and voltage are taken for injector types 0, 2 and 4 here but not for 5 or
    // 200. Modes other than Flow, and sub-modes other than Dynamic and Auto, change nothing.
    const Case cases[] = {
        {"Dynamic, stopped", ModeFlow, FlowDynamic, 0, 0, Row | Cycles | PulseVoltage, 5},
        {"Auto adds 1 to the row", ModeFlow, FlowAuto, 0, 2, Row | Cycles | PulseVoltage, 6},
        {"running: cycles kept", ModeFlow, FlowDynamic, 1, 0, Row | PulseVoltage, 5},
        {"Auto running", ModeFlow, FlowAuto, 1, 4, Row | PulseVoltage, 6},
        {"injector type 5: pulse and voltage kept", ModeFlow, FlowDynamic, 0, 5, Row | Cycles, 5},
        {"injector type 200 from a datagram", ModeFlow, FlowAuto, 1, 200, Row, 6},
        {"Static: nothing", ModeFlow, FlowStatic, 0, 0, 0, 0},
        {"Leak: nothing", ModeFlow, FlowLeak, 0, 0, 0, 0},
        {"sub-mode 4: nothing", ModeFlow, 4, 0, 0, 0, 0},
        {"Test with sub-mode 1: nothing", ModeTest, FlowDynamic, 0, 0, 0, 0},
        {"Cleaning with sub-mode 2: nothing", ModeCleaning, FlowAuto, 0, 0, 0, 0},
        {"mode 17 with sub-mode 1: nothing", 17, FlowDynamic, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceState s;
        s.mode = c.mode;
        s.subMode = c.subMode;
        s.runFlag = c.run;
        s.injectorType = c.injectorType;
        // Values no frame here produces, so a field left alone keeps its seed and differs from any
        // decoded value.
        s.cursorRow = 99;
        s.flowCycles = 7777;
        s.flowPulse = 8888;
        s.flowVoltage = 9999;
        s.frame[8] = 0xDC; // revolutions: shown by the grid, no field
        // Bytes 10-11 are the cycles (0x1234), 12-13 the pulse (65535), 14 the row, and 15-16 the
        // voltage (0x010C = 268), each read low byte first.
        s.frame[10] = 0x34;
        s.frame[11] = 0x12;
        s.frame[12] = 0xFF;
        s.frame[13] = 0xFF;
        s.frame[14] = 5;
        s.frame[15] = 0x0C;
        s.frame[16] = 0x01;
        // The expected state starts as a full copy, so only the flagged fields may differ after
        // the update.
        DeviceState expected = s;
        if (c.updated & Row)
            expected.cursorRow = c.row;
        if (c.updated & Cycles)
            expected.flowCycles = 0x1234;
        if (c.updated & PulseVoltage) {
            expected.flowPulse = 65535;
            expected.flowVoltage = 0x010C;
        }
        updateFlow(s);
        // changedFields must report nothing, which also catches a write to any field the case did
        // not flag.
        EXPECT_THAT(changedFields(expected, s), IsEmpty());
    }
}

} // namespace
