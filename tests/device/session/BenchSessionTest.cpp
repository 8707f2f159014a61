#include "device/demo/DemoBench.h"
#include "device/session/BenchSession.h"
#include "platform/ManualClock.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/FakeHid.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace brx;

namespace {

// The bench session with a scripted HID layer and time under the test's hand:
// what the program does with the bench, without any window.
class BenchSessionTest : public ::testing::Test {
protected:
    ManualClock clock;
    test::FakeHidAccess hid;
    std::unique_ptr<BenchSession> session;
    std::vector<QString> messages; // shown texts; "" for each hiding
    std::vector<bool> usbChanges, modeChanges;

    void SetUp() override
    {
        BenchSessionContext ctx;
        ctx.timers = &clock;
        ctx.hid = &hid;
        session = std::make_unique<BenchSession>(ctx);
        QObject::connect(session.get(), &BenchSession::messageShown, [this](const QString &t) { messages.push_back(t); });
        QObject::connect(session.get(), &BenchSession::messageHidden, [this] { messages.push_back({}); });
        QObject::connect(session.get(), &BenchSession::usbIndicatorChanged, [this](bool on) { usbChanges.push_back(on); });
        QObject::connect(session.get(), &BenchSession::modePanelChanged, [this](bool on) { modeChanges.push_back(on); });
    }

    test::FakeHidDevice *plugBench()
    {
        hid.names = {"BrovoX HID"};
        hid.change();
        return hid.claimed();
    }

    std::vector<int> codesExceptKeepAlive() const
    {
        auto *d = hid.claimed();
        return d ? d->commandCodes() : std::vector<int>{};
    }

    static void send(test::FakeHidDevice &bench, const test::FrameBytes &f)
    {
        bench.deliver({f.bytes.begin(), f.bytes.begin() + std::ptrdiff_t(f.size)});
    }
    std::vector<int> channelMap() const
    {
        const auto &m = session->state().channelMap;
        return {m.begin(), m.end()};
    }
};

} // namespace

TEST_F(BenchSessionTest, KeysSendTheirCodesAndTheArrowsRepeatUntilReleased)
{
    auto *bench = plugBench();
    ASSERT_NE(bench, nullptr);
    for (int code : {3, 7, 11, 2, 6, 10, 5, 12, 4, 8}) {
        bench->writes.clear();
        session->pressKey(code);
        session->releaseKey();
        clock.advance(1000);
        EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{code}) << code;
    }
    for (int code : {1, 9}) {
        bench->writes.clear();
        session->pressKey(code);
        clock.advance(1000); // at 0, 700 and 900 ms
        session->releaseKey();
        clock.advance(1000);
        EXPECT_EQ(codesExceptKeepAlive(), (std::vector<int>{code, code, code})) << code;
    }
}

TEST_F(BenchSessionTest, ASettingsRowClickIsSentOnceByTheNextPass)
{
    plugBench();
    session->parameterClick(3, 1);
    EXPECT_TRUE(codesExceptKeepAlive().empty());
    clock.advance(20);
    clock.advance(20);
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});
    session->parameterClick(2, 0); // the name column: nothing
    clock.advance(20);
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});

    // Two choices within 20 ms: only the later one goes out, 20 ms after the first.
    clock.advance(5);
    session->parameterClick(4, 1);
    clock.advance(10);
    session->parameterClick(5, 1);
    clock.advance(9);
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});
    clock.advance(1);
    EXPECT_EQ(codesExceptKeepAlive(), (std::vector<int>{0x13, 0x15}));
    clock.advance(100);
    EXPECT_EQ(codesExceptKeepAlive(), (std::vector<int>{0x13, 0x15}));
}

TEST_F(BenchSessionTest, FramesEvery50MsAreAnsweredOnceEachThenKeepAlivesEvery200Ms)
{
    auto *bench = plugBench();
    for (int i = 0; i < 20; ++i) {
        bench->deliver(std::vector<std::uint8_t>(64, 0));
        clock.advance(50);
    }
    EXPECT_EQ(bench->codes(), std::vector<int>(20, 240));
    EXPECT_EQ(session->framesDecoded(), 20);
    bench->writes.clear();
    clock.advance(150 + 200 + 200); // last frame at 950: timer sends at 1150, 1350, 1550
    EXPECT_EQ(bench->codes(), std::vector<int>(3, 240));
}

