/*
 * Checks the USB link: claiming a device only by its exact name, releasing and reclaiming it when
 * the device list changes, rebinding after read errors, and hiding the indicators when a watchdog
 * runs out. A fake HID access plays the devices, Indicators records what the link shows, and the
 * 1000 ms TimerUsb runs on a manual clock. The last two tests cover CommandOutput, which builds
 * the output report and writes it only to the claimed device.
 */
#include "device/usb/CommandOutput.h"
#include "device/usb/UsbLink.h"
#include "platform/ManualClock.h"
#include "tests/support/FakeHid.h"

#include <gtest/gtest.h>

using namespace brx;
using brx::test::FakeHidAccess;

namespace {

// Keeps the last visibility the link set for each indicator.
struct Indicators : LinkIndicators {
    bool usb = false, mode = false, wifi = false;
    void setUsbVisible(bool on) override { usb = on; }
    void setModePanelVisible(bool on) override { mode = on; }
    void setWifiVisible(bool on) override { wifi = on; }
};

class UsbLinkTest : public ::testing::Test {
protected:
    ManualClock clock;
    FakeHidAccess hid;
    Indicators indicators;
    std::unique_ptr<Timer> timerUsb = clock.create("TimerUsb", 1000);
    UsbLink link{hid, *timerUsb, indicators};
    std::vector<std::vector<std::uint8_t>> frames;

    void SetUp() override
    {
        link.onFrame = [this](const std::uint8_t *f, std::size_t n) {
            frames.emplace_back(f, f + n);
            // Without this restart TimerUsb would expire 1000 ms after the claim whatever frames
            // arrive, and the indicator test would fail.
            link.watchdogRestart(); // as the frame decoder does
        };
    }
};

} // namespace

TEST_F(UsbLinkTest, OnlyTheFirstDeviceNamedExactlySoIsClaimed)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<int> checkOuts;
    };
    // Names must match exactly in case, length and spacing; of two matches only the first is
    // checked out (index 1 in the first and third cases), and an empty list claims nothing.
    const Case cases[] = {
        {{"USB Mouse", "BrovoX HID", "BrovoX HID"}, {1}},
        {{"BrovoX HID ", "brovox hid", "BrovoX HI", ""}, {}},
        {{"brovox hid", "BrovoX HID"}, {1}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.size());
        FakeHidAccess h;
        h.names = c.names;
        Indicators ind;
        // A fresh timer and link per case keep one case's claim from carrying into the next.
        auto t = clock.create("TimerUsb", 1000);
        UsbLink l(h, *t, ind);
        h.change();
        EXPECT_EQ(h.checkOuts, c.checkOuts);
        EXPECT_EQ(l.currentDevice() != nullptr, !c.checkOuts.empty());
        EXPECT_EQ(ind.usb, !c.checkOuts.empty());
        if (auto *d = h.claimed()) {
            EXPECT_EQ(d->inputBuffers, 64);
            EXPECT_EQ(d->overlappedBuffers, 64);
        }
    }
}

TEST_F(UsbLinkTest, ADeviceListChangeReleasesTheBenchAndClaimsItAgain)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    auto *first = hid.claimed();
    ASSERT_NE(first, nullptr);
    first->deliver({1, 2, 3});
    ASSERT_EQ(frames.size(), 1u);

    // A mouse is plugged in: the bench is checked in, then claimed anew.
    hid.names = {"USB Mouse", "BrovoX HID"};
    hid.change();
    // The old device at index 0 is checked in before the new claim at index 1.
    EXPECT_EQ(hid.checkIns, std::vector<int>{0});
    EXPECT_TRUE(first->checkedIn);
    auto *second = hid.claimed();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(link.currentDevice(), second);
    second->deliver({4, 5});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], (std::vector<std::uint8_t>{4, 5}));

    // The bench is unplugged.
    hid.names = {"USB Mouse"};
    hid.change();
    EXPECT_EQ(link.currentDevice(), nullptr);
}

TEST_F(UsbLinkTest, ReadErrorsOnlyBindTheDecoderAgain)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    auto *d = hid.claimed();
    // Dropping the handler mimics a lost binding; the error handler must set it again, so the next
    // frame still reaches onFrame while the device stays claimed.
    d->handler = nullptr;
    ASSERT_TRUE(d->errorHandler);
    d->errorHandler(5);
    d->deliver({9});
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(link.currentDevice(), d);
}

TEST_F(UsbLinkTest, TheIndicatorsHideASecondAfterTheLastFrameAndReturnWithTheNext)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    auto *d = hid.claimed();
    EXPECT_TRUE(indicators.usb);
    EXPECT_FALSE(indicators.mode) << "the mode panel waits for the first frame";
    d->deliver({0});
    EXPECT_TRUE(indicators.mode);
    clock.advance(500);
    d->deliver({0});
    // The frame at 500 restarted the watchdog, so it expires at 1500: still visible at 1499,
    // hidden at 1500.
    clock.advance(999);
    EXPECT_TRUE(indicators.usb);
    EXPECT_TRUE(indicators.mode);
    clock.advance(1);
    EXPECT_FALSE(indicators.usb);
    EXPECT_FALSE(indicators.mode);
    clock.advance(5000);
    EXPECT_TRUE(timerUsb->enabled()) << "the watchdog keeps running while the bench is silent";
    d->deliver({0});
    EXPECT_TRUE(indicators.usb);
    EXPECT_TRUE(indicators.mode);
}

TEST(CommandOutput, TheReportIsTheCodeBetween0x05And0x55PaddedToTheOutputLength)
{
    struct Case {
        int length;
        int code;
        std::vector<std::uint8_t> head;
        std::size_t size;
    };
    // The report is byte 0 zero, then 0x05, the code and 0x55, zero-padded to the declared length;
    // a length of 2 still yields all 4 bytes.
    const Case cases[] = {
        {65, 240, {0, 0x05, 240, 0x55, 0}, 65},
        {9, 0x13, {0, 0x05, 0x13, 0x55, 0}, 9},
        {2, 8, {0, 0x05, 8, 0x55}, 4}, // a device declaring less still gets the whole command
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> r;
        CommandOutput::buildReport(r, c.length, std::uint8_t(c.code));
        ASSERT_EQ(r.size(), c.size);
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), r.begin()));
        for (std::size_t i = 4; i < r.size(); ++i)
            EXPECT_EQ(r[i], 0) << i;
    }
}

TEST_F(UsbLinkTest, CommandsGoToTheClaimedBenchOnlyAndNowhereWithoutOne)
{
    CommandOutput out(link);
    // With nothing claimed the command is dropped without error and never reaches the later
    // device.
    out.send(3); // no bench: nothing, no error
    hid.names = {"BrovoX HID"};
    hid.change();
    out.send(3);
    out.send(240);
    EXPECT_EQ(hid.claimed()->codes(), (std::vector<int>{3, 240}));
    // Each write is padded to the 65-byte length, as in the first report case.
    EXPECT_EQ(hid.claimed()->writes[0].size(), 65u);
}
