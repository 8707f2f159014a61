#include "device/session/BenchSession.h"
#include "platform/ManualClock.h"
#include "tests/support/FakeHid.h"

#include <gtest/gtest.h>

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
    session->sendPendingParameter();
    session->sendPendingParameter();
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});
    session->parameterClick(2, 0); // the name column: nothing
    session->sendPendingParameter();
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});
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
    session->sendPendingParameter();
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
    for (const char *name : {"TimerUsb", "TimerKey", "ImHere", "TimerUDP", "TimerMessage"})
        EXPECT_NE(clock.find(name), nullptr) << name;
    EXPECT_TRUE(clock.find("ImHere")->enabled());
    EXPECT_TRUE(clock.find("TimerUsb")->enabled());
    EXPECT_FALSE(clock.find("TimerKey")->enabled());
}
