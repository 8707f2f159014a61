/*
 * Pins down decodeFrame and decodeDatagram byte by byte: where Test-mode samples land, which
 * DeviceState fields each page and mode writes, where a cut frame stops, the order of link hooks,
 * and how a status datagram is checked and applied. Tests reset or prime state, build frames with
 * FrameBytes, decode through RecordingHooks and compare with an expected state via changedFields,
 * so any stray write is named. idlePass runs the update rules that build the channel map, which
 * the decoder reads but, as the routing cases show, does not rebuild from the frame being decoded.
 */
#include "DeviceTestSupport.h"

#include "device/FrameDecoder.h"
#include "device/UpdateRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace brx;
using brx::test::changedFields;
using brx::test::FrameBytes;
using brx::test::RecordingHooks;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The 28 samples of the test frames: the extremes of the signed range, -1, and
// a spread of both signs, so a wrong byte order or sign shows.
std::array<std::int16_t, kSamplesPerFrame> testSamples()
{
    // The ramp k*1111 - 15000 spans -15000 to 14997; the overwrites below add both int16 extremes
    // and -1, whose 0xFFFF exposes a sign error.
    std::array<std::int16_t, kSamplesPerFrame> s{};
    for (int k = 0; k < kSamplesPerFrame; ++k)
        s[k] = std::int16_t(k * 1111 - 15000);
    s[0] = -32768;
    s[1] = -1;
    s[27] = 32767;
    return s;
}

FrameBytes testFrame(int byte0, int page)
{
    FrameBytes f = FrameBytes::header(byte0, ModeTest, page);
    const auto samples = testSamples();
    for (int k = 0; k < kSamplesPerFrame; ++k)
        f.setU16(8 + 2 * k, std::uint16_t(samples[k]));
    return f;
}

class FrameDecoderTest : public ::testing::Test {
protected:
    void decode(const FrameBytes &f) { brx::test::decode(state, f, hooks); }
    // Rules 2 and 3 of an idle pass, with the given present mask in the frame image.
    void idlePass(int presentMask)
    {
        // Only image byte 5 is set; updateMasks reads the present mask from there and
        // updateChannelMap packs the present channels into ordinals.
        state.frame[5] = std::uint8_t(presentMask);
        updateMasks(state);
        updateChannelMap(state);
    }

    DeviceState state;
    RecordingHooks hooks;
};

// ---- Test mode: sample routing -------------------------------------------

TEST_F(FrameDecoderTest, TestFrameWritesItsSamplesAtPageTimes28Modulo2000)
{
    struct Case {
        int page;
        int start;
    };
    // Start is page*28 mod 2000: 72 gives 2016 -> 16, 143 gives 4004 -> 4, 255 gives 7140 -> 1140.
    // Page 71 starts at 1988 and the loop expects every position outside 1988..2015 untouched, so
    // nothing wraps round to position 0.
    const Case cases[] = {
        {0, 0}, {1, 28}, {71, 1988}, {72, 16}, {143, 4}, {255, 1140},
    };
    const auto samples = testSamples();
    for (const Case &c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        state = DeviceState{};
        // 0x7777 marks unwritten positions, since zero is a legal sample value.
        state.samples[0].fill(0x7777);
        decode(testFrame(0, c.page));
        const auto &buffer = state.samples[0];
        for (int pos = 0; pos < kSamplesPerChannel; ++pos) {
            const bool inside = pos >= c.start && pos < c.start + kSamplesPerFrame;
            const std::int16_t want = inside ? samples[pos - c.start] : std::int16_t(0x7777);
            ASSERT_EQ(buffer[pos], want) << "position " << pos;
        }
        // With no pass run, byte 0 = 0 routes to channel 0 and every other buffer keeps its zero
        // default.
        for (int ch = 1; ch < kChannels; ++ch)
            EXPECT_EQ(std::count(state.samples[ch].begin(), state.samples[ch].end(), 0), kSamplesPerChannel)
                << "channel " << ch;
    }
}