TEST_F(BenchSessionTest, WithoutABenchKeysTimersAndFramesDoNothingAndRaiseNothing)
{
    session->pressKey(1);
    clock.advance(1000);
    session->releaseKey();
    session->pressKey(8);
    session->parameterClick(3, 1);
    clock.advance(20);
    std::uint8_t frame[64] = {};
    frame[7] = 2;
    frame[2] = 0x21;
    session->frame(frame, sizeof frame);
    EXPECT_TRUE(hid.checkOuts.empty());
    EXPECT_EQ(session->state().injectorType, 0) << "no bench claimed: frame ignored";
    EXPECT_EQ(session->framesDecoded(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BenchSessionTest, TheUsbIndicatorAndModePanelFollowTheFrames)
{
    auto *bench = plugBench();
    EXPECT_TRUE(session->usbVisible()) << "shown on the claim";
    EXPECT_FALSE(session->modePanelVisible());
    bench->deliver(std::vector<std::uint8_t>(64, 0));
    EXPECT_TRUE(session->modePanelVisible());
    clock.advance(1000);
    EXPECT_FALSE(session->usbVisible());
    EXPECT_FALSE(session->modePanelVisible());
    for (int i = 0; i < 5; ++i)
        bench->deliver(std::vector<std::uint8_t>(64, 0));
    EXPECT_TRUE(session->usbVisible());
    EXPECT_TRUE(session->modePanelVisible());
    // Five frames in a row, one change each way: the screens are not told again per frame.
    EXPECT_EQ(usbChanges, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(modeChanges, (std::vector<bool>{true, false, true}));
}

TEST_F(BenchSessionTest, PageTwoFramesDriveTheBenchMessage)
{
    auto *bench = plugBench();
    std::vector<std::uint8_t> frame(64, 0);
    frame[7] = 2;    // page 2: injector type and message code
    frame[2] = 0x21; // message 2, type LPG
    bench->deliver(frame);
    EXPECT_EQ(session->state().injectorType, 1);
    EXPECT_EQ(bench->codes(), std::vector<int>{240});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(), QStringLiteral("Нет подключенных форсунок"));

    frame[2] = 0x30; // code 3: "Connect" for 2000 ms
    bench->deliver(frame);
    EXPECT_EQ(messages.back(), QStringLiteral("Connect"));
    clock.advance(1999);
    EXPECT_EQ(messages.size(), 2u);
    clock.advance(1);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages.back().isEmpty()) << "hidden";
}

TEST_F(BenchSessionTest, ItsTimersCarryTheirComponentNames)
{
    for (const char *name : {"TimerUsb", "TimerKey", "ImHere", "TimerUDP", "TimerMessage", "TimerPrm"})
        EXPECT_NE(clock.find(name), nullptr) << name;
    EXPECT_TRUE(clock.find("ImHere")->enabled());
    EXPECT_EQ(clock.find("TimerPrm")->interval(), 20);
    EXPECT_FALSE(clock.find("TimerPrm")->enabled()) << "runs only while a settings row is pending";
    EXPECT_TRUE(clock.find("TimerUsb")->enabled());
    EXPECT_FALSE(clock.find("TimerKey")->enabled());
}

// ---- The device state, whole after every frame ------------------------------------

// The demo bench's schedule: a Test frame every millisecond, one device-info
// slot a frame while stopped, and the screen's pass every 20 ms in exact step
// with it. Twenty frames a pass and fifteen slots: a pass that took the slot
// from the last frame only would see the same three slots over and over.
TEST_F(BenchSessionTest, EveryInfoSlotArrivesWhenTheFramesKeepInStepWithThePass)
{
    auto *port = plugBench();
    ASSERT_NE(port, nullptr);
    DemoBench bench;
    ASSERT_EQ(bench.frameRate(), 1000);
    std::array<std::uint8_t, 15> identity{};
    for (int slot = 0; slot < 15; ++slot) {
        identity[std::size_t(slot)] = std::uint8_t(slot == 12 ? 110 : 0x30 + slot); // 110: an LPG model
        bench.setInfoSlot(slot, identity[std::size_t(slot)]);
    }

    auto frames = clock.create("BenchFrames", 1, true);
    frames->onTimeout = [&] {
        const DemoBench::Frame f = bench.frameAt(clock.now() * 1000);
        port->deliver({f.begin(), f.end()});
    };
    std::vector<std::array<int, 16>> seen; // slots 0..15 at each pass
    auto pass = clock.create("ApplicationIdle", 20, true);
    pass->onTimeout = [&] {
        const auto &info = session->state().info;
        seen.emplace_back();
        std::copy(info.begin(), info.begin() + 16, seen.back().begin());
    };
    clock.advance(15 * 20);

    ASSERT_EQ(seen.size(), 15u);
    EXPECT_EQ(session->framesDecoded(), 300);
    std::array<int, 16> whole{};
    std::copy(identity.begin(), identity.end(), whole.begin()); // slot 15 is never sent
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], whole) << "pass " << i + 1;
    EXPECT_EQ(session->state().modelCode(), 110);
}

