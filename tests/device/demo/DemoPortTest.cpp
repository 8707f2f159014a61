// The simulated bench's ports as the access layer reads them: the input queue
// that keeps what a late reader missed, and the watching by a timer of the
// user-interface thread that takes the place of a reader thread.

#include "device/FrameLayout.h"
#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "platform/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace brx {
namespace {

using namespace layout;

class DemoPortTest : public ::testing::Test {
protected:
    ManualClock timers; // its milliseconds are the bench's clock
    DemoBackend backend{[this] { return timers.now() * 1000; }, &timers};
    std::unique_ptr<HidPort> port = backend.open(DemoBackend::kDefaultPath);

    // What a reader waiting for one whole second sees of the running bench:
    // one frame a second, each telling the second it was sent in.
    void secondsStream()
    {
        backend.withBench([](DemoBench &b) {
            b.setRates(1, 1);
            b.setRunning(true, 0);
        });
    }
    // Reads without waiting until nothing is due; the elapsed seconds of each frame.
    std::vector<int> readAll()
    {
        std::vector<int> seconds;
        std::uint8_t buf[DemoBackend::kReportLength];
        while (port->read(buf, sizeof buf, 0) > 0)
            seconds.push_back(buf[1 + kElapsed] | buf[2 + kElapsed] << 8);
        return seconds;
    }
};

TEST_F(DemoPortTest, ALateReaderGetsEveryFrameSentMeanwhileUpToTheInputQueue)
{
    ASSERT_NE(port, nullptr);
    secondsStream();
    EXPECT_EQ(readAll(), std::vector<int>{0});
    timers.advance(5500);
    EXPECT_EQ(readAll(), (std::vector<int>{1, 2, 3, 4, 5})) << "each made when it was due";
    timers.advance(500);
    EXPECT_EQ(readAll(), std::vector<int>{6});

    // Further behind than the queue holds: the stream starts again from now.
    timers.advance(std::int64_t(DemoBackend::kInputQueue) * 1000 + 2000);
    EXPECT_EQ(readAll(), std::vector<int>{DemoBackend::kInputQueue + 8});
    timers.advance(1000);
    EXPECT_EQ(readAll(), std::vector<int>{DemoBackend::kInputQueue + 9});

    // A port opened anew starts with an empty queue.
    timers.advance(3000);
    port = backend.open(DemoBackend::kDefaultPath);
    EXPECT_EQ(readAll(), std::vector<int>{DemoBackend::kInputQueue + 12});
}

TEST_F(DemoPortTest, WatchedPortWakesItsReaderOnlyWhenFramesAreDue)
{
    ASSERT_NE(port, nullptr);
    struct Case {
        const char *what;
        int testRate, otherRate;
        int mode;
        std::int64_t forMs;
        int wakeUps, frames; // within forMs after the first frame
    };
    const Case cases[] = {
        {"Test mode, 1000 a second: a wake-up a frame", 1000, 50, ModeTest, 100, 100, 100},
        {"Flow, 50 a second: none between the frames", 1000, 50, ModeFlow, 100, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        backend.withBench([&](DemoBench &b) {
            b.setRates(c.testRate, c.otherRate);
            b.setMode(c.mode);
        });
        int wakeUps = 0, frames = 0;
        ASSERT_TRUE(port->watch([&] {
            ++wakeUps;
            frames += int(readAll().size());
        }));
        EXPECT_EQ(wakeUps, 0) << "not from within watch()";
        timers.advance(1); // looks at once: the frame due now
        wakeUps = frames = 0;
        timers.advance(c.forMs);
        EXPECT_EQ(wakeUps, c.wakeUps);
        EXPECT_EQ(frames, c.frames);

        ASSERT_TRUE(port->watch({}));
        timers.advance(c.forMs);
        EXPECT_EQ(wakeUps, c.wakeUps) << "stopped";
    }
}

TEST_F(DemoPortTest, WatchedReaderThatFellBehindGetsTheFramesDueTogetherInOrder)
{
    ASSERT_NE(port, nullptr);
    secondsStream();
    std::vector<std::vector<int>> wakeUps;
    int skip = 0; // a busy user-interface thread: wake-ups that read nothing
    ASSERT_TRUE(port->watch([&] {
        if (skip > 0) {
            --skip;
            return;
        }
        wakeUps.push_back(readAll());
    }));
    timers.advance(1);
    skip = 3; // at 1, 2 and 3 s
    timers.advance(5000);
    EXPECT_EQ(wakeUps, (std::vector<std::vector<int>>{{0}, {1, 2, 3, 4}, {5}}));
}

TEST_F(DemoPortTest, PortsCannotBeWatchedWithoutTimersAndMayGoInsideTheirOwnWakeUp)
{
    DemoBackend threadOnly;
    auto other = threadOnly.open(DemoBackend::kDefaultPath);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->watch([] {}));

    ASSERT_NE(port, nullptr);
    int wakeUps = 0;
    ASSERT_TRUE(port->watch([&] {
        ++wakeUps;
        port.reset();
    }));
    timers.advance(10);
    EXPECT_EQ(wakeUps, 1);
    EXPECT_EQ(timers.find("DemoFrames"), nullptr) << "its timer went with it";
}

} // namespace
} // namespace brx
