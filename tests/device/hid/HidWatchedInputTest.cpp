// The input of a port that the event loop watches, through the controller:
// read on the user-interface thread itself, each report handed over (and
// answered) before the next one is read. The tests play the event loop's part
// with PortScript::poke().

#include "device/hid/HidController.h"

#include "FakeHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brx {
namespace {

using test::FakeBackend;
using test::PortScript;
using test::pumpUntil;

using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;

// The data handler of the first test writes this after each report, and the bench log shows each
// such write as "w240".
const Bytes kKeepAlive = {0, 0x05, 240, 0x55};

class HidWatchedInputTest : public ::testing::Test {
protected:
    FakeBackend backend;
    std::shared_ptr<PortScript> bench;
    std::unique_ptr<HidController> controller;
    // Set by claim(). A test that checks the device in or destroys the controller does not use it
    // afterwards.
    HidController::Device *device = nullptr;

    // A watched bench with these reports waiting, claimed.
    void claim(const std::vector<Bytes> &reports)
    {
        bench = backend.add("/dev/bench", "BrovoX HID");
        bench->watchable = true;
        // Pushed before the claim, so all of them are already waiting when the first poke() comes.
        for (const Bytes &r : reports)
            bench->pushReport(r);
        controller = std::make_unique<HidController>(backend);
        int lists = 0;
        controller->onDeviceListChange = [&] { ++lists; };
        // Waits for the first device-list notification, so that checkOut(0) finds the bench in the
        // list.
        ASSERT_TRUE(pumpUntil([&] { return lists == 1; }));
        device = static_cast<HidController::Device *>(controller->checkOut(0));
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->watched());
    }
};

TEST_F(HidWatchedInputTest, ReportsAreReadOnTheUiThreadAndEachIsAnsweredBeforeTheNextIsRead)
{
    claim({{0x00, 1, 2}, {0x07, 2}, {0x00, 3}});
    struct Got {
        bool onUi;
        std::uint8_t id;
        Bytes payload;
    };
    std::vector<Got> got;
    device->setDataHandler([&](std::uint8_t id, const std::uint8_t *p, std::size_t size) {
        got.push_back({QThread::currentThread() == qApp->thread(), id, Bytes(p, p + size)});
        device->writeOutputReport(kKeepAlive.data(), kKeepAlive.size());
    });
    // Runs the event loop once with no poke: the port has not signalled, so neither a read nor a
    // delivery may happen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.empty()) << "nothing is read before the port says so";
    EXPECT_EQ(bench->get(&PortScript::readCalls), 0);

    // Reports that arrived together are taken in one wake-up.
    ASSERT_TRUE(bench->poke());
    ASSERT_EQ(got.size(), 3u);
    const Got want[] = {{true, 0x00, {1, 2}}, {true, 0x07, {2}}, {true, 0x00, {3}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(got[i].onUi);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].payload, want[i].payload);
    }
    // Reads and the handler's writes alternate, so each report was answered before the next read
    // began.
    EXPECT_EQ(bench->get(&PortScript::log), (Log{"r1", "w240", "r2", "w240", "r3", "w240"}));
    EXPECT_EQ(bench->get(&PortScript::readsOffOwnThread), 0) << "no reader thread";
    EXPECT_EQ(bench->get(&PortScript::overlaps), 0);
    EXPECT_TRUE(bench->watching());
}

TEST_F(HidWatchedInputTest, AStreamingPortLeavesTheEventLoopItsTurnAndLosesNothing)
{
    claim({});
    {
        std::lock_guard lock(bench->mutex);
        bench->stream = true; // a report is always waiting
    }
    std::vector<std::uint32_t> counters;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t) {
        counters.push_back(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                           std::uint32_t(p[3]) << 24);
    });
    // The port never runs dry, so a returning poke() means the controller stops after some batch.
    // The second poke() must then take up the count where the first stopped.
    ASSERT_TRUE(bench->poke()); // returns, although the port never runs dry
    const std::size_t first = counters.size();
    EXPECT_GT(first, 0u);
    ASSERT_TRUE(bench->poke());
    EXPECT_GT(counters.size(), first);
    for (std::size_t i = 0; i < counters.size(); ++i)
        ASSERT_EQ(counters[i], i) << "in order and without a gap";
}