TEST_F(FrameDecoderTest, TestFrameGoesToTheChannelThatTheLastPassMappedToItsOrdinal)
{
    struct Case {
        const char *what;
        std::vector<int> passes; // present masks of the idle passes before the frame
        int byte0;
        int frameMask; // byte 5 of the frame itself: the decoder must not use it
        int channel;
    };
    // Byte 0 is taken mod 6 as an ordinal (7 -> 1, 255 -> 3) and looked up in the channel map. A
    // pass writes only as many leading entries as channels are present, so with two present
    // ordinal 4 keeps the older entry: 0 on a fresh state, 4 after a six-channel pass.
    const Case cases[] = {
        {"channels 0 and 2 present, byte 0 = 7 is ordinal 1", {0b000101}, 7, 0b000101, 2},
        {"two present, ordinal 4 is still the initial entry", {0b000101}, 4, 0b000101, 0},
        {"two present after six: ordinal 4 keeps the older entry", {0b111111, 0b000101}, 4, 0b000101, 4},
        {"channels 4 and 5 present, ordinal 1", {0b110000}, 1, 0b110000, 5},
        {"byte 0 = 255 is ordinal 3", {0b101101}, 255, 0b101101, 5},
        {"no pass yet: the frame's own mask is not consulted", {}, 2, 0b111111, 0},
        {"the map of the last pass, not of this frame's mask", {0b000101}, 1, 0b111000, 2},
    };
    const auto samples = testSamples();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state = DeviceState{};
        for (int mask : c.passes)
            idlePass(mask);
        FrameBytes f = testFrame(c.byte0, 0);
        // In the last two cases the frame's own byte 5 differs from the last pass's mask, showing
        // routing ignores it.
        f.set(5, c.frameMask);
        decode(f);
        for (int ch = 0; ch < kChannels; ++ch) {
            SCOPED_TRACE("channel " + std::to_string(ch));
            const auto &buffer = state.samples[ch];
            if (ch == c.channel) {
                EXPECT_TRUE(std::equal(samples.begin(), samples.end(), buffer.begin()));
            } else {
                EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), kSamplesPerChannel);
            }
        }
    }
}

TEST_F(FrameDecoderTest, SampleIsStoredOnlyWhenBothOfItsBytesAreInTheFrame)
{
    struct Case {
        std::size_t length;
        int stored;
    };
    // Sample k needs bytes 8+2k and 9+2k, so length L stores (L-8)/2 whole samples: 63 gives 27
    // with byte 62 alone dropped, and 100 still gives only the frame's 28.
    const Case cases[] = {{8, 0}, {9, 0}, {10, 1}, {11, 1}, {12, 2}, {63, 27}, {64, 28}, {100, 28}};
    const auto samples = testSamples();
    for (const Case &c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        state = DeviceState{};
        state.samples[0].fill(0x7777);
        FrameBytes f = testFrame(0, 1);
        for (std::size_t i = 64; i < f.bytes.size(); ++i)
            f.set(i, 0x11); // bytes past the 28 samples are not samples
        decode(f.length(c.length));
        const auto &buffer = state.samples[0];
        for (int k = 0; k < kSamplesPerFrame + 4; ++k) {
            const std::int16_t want = k < c.stored ? samples[k] : std::int16_t(0x7777);
            // Page 1 starts at 28; checking four positions past the frame and position 27 before
            // it catches an overrun either way.
            ASSERT_EQ(buffer[28 + k], want) << "sample " << k;
        }
        EXPECT_EQ(buffer[27], 0x7777);
    }
}

// ---- Header and bodies: which fields each frame writes ---------------------