// The channel map routes the next frame's samples, so it follows every frame,
// not the screen's pass: an empty mask, Channel enable and Settings each leave
// it as the bench's rules say, frame by frame.
TEST_F(BenchSessionTest, TheChannelMapAndPresentCountFollowEachFrame)
{
    auto *port = plugBench();
    ASSERT_NE(port, nullptr);
    const auto &s = session->state();
    using test::FrameBytes;

    // Channels 0 and 2 present; ordinal 1 is channel 2. The first frame goes
    // through the map as the frames before it left it (channel 0 at the
    // start), the very next one through its own map, with no pass between.
    send(*port, FrameBytes::header(1, ModeTest, 0).set(5, 0b000101).set(6, 0b11).setU16(8, 1111));
    EXPECT_EQ(s.samples[0][0], 1111);
    EXPECT_EQ(s.presentCount, 2);
    EXPECT_EQ(channelMap(), (std::vector<int>{0, 2, 0, 0, 0, 0}));
    send(*port, FrameBytes::header(1, ModeTest, 0).set(5, 0b000101).set(6, 0b11).setU16(8, 2222));
    EXPECT_EQ(s.samples[2][0], 2222);
    EXPECT_EQ(s.samples[0][0], 1111);

    struct Case {
        const char *what;
        int mode, present;
        int count;
        std::vector<int> map;
    };
    const Case cases[] = {
        {"present mask 0: count 0, the map kept", ModeTest, 0, 0, {0, 2, 0, 0, 0, 0}},
        {"Channel enable: count 0, the map untouched", ModeChannelEnable, 0b111000, 0, {0, 2, 0, 0, 0, 0}},
        {"Settings: the same", ModeSettings, 0b111000, 0, {0, 2, 0, 0, 0, 0}},
        {"back in Test: three channels", ModeTest, 0b111000, 3, {3, 4, 5, 0, 0, 0}},
        {"Flow, one channel: the entries beyond it kept", ModeFlow, 0b000010, 1, {1, 4, 5, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        send(*port, FrameBytes::header(0, c.mode, 0).set(5, c.present).set(6, 0b111111));
        EXPECT_EQ(s.presentMask, c.present);
        EXPECT_EQ(s.presentCount, c.count);
        EXPECT_EQ(channelMap(), c.map);
    }
}

TEST_F(BenchSessionTest, FlowRowsAndValuesFollowEachFrame)
{
    auto *port = plugBench();
    ASSERT_NE(port, nullptr);
    const auto &s = session->state();
    using test::FrameBytes;
    struct Case {
        const char *what;
        int subMode, run, type;
        int cursor, cycles, pulse, volts;
    };
    // Each frame: byte 14 = 1, cycles 250 + n, pulse 2500 + n, 14 V + n.
    const Case cases[] = {
        {"Auto, stopped: the row below byte 14, all values", FlowAuto, 0, 0, 2, 250, 2500, 14},
        {"Dynamic, running: the cycles kept", FlowDynamic, 1, 0, 1, 250, 2501, 15},
        {"injector type 5: pulse and voltage kept", FlowDynamic, 0, 5, 1, 252, 2501, 15},
        {"Static: nothing of it", FlowStatic, 0, 0, 1, 252, 2501, 15},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameBytes f = FrameBytes::header(0, ModeFlow, 2, c.subMode, c.run).set(2, c.type);
        send(*port, f.set(14, 1).setU16(10, 250 + n).setU16(12, 2500 + n).setU16(15, 14 + n));
        ++n;
        EXPECT_EQ(s.cursorRow, c.cursor);
        EXPECT_EQ(s.flowCycles, c.cycles);
        EXPECT_EQ(s.flowPulse, c.pulse);
        EXPECT_EQ(s.flowVoltage, c.volts);
    }
}

// Without a bench on USB, a datagram's mode decides the channel list at once.
TEST_F(BenchSessionTest, ADatagramsModeTakesEffectOnTheChannelListAtOnce)
{
    auto *port = plugBench();
    ASSERT_NE(port, nullptr);
    send(*port, test::FrameBytes::header(0, ModeTest, 0).set(5, 0b101000));
    hid.names.clear();
    hid.change();
    ASSERT_FALSE(session->usbClaimed());
    const auto &s = session->state();

    const std::uint8_t settings[] = {0xE5, 0x5E, 0x0F, 0x00, 0x02, 0x00, 0x00};
    session->datagram(settings, sizeof settings);
    EXPECT_EQ(s.mode, ModeSettings);
    EXPECT_EQ(s.presentCount, 0);
    EXPECT_EQ(channelMap(), (std::vector<int>{3, 5, 0, 0, 0, 0}));

    const std::uint8_t backToTest[] = {0xE5, 0x5E, 0x00}; // short: the mode is taken all the same
    session->datagram(backToTest, sizeof backToTest);
    EXPECT_EQ(s.mode, ModeTest);
    EXPECT_EQ(s.presentCount, 2);
}