TEST_F(HidWatchedInputTest, ReadErrorGoesToTheErrorHandlerAndTheWatchingPausesUntilTheRetry)
{
    claim({});
    // The error is queued ahead of the report, so the first wake-up delivers only the error and
    // then pauses the watching.
    bench->pushError(5);
    bench->pushReport({0, 1});
    Log log;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t) {
        log.push_back("data " + std::to_string(p[0]));
    });
    device->setErrorHandler([&](int code) { log.push_back("error " + std::to_string(code)); });

    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(bench->poke());
    EXPECT_EQ(log, Log{"error 5"});
    EXPECT_FALSE(bench->poke()) << "a port in error is not read again at once";

    ASSERT_TRUE(pumpUntil([&] { return bench->watching(); }));
    // A coarse timer may end up to 5 % early, and the clock counts whole ms.
    EXPECT_GE(since.elapsed(), HidController::kRetryDelayMs * 94 / 100);
    ASSERT_TRUE(bench->poke());
    EXPECT_EQ(log, (Log{"error 5", "data 1"}));
}

TEST_F(HidWatchedInputTest, CheckInFromTheDevicesOwnHandlerReadsNothingMore)
{
    claim({{0, 1}, {0, 2}, {0, 3}});
    std::vector<int> seen;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t size) {
        seen.push_back(p[0]);
        // This check-in happens while the controller is still delivering report 1. The expected
        // log {1, 1, 1} is p[0], then the one-byte size left after the id, then p[0] again.
        controller->checkIn(device);
        seen.push_back(int(size)); // the report is still readable after its device went
        seen.push_back(p[0]);
    });
    ASSERT_TRUE(bench->poke());
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(bench->get(&PortScript::closed), 1);
    // Only the first of the three waiting reports is ever read; the other two stay unread after
    // the port closes.
    EXPECT_EQ(bench->get(&PortScript::readsDone), 1);
    EXPECT_FALSE(bench->poke());
}

TEST_F(HidWatchedInputTest, AHandlersNestedEventLoopGetsNoReportOfTheSameDevice)
{
    claim({{0, 1}, {0, 2}});
    Log log;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t) {
        log.push_back("begin " + std::to_string(p[0]));
        // The nested loop sees the port ready; the next report must wait.
        if (p[0] == 1) {
            // A nested event loop reaches the port while this handler runs. Report 2 must not be
            // delivered inside it, so the watching shows as paused here.
            bench->poke();
            log.push_back(bench->watching() ? "watching" : "paused");
        }
        log.push_back("end " + std::to_string(p[0]));
    });
    ASSERT_TRUE(bench->poke());
    EXPECT_EQ(log, (Log{"begin 1", "paused", "end 1", "begin 2", "end 2"}));
    EXPECT_TRUE(bench->watching()) << "resumed once the handler returned";
}

TEST_F(HidWatchedInputTest, CheckInAndTheControllersEndStopTheWatchingAndClose)
{
    struct Case {
        const char *name;
        bool destroyController; // instead of a check-in
    };
    for (const Case c : {Case{"check-in", false}, Case{"controller destroyed", true}}) {
        SCOPED_TRACE(c.name);
        // A fresh backend for each case, so the second claim does not find the first case's bench.
        // The controller was reset at the end of the previous pass, so it never outlives the
        // backend it was built on.
        backend = FakeBackend();
        claim({{0, 1}});
        int calls = 0;
        device->setDataHandler([&](std::uint8_t, const std::uint8_t *, std::size_t) { ++calls; });
        if (c.destroyController)
            controller.reset();
        else
            controller->checkIn(device);
        EXPECT_EQ(bench->get(&PortScript::closed), 1);
        EXPECT_FALSE(bench->poke());
        EXPECT_EQ(calls, 0);
        // Resetting the controller also covers the check-in case, ahead of the next pass replacing
        // the backend.
        controller.reset();
    }
}

} // namespace
} // namespace brx