TEST_F(FrameDecoderTest, FrameWritesExactlyTheFieldsItsPageAndModeCarry)
{
    struct Case {
        const char *what;
        int mode;
        int page;
        int byte0;
        int byte2;
        std::function<void(DeviceState &)> writes; // besides image, mode, sub-mode, run flag, page
    };
    // Page bodies read byte 2 whatever the mode: page 1 resistor, 2 both nibbles, 3 pulse width, 4
    // byte 2 times 10 as trace length. Byte 0 is a cursor only in Settings (mod 14, 255 -> 3) or
    // Channel enable (mod 6, 255 -> 3); Cleaning reads a step at byte 8 and six little-endian
    // times from byte 9.
    const Case cases[] = {
        {"page 1: resistor", ModeFlow, 1, 0, 200, [](DeviceState &s) { s.resistor = 200; }},
        {"page 2: message code from the high nibble, injector type from the low", ModeFlow, 2, 0, 0x21,
         [](DeviceState &s) { s.messageCode = 2; s.injectorType = 1; }},
        {"page 2: both nibbles at their maximum", ModeFlow, 2, 0, 0xFF,
         [](DeviceState &s) { s.messageCode = 15; s.injectorType = 15; }},
        {"page 3: pulse width", ModeFlow, 3, 0, 37, [](DeviceState &s) { s.pulseWidth = 37; }},
        {"page 4: trace length is byte 2 times 10", ModeFlow, 4, 0, 200,
         [](DeviceState &s) { s.traceLength = 2000; }},
        {"page 4: longest trace", ModeFlow, 4, 0, 255, [](DeviceState &s) { s.traceLength = 2550; }},
        {"page 0: byte 2 not read", ModeFlow, 0, 0, 0x21, [](DeviceState &) {}},
        {"page 5: byte 2 not read", ModeFlow, 5, 0, 0x21, [](DeviceState &) {}},
        {"page 255: byte 2 not read", ModeFlow, 255, 0, 0x21, [](DeviceState &) {}},
        {"Settings: cursor row 20 mod 14", ModeSettings, 0, 20, 0, [](DeviceState &s) { s.cursorRow = 6; }},
        {"Settings: cursor row 13", ModeSettings, 0, 13, 0, [](DeviceState &s) { s.cursorRow = 13; }},
        {"Settings: cursor row 14 wraps to 0", ModeSettings, 0, 14, 0, [](DeviceState &s) { s.cursorRow = 0; }},
        {"Settings: cursor row 255 mod 14", ModeSettings, 0, 255, 0, [](DeviceState &s) { s.cursorRow = 3; }},
        {"Settings page 1 with page-1 byte 2", ModeSettings, 1, 3, 150,
         [](DeviceState &s) { s.cursorRow = 3; s.resistor = 150; }},
        {"Channel enable: cursor 7 mod 6", ModeChannelEnable, 0, 7, 0, [](DeviceState &s) { s.cursorChannel = 1; }},
        {"Channel enable: cursor 5", ModeChannelEnable, 0, 5, 0, [](DeviceState &s) { s.cursorChannel = 5; }},
        {"Channel enable: cursor 255 mod 6", ModeChannelEnable, 0, 255, 0,
         [](DeviceState &s) { s.cursorChannel = 3; }},
        {"Cleaning: step and six times by ordinal", ModeCleaning, 0, 3, 0,
         [](DeviceState &s) {
             s.cleaningStep = 25;
             s.cleaningTimes = {100, 2000, 65535, 0, 513, 40000};
         }},
        {"Flow: body left to the update rules", ModeFlow, 0, 3, 0, [](DeviceState &) {}},
        {"Demagnetisation: no field of its own", ModeDemagnetisation, 0, 3, 0, [](DeviceState &) {}},
        {"LPG: no body", ModeLpg, 0, 3, 0, [](DeviceState &) {}},
        {"mode 9: no body", 9, 0, 3, 0, [](DeviceState &) {}},
        {"mode 13: no body", 13, 0, 3, 0, [](DeviceState &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // prime gives every field a value no frame writes, so changedFields names any write the
        // case does not expect.
        brx::test::prime(state);
        FrameBytes f = FrameBytes::header(c.byte0, c.mode, c.page, /*subMode=*/2, /*run=*/1);
        f.set(2, c.byte2);
        // Filler i*7+3, cut to a byte, makes a misread offset visible; the Cleaning case then
        // overwrites bytes 8 to 20.
        for (std::size_t i = 8; i < 64; ++i)
            f.set(i, int(i * 7 + 3));
        if (c.mode == ModeCleaning) {
            f.set(8, 25);
            const int times[] = {100, 2000, 65535, 0, 513, 40000};
            for (int i = 0; i < kChannels; ++i)
                f.setU16(9 + 2 * i, times[i]);
        }
        DeviceState expected = state;
        // Only the 64 frame bytes enter the image; its bytes past 64 are expected to keep the
        // primed 0xAA.
        std::copy(f.bytes.begin(), f.bytes.begin() + 64, expected.frame.begin());
        expected.mode = c.mode;
        expected.subMode = 2;
        expected.runFlag = 1;
        expected.page = c.page;
        c.writes(expected);

        decode(f);
        EXPECT_THAT(changedFields(expected, state), IsEmpty());
    }
}

TEST_F(FrameDecoderTest, ModeByteSplitsIntoModeSubModeAndRunFlag)
{
    struct Case {
        int byte1, mode, subMode, run;
    };
    // The low nibble is the mode, bits 4 to 6 the sub-mode, bit 7 the run flag: 0x9F gives 15, 1,
    // 1.
    const Case cases[] = {{0x00, 0, 0, 0}, {0x21, 1, 2, 0}, {0x9F, 15, 1, 1}, {0xFF, 15, 7, 1}, {0x72, 2, 7, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("byte 1 = " + std::to_string(c.byte1));
        state = DeviceState{};
        decode(FrameBytes::header(0, 0, 0).set(1, c.byte1));
        EXPECT_EQ(state.mode, c.mode);
        EXPECT_EQ(state.subMode, c.subMode);
        EXPECT_EQ(state.runFlag, c.run);
    }
}

// ---- Frame length ------------------------------------------------------------

TEST_F(FrameDecoderTest, ShortFrameLeavesTheFieldsItDoesNotReach)
{
    // Every frame below is a full frame cut to the given length; the fields
    // whose bytes (or whose meaning-giving byte 1 or 7) lie past the cut keep
    // their values.
    struct Case {
        int mode;
        std::size_t length;
        std::vector<std::string> changed;
    };
    // header lists what bytes 0 and 1 alone write; paged adds page byte 7 and, since page 2 reads
    // byte 2 = 0x21, message code 2 and injector type 1.
    const std::vector<std::string> header = {"frame", "mode", "subMode", "runFlag"};
    const std::vector<std::string> paged = {"frame", "mode", "subMode", "runFlag", "page", "injectorType",
                                            "messageCode"};
    // v is taken by value, so each case gets its own copy while header and paged stay unchanged.
    auto plus = [](std::vector<std::string> v, const std::string &extra) {
        // keep declaration order of changedFields: the extras all come after
        v.push_back(extra);
        return v;
    };
    // Byte 2 sits inside a 7-byte frame, yet nothing page-specific is written until byte 7
    // arrives. Byte 0 = 13 sets a cursor once byte 1 gives the mode: 13 mod 6 = 1 and 13 mod 14 =
    // 13, unlike the primed 4 and 11. Time 0 needs its high byte 10, hence length 11.
    const Case cases[] = {
        {ModeTest, 0, {}},
        {ModeTest, 1, {"frame"}},
        {ModeTest, 2, header},
        {ModeTest, 7, header},
        {ModeTest, 8, paged},
        {ModeTest, 9, paged},
        {ModeTest, 10, plus(paged, "samples")},
        {ModeTest, 100, plus(paged, "samples")},
        {ModeCleaning, 8, paged},
        {ModeCleaning, 9, plus(paged, "cleaningStep")},
        {ModeCleaning, 10, plus(paged, "cleaningStep")},
        {ModeCleaning, 11, plus(plus(paged, "cleaningStep"), "cleaningTimes")},
        {ModeChannelEnable, 1, {"frame"}},
        {ModeChannelEnable, 2, plus(header, "cursorChannel")},
        {ModeSettings, 1, {"frame"}},
        {ModeSettings, 2, plus(header, "cursorRow")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", length " + std::to_string(c.length));
        brx::test::prime(state);
        // Page 2, sub-mode 3 and run 1 all differ from the primed values, so each header field
        // shows as changed once its byte is reached.
        FrameBytes f = FrameBytes::header(13, c.mode, 2, 3, 1);
        f.set(2, 0x21);
        for (std::size_t i = 8; i < f.bytes.size(); ++i)
            f.set(i, int(i + 1));
        const DeviceState before = state;
        decode(f.length(c.length));
        EXPECT_THAT(changedFields(before, state), ElementsAreArray(c.changed));
    }
}

TEST_F(FrameDecoderTest, OneByteFrameIsNotReadByTheModeOfTheFrameBefore)
{
    // Byte 0 means a cursor only in the mode that byte 1 of the same frame gives.
    for (int mode : {int(ModeSettings), int(ModeChannelEnable)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        state = DeviceState{};
        // The first frame sets the mode and a cursor of 3; the one-byte second frame brings byte 0
        // = 20 without byte 1, so only image byte 0 changes although state.mode still names the
        // cursor mode.
        decode(FrameBytes::header(3, mode, 0));
        decode(FrameBytes::header(20, mode, 0).length(1));
        EXPECT_EQ(state.cursorRow, mode == ModeSettings ? 3 : 0);
        EXPECT_EQ(state.cursorChannel, mode == ModeChannelEnable ? 3 : 0);
        EXPECT_EQ(state.frame[0], 20);
    }
}

TEST_F(FrameDecoderTest, CleaningTimeIsStoredOnlyWhenBothOfItsBytesAreInTheFrame)
{
    for (std::size_t length = 9; length <= 22; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        state = DeviceState{};
        state.cleaningTimes.fill(4242);
        FrameBytes f = FrameBytes::header(0, ModeCleaning, 0).set(8, 1);
        for (int i = 0; i < kChannels; ++i)
            f.setU16(9 + 2 * i, 1000 + i);
        decode(f.length(length));
        for (int i = 0; i < kChannels; ++i) {
            // Time i is stored once its high byte at 10+2i is inside the frame: length 10 stores
            // none, 11 stores time 0, 21 and 22 store all six.
            const bool reached = std::size_t(10 + 2 * i) < length;
            EXPECT_EQ(state.cleaningTimes[i], reached ? 1000 + i : 4242) << "time " << i;
        }
    }
}

TEST_F(FrameDecoderTest, FrameImageKeepsTheFirst80BytesAndOlderBytesPastAShortFrame)
{
    // The loop overwrites the header, so byte 7 becomes page 8 and byte 1 is then reset to
    // ModeLpg, which writes no body, leaving only the image to compare.
    FrameBytes longFrame = FrameBytes::header(0, ModeLpg, 0).length(100);
    for (std::size_t i = 0; i < 100; ++i)
        longFrame.set(i, int(i + 1));
    longFrame.set(1, ModeLpg);
    decode(longFrame);
    for (std::size_t i = 0; i < kFrameImageSize; ++i)
        ASSERT_EQ(state.frame[i], longFrame.bytes[i]) << "byte " << i;

    FrameBytes shortFrame = FrameBytes::header(0xC0, ModeLpg, 0).length(10);
    for (std::size_t i = 2; i < 10; ++i)
        shortFrame.set(i, 0xC0 + int(i));
    // The 10-byte frame replaces image bytes 0 to 9 and leaves bytes 10 to 79 from the long frame.
    decode(shortFrame);
    for (std::size_t i = 0; i < kFrameImageSize; ++i) {
        const std::uint8_t want = i < 10 ? shortFrame.bytes[i] : longFrame.bytes[i];
        ASSERT_EQ(state.frame[i], want) << "byte " << i;
    }
}

// ---- Link hooks ---------------------------------------------------------------

TEST_F(FrameDecoderTest, EachFrameCallsTheLinkHooksInOrder)
{
    struct Case {
        const char *what;
        FrameBytes frame;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> plain = {"keepAlive", "linkAlive", "restartKeepAlive"};
    // The message hook fires between linkAlive and restartKeepAlive for page 2 in any mode, with
    // the high nibble of byte 2 (0x31 -> 3, 0x0F -> 0). Without byte 7 there is no page and no
    // message, while even empty frames make the three link calls.
    const Case cases[] = {
        {"Test frame, page 0", testFrame(0, 0), plain},
        {"page 2 applies the message rule between", FrameBytes::header(0, ModeTest, 2).set(2, 0x31),
         {"keepAlive", "linkAlive", "message:3", "restartKeepAlive"}},
        {"page 2 in Settings mode", FrameBytes::header(0, ModeSettings, 2).set(2, 0x0F),
         {"keepAlive", "linkAlive", "message:0", "restartKeepAlive"}},
        {"page 2 cut before byte 7: no message", FrameBytes::header(0, ModeTest, 2).set(2, 0x31).length(7), plain},
        {"empty frame", FrameBytes{}.length(0), plain},
        {"one byte", FrameBytes{}.length(1), plain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        hooks.calls.clear();
        decode(c.frame);
        EXPECT_THAT(hooks.calls, ElementsAreArray(c.calls));
    }
}

TEST_F(FrameDecoderTest, EmptyFrameWithoutABufferOnlyCallsTheHooks)
{
    brx::test::prime(state);
    const DeviceState before = state;
    // A null buffer with length 0 is accepted: the hooks still run and no field changes.
    decodeFrame(state, nullptr, 0, hooks);
    EXPECT_THAT(hooks.calls, ElementsAre("keepAlive", "linkAlive", "restartKeepAlive"));
    EXPECT_THAT(changedFields(before, state), IsEmpty());
}

TEST_F(FrameDecoderTest, WithoutACurrentDeviceAFrameIsIgnoredWhole)
{
    // With no current device the decoder neither writes state nor calls any hook, keep-alive ones
    // included, for each kind of frame below.
    hooks.device = false;
    const FrameBytes frames[] = {
        testFrame(1, 3),
        FrameBytes::header(0, ModeTest, 2).set(2, 0x31),
        FrameBytes::header(20, ModeSettings, 4).set(2, 200),
        FrameBytes::header(7, ModeChannelEnable, 1).set(2, 9),
        FrameBytes::header(0, ModeCleaning, 0).set(8, 25),
    };
    for (const FrameBytes &f : frames) {
        brx::test::prime(state);
        const DeviceState before = state;
        decode(f);
        EXPECT_THAT(changedFields(before, state), IsEmpty());
    }
    EXPECT_THAT(hooks.calls, IsEmpty());
}

// ---- Status datagrams ------------------------------------------------------------

TEST_F(FrameDecoderTest, DatagramSetsModeSubModeAndTypeAsFarAsItReaches)
{
    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
        DatagramResult result;
        int mode, subMode, injectorType; // after decoding, from a primed 9 / 5 / 7
        bool timer;
    };
    // A datagram starts E5 5E; bytes 2, 3 and 4 are stored whole as mode, sub-mode and injector
    // type as far as it reaches, and only seven or more bytes give Complete and call
    // datagramReceived. A lone E5 or an empty buffer is Truncated rather than WrongSignature,
    // since no byte contradicts the signature yet.
    const Case cases[] = {
        {"Settings, sub-mode 0, FSI", {0xE5, 0x5E, 0x0F, 0x00, 0x02, 0x00, 0x00}, DatagramResult::Complete, 15, 0, 2,
         true},
        {"four bytes: Flow, Auto, then stops", {0xE5, 0x5E, 0x01, 0x02}, DatagramResult::Truncated, 1, 2, 7, false},
        {"whole bytes, no masking", {0xE5, 0x5E, 0x20, 0xFF, 0xC8, 0x34, 0x12}, DatagramResult::Complete, 32, 255,
         200, true},
        {"longer than seven bytes", {0xE5, 0x5E, 0x03, 0x01, 0x04, 0x00, 0x00, 0x99}, DatagramResult::Complete, 3, 1,
         4, true},
        {"six bytes: fields kept, value incomplete", {0xE5, 0x5E, 0x02, 0x03, 0x04, 0x00}, DatagramResult::Truncated,
         2, 3, 4, false},
        {"five bytes", {0xE5, 0x5E, 0x02, 0x03, 0x04}, DatagramResult::Truncated, 2, 3, 4, false},
        {"three bytes: mode only", {0xE5, 0x5E, 0x0E}, DatagramResult::Truncated, 14, 5, 7, false},
        {"signature only", {0xE5, 0x5E}, DatagramResult::Truncated, 9, 5, 7, false},
        {"E5 5F: ignored", {0xE5, 0x5F, 0x0F, 0x00, 0x02, 0x00, 0x00}, DatagramResult::WrongSignature, 9, 5, 7, false},
        {"5E E5: ignored", {0x5E, 0xE5, 0x0F, 0x00, 0x02, 0x00, 0x00}, DatagramResult::WrongSignature, 9, 5, 7, false},
        {"one byte E5", {0xE5}, DatagramResult::Truncated, 9, 5, 7, false},
        {"one byte, wrong", {0x00}, DatagramResult::WrongSignature, 9, 5, 7, false},
        {"empty", {}, DatagramResult::Truncated, 9, 5, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        brx::test::prime(state);
        // runFlag is set to 1, unlike the primed 0, so a datagram clearing it would show as a
        // change.
        state.runFlag = 1;
        hooks.calls.clear();
        DeviceState expected = state;
        expected.mode = c.mode;
        expected.subMode = c.subMode;
        expected.injectorType = c.injectorType;

        EXPECT_EQ(decodeDatagram(state, c.bytes.data(), c.bytes.size(), hooks), c.result);
        // Run flag, masks, page and the frame image are the frames' alone.
        EXPECT_THAT(changedFields(expected, state), IsEmpty());
        EXPECT_THAT(hooks.calls, c.timer ? std::vector<std::string>{"datagramReceived"} : std::vector<std::string>{});
    }
}

TEST_F(FrameDecoderTest, DatagramDoesNotDependOnTheUsbDevice)
{
    // Unlike frames, a datagram is decoded and its hook called while hasCurrentDevice is false.
    hooks.device = false;
    const std::uint8_t d[] = {0xE5, 0x5E, 0x0F, 0x00, 0x02, 0x00, 0x00};
    EXPECT_EQ(decodeDatagram(state, d, sizeof d, hooks), DatagramResult::Complete);
    EXPECT_EQ(state.mode, ModeSettings);
    EXPECT_THAT(hooks.calls, ElementsAre("datagramReceived"));
}

} // namespace
