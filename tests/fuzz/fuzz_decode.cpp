// Feeds a sequence of frames, status datagrams and idle passes to one
// DeviceState, checking after each step what must hold whatever the bench sends.
//
// Input: records of [head][length][payload...]
//   head bits 0..1: 0 or 1 frame, 2 datagram, 3 idle pass (no payload; the
//                   length byte advances the clock by length x 10 ms first)
//   head bit 2:     the USB link reports no current device for this record
//   head bit 3:     idle pass: run the chosen rules in reverse order
//   head bits 4..7: idle pass: rules 1..4 to run (none set: all four, in order)
// A payload longer than what is left of the input is cut to what is left.

#include "device/BenchMessage.h"
#include "device/BenchTexts.h"
#include "device/DeviceState.h"
#include "device/FrameDecoder.h"
#include "device/UpdateRules.h"
#include "platform/ManualClock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace brx;

[[noreturn]] void fail(const char *what, long value)
{
    std::fprintf(stderr, "invariant broken: %s (%ld)\n", what, value);
    std::abort();
}

#define CHECK(cond, value)                                                                                    \
    do {                                                                                                      \
        if (!(cond))                                                                                          \
            fail(#cond, long(value));                                                                         \
    } while (0)

class FuzzView : public MessageView {
public:
    void showMessage(const std::string &utf8) override
    {
        visible = true;
        text = utf8;
    }
    void hideMessage() override { visible = false; }
    bool visible = false;
    std::string text;
};

// Hooks that check the order the decoder calls them in: keep-alive, link
// alive, at most one message, restart keep-alive; nothing at all without a device.
class FuzzHooks : public DecoderHooks {
public:
    explicit FuzzHooks(BenchMessage &m) : message(m) {}

    bool hasCurrentDevice() const override { return device; }
    void sendKeepAlive() override
    {
        CHECK(device && step == 0, step);
        step = 1;
    }
    void linkAlive() override
    {
        CHECK(step == 1, step);
        step = 2;
    }
    void benchMessage(int code) override
    {
        CHECK(step == 2, step);
        CHECK(code >= 0 && code <= 15, code);
        step = 3;
        ++messages;
        message.apply(code);
    }
    void restartKeepAlive() override
    {
        CHECK(step == 2 || step == 3, step);
        step = 4;
    }
    void datagramReceived() override { ++datagrams; }

    BenchMessage &message;
    bool device = true;
    int step = 0;
    int messages = 0;
    int datagrams = 0;
};

bool sameState(const DeviceState &a, const DeviceState &b)
{
    return a.frame == b.frame && a.mode == b.mode && a.subMode == b.subMode && a.runFlag == b.runFlag
        && a.page == b.page && a.resistor == b.resistor && a.injectorType == b.injectorType
        && a.messageCode == b.messageCode && a.pulseWidth == b.pulseWidth && a.traceLength == b.traceLength
        && a.cleaningStep == b.cleaningStep && a.cleaningTimes == b.cleaningTimes
        && a.cursorChannel == b.cursorChannel && a.cursorRow == b.cursorRow && a.presentMask == b.presentMask
        && a.enabledMask == b.enabledMask && a.presentCount == b.presentCount && a.channelMap == b.channelMap
        && a.flowCycles == b.flowCycles && a.flowPulse == b.flowPulse && a.flowVoltage == b.flowVoltage
        && a.samples == b.samples && a.info == b.info;
}

void checkInvariants(const DeviceState &s)
{
    CHECK(s.presentCount >= 0 && s.presentCount <= kChannels, s.presentCount);
    for (int c : s.channelMap)
        CHECK(c >= 0 && c < kChannels, c);
    CHECK(s.traceLength >= 0 && s.traceLength <= 2550 && s.traceLength % 10 == 0, s.traceLength);
    CHECK(s.cursorChannel >= 0 && s.cursorChannel < kChannels, s.cursorChannel);
    CHECK(s.cursorRow >= 0 && s.cursorRow <= 256, s.cursorRow);
    CHECK(s.runFlag == 0 || s.runFlag == 1, s.runFlag);
    CHECK(s.messageCode >= 0 && s.messageCode <= 15, s.messageCode);
    CHECK(s.mode >= 0 && s.mode <= 255, s.mode);
    CHECK(s.subMode >= 0 && s.subMode <= 255, s.subMode);
    CHECK(s.injectorType >= 0 && s.injectorType <= 255, s.injectorType);
    CHECK(s.page >= 0 && s.page <= 255, s.page);
    for (int t : s.cleaningTimes)
        CHECK(t >= 0 && t <= 65535, t);
    CHECK(s.flowCycles >= 0 && s.flowCycles <= 65535, s.flowCycles);
    CHECK(s.flowPulse >= 0 && s.flowPulse <= 65535, s.flowPulse);
    CHECK(s.flowVoltage >= 0 && s.flowVoltage <= 65535, s.flowVoltage);
    // Slot 15 and the checksum slots are not the frames' to write.
    CHECK(s.info[15] == 0 && s.info[16] == 0 && s.info[17] == 0, s.info[15]);
    for (int c = 0; c < kChannels; ++c)
        if (channelPlotted(s, c))
            CHECK(s.presentMask & (1 << c), c);
}

void feedFrame(DeviceState &s, FuzzHooks &hooks, const std::uint8_t *d, std::size_t n, DeviceState &before)
{
    hooks.step = 0;
    if (!hooks.device) {
        before = s;
        decodeFrame(s, d, n, hooks);
        CHECK(hooks.step == 0, hooks.step);
        CHECK(sameState(before, s), n);
        return;
    }
    const std::array<int, kChannels> map = s.channelMap;
    const int messagesBefore = hooks.messages;
    decodeFrame(s, d, n, hooks);
    CHECK(hooks.step == 4, hooks.step);

    const std::size_t kept = std::min<std::size_t>(n, kFrameImageSize);
    CHECK(n == 0 || std::memcmp(s.frame.data(), d, kept) == 0, n);
    if (n >= 2) {
        CHECK(s.mode == (d[1] & 0x0F), s.mode);
        CHECK(s.runFlag == (d[1] >> 7), s.runFlag);
    }
    const bool messaged = n >= 8 && d[7] == 2;
    CHECK(hooks.messages - messagesBefore == (messaged ? 1 : 0), hooks.messages);
    if (messaged)
        CHECK(s.messageCode == (d[2] >> 4) && s.injectorType == (d[2] & 0x0F), d[2]);

    // Every whole sample of a Test frame lands where the routing puts it.
    if (n >= 10 && (d[1] & 0x0F) == ModeTest) {
        const int channel = map[d[0] % kChannels];
        const int start = d[7] * kSamplesPerFrame % 2000;
        const std::size_t whole = std::min<std::size_t>((n - 8) / 2, kSamplesPerFrame);
        for (std::size_t k = 0; k < whole; ++k) {
            const auto want = std::int16_t(d[8 + 2 * k] | (d[9 + 2 * k] << 8));
            CHECK(s.samples[channel][start + k] == want, start + long(k));
        }
    }
}

void feedDatagram(DeviceState &s, FuzzHooks &hooks, const std::uint8_t *d, std::size_t n, DeviceState &before)
{
    before = s;
    const int datagramsBefore = hooks.datagrams;
    const DatagramResult r = decodeDatagram(s, d, n, hooks);
    CHECK(hooks.datagrams - datagramsBefore == (r == DatagramResult::Complete ? 1 : 0), int(r));
    CHECK((r == DatagramResult::Complete) == (n >= 7 && d[0] == 0xE5 && d[1] == 0x5E), n);
    if (r != DatagramResult::Complete && n >= 2 && !(d[0] == 0xE5 && d[1] == 0x5E))
        CHECK(r == DatagramResult::WrongSignature, int(r));
    // The frames' fields are never touched by a datagram.
    CHECK(s.frame == before.frame && s.runFlag == before.runFlag && s.page == before.page
              && s.presentMask == before.presentMask && s.enabledMask == before.enabledMask
              && s.samples == before.samples,
          n);
    if (r == DatagramResult::WrongSignature)
        CHECK(sameState(before, s), n);
}

void idlePass(DeviceState &s, std::uint8_t head)
{
    int rules = head >> 4;
    if (rules == 0)
        rules = 0x0F;
    const bool reverse = head & 0x08;
    for (int i = 0; i < 4; ++i) {
        const int rule = reverse ? 3 - i : i;
        if (!(rules & (1 << rule)))
            continue;
        switch (rule) {
        case 0: {
            const int seconds = updateElapsedAndInfo(s);
            CHECK(seconds == (s.runFlag ? (s.frame[3] | (s.frame[4] << 8)) : 0), seconds);
            break;
        }
        case 1: updateMasks(s); break;
        case 2: updateChannelMap(s); break;
        case 3: updateFlow(s); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ManualClock clock;
    std::unique_ptr<Timer> timer = clock.create("TimerMessage", 2000);
    FuzzView view;
    BenchMessage message(view, *timer);
    FuzzHooks hooks(message);
    // Two states of 36 KB each: on the heap rather than the fuzzer's stack.
    auto state = std::make_unique<DeviceState>();
    auto before = std::make_unique<DeviceState>();

    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t head = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t *payload = data + at + 2;
        hooks.device = !(head & 0x04);

        switch (head & 0x03) {
        case 0:
        case 1:
            // A copy of exactly the payload, so that the sanitizer sees any read past its end.
            {
                std::vector<std::uint8_t> frame(payload, payload + length);
                feedFrame(*state, hooks, frame.data(), frame.size(), *before);
            }
            at += 2 + length;
            break;
        case 2: {
            std::vector<std::uint8_t> datagram(payload, payload + length);
            feedDatagram(*state, hooks, datagram.data(), datagram.size(), *before);
            at += 2 + length;
            break;
        }
        case 3:
            clock.advance(std::int64_t(data[at + 1]) * 10);
            idlePass(*state, head);
            at += 2;
            break;
        }
        checkInvariants(*state);
        // "Connect" is only ever on show while its timer runs towards hiding it.
        if (view.visible && view.text == kConnectText)
            CHECK(timer->enabled(), clock.now());
    }
    return 0;
}
