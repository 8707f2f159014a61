/*
 * Checks the keypad's command timing on a manual clock, so every send is stamped with an exact
 * millisecond. The fixture builds a Keypad whose send callback records (clock time, code), driven
 * by a TimerKey timer of 700 ms and an ImHere timer of 200 ms made from that clock. Tests press
 * and release keys, click settings rows or restart the keep-alive, advance the clock, then compare
 * the recorded sends.
 */
#include "device/usb/Keypad.h"
#include "platform/ManualClock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace brx;

namespace {

// Records (time, code) of each command the keypad sends.
class KeypadTest : public ::testing::Test {
protected:
    ManualClock clock;
    std::unique_ptr<Timer> timerKey = clock.create("TimerKey", 700);
    std::unique_ptr<Timer> imHere = clock.create("ImHere", 200);
    std::vector<std::pair<long long, int>> sent;
    Keypad keypad{[this](std::uint8_t c) { sent.emplace_back(clock.now(), c); }, *timerKey, *imHere};

    // ImHere sends 240 whenever nothing restarts it, so long clock advances fill the record with
    // keep-alives; filtering that code keeps key expectations readable.
    std::vector<std::pair<long long, int>> sentExcept(int code) const
    {
        std::vector<std::pair<long long, int>> v;
        for (auto s : sent)
            if (s.second != code)
                v.push_back(s);
        return v;
    }
};

using Sends = std::vector<std::pair<long long, int>>;

} // namespace

TEST_F(KeypadTest, LeftAndRightArrowsRepeatAfter700ThenEvery200MsUntilReleased)
{
    for (int code : {1, 9}) {
        SCOPED_TRACE(code);
        sent.clear();
        const long long t0 = clock.now();
        keypad.press(code);
        clock.advance(1000);
        keypad.release();
        clock.advance(1000);
        // Press at t0 sends at once, TimerKey fires at t0+700, then every 200 ms gives t0+900; the
        // release at t0+1000 comes before the next repeat at t0+1100.
        EXPECT_EQ(sentExcept(240), (Sends{{t0, code}, {t0 + 700, code}, {t0 + 900, code}}));
    }
}

TEST_F(KeypadTest, OtherKeysSendOnceAndAPressEndsARunningRepeat)
{
    keypad.press(5);
    clock.advance(2000);
    EXPECT_EQ(sentExcept(240), (Sends{{0, 5}}));
    keypad.release();

    sent.clear();
    keypad.press(1);
    // The first test left the clock at 2000, so this press sends at 2000 and repeats at 2700.
    clock.advance(800); // one repeat at 2700
    keypad.press(12);   // the gear key ends the repeat without a release
    clock.advance(1000);
    EXPECT_EQ(sentExcept(240), (Sends{{2000, 1}, {2700, 1}, {2800, 12}}));
    EXPECT_EQ(keypad.repeatCode(), 12);
    keypad.press(0); // no key: nothing
    EXPECT_EQ(sentExcept(240).size(), 3u);
}

TEST_F(KeypadTest, ASettingsClickSendsItsRowOnceOnTheNextPass)
{
    struct Case {
        int row, column;
        std::vector<int> codes;
    };
    // The expected codes are 0x10 plus the row (3 gives 0x13, 13 gives 0x1D); column 0 sends
    // nothing.
    const Case cases[] = {{3, 1, {0x13}}, {0, 1, {0x10}}, {13, 1, {0x1D}}, {3, 0, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        sent.clear();
        keypad.parameterClick(c.row, c.column);
        // A second pass sends nothing more, so a click is sent once and then cleared.
        keypad.sendPendingParameter();
        keypad.sendPendingParameter();
        std::vector<int> codes;
        for (auto s : sentExcept(240))
            codes.push_back(s.second);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(keypad.pendingRow(), 0);
    }
}

TEST_F(KeypadTest, KeepAliveOnlyWhenNoFrameAnsweredFor200Ms)
{
    // Frames every 50 ms: each is answered by the decoder, which restarts ImHere.
    for (int i = 0; i < 10; ++i) {
        keypad.keepAliveRestart();
        clock.advance(50);
    }
    EXPECT_TRUE(sent.empty());
    // Frames stop at 450 ms: keep-alives at 650, 850, 1050 ms.
    clock.advance(650);
    // The last restart is at 450 ms, so ImHere expires at 650 and then every 200 ms until the
    // clock stops at 1100.
    EXPECT_EQ(sent, (Sends{{650, 240}, {850, 240}, {1050, 240}}));
}
