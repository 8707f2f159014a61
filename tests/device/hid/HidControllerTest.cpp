/*
 * Drives HidController against the scripted FakeBackend, checking the device list and its polling,
 * claiming and releasing devices, report and error delivery to handlers on the UI thread, write
 * serialisation, and teardown. Scripted steps in a PortScript are taken by FakePort::read on a
 * reader thread; the tests expect each result to be handed over to the UI thread before it reaches
 * a handler. The tests judge the controller only by the script's counters (readsDone, overlaps,
 * opened, closed) and by what the handlers record. Each test fills the backend first and then
 * calls start(), because the list is only reported once the event loop runs.
 */
#include "device/hid/HidController.h"

#include "FakeHidBackend.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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

// Handlers call this to record whether the controller delivered to them on the thread that owns
// the application object.
bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs whatever is queued for the UI thread right now: hand-overs a reader
// posted before it was stopped included.
void drainEvents()
{
    // One pass and no waiting: posted events first, then anything else pending, so a hand-over
    // queued before this call is run or dropped by the time it returns.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class HidControllerTest : public ::testing::Test {
protected:
    // Declared first: the controller (and its readers) goes before the ports' scripts.
    FakeBackend backend;
    // Built by start() rather than by the fixture, so a test can add devices first; some tests
    // reset it to check teardown.
    std::unique_ptr<HidController> controller;
    // Counts onDeviceListChange calls; start() leaves it at 1, so later expectations count from
    // there.
    int listChanges = 0;

    // The callback is installed after construction, which works because the first list report
    // comes from the event loop and not from the constructor.
    void start()
    {
        controller = std::make_unique<HidController>(backend);
        controller->onDeviceListChange = [this] { ++listChanges; };
        ASSERT_TRUE(pumpUntil([&] { return listChanges == 1; }));
    }

    HidController::Device *checkOut(int index)
    {
        // Reaches the buffer-setting members that HidDevice lacks; a failed check-out stays
        // nullptr through the cast.
        return static_cast<HidController::Device *>(controller->checkOut(index));
    }
};

// --- Device list --------------------------------------------------------------

TEST_F(HidControllerTest, ReportsTheListOnceWhenTheEventLoopFirstRuns)
{
    backend.add("/dev/a", "BrovoX HID");
    // An unnamed device, to show that an empty product name is kept as it is.
    backend.add("/dev/b", "");
    controller = std::make_unique<HidController>(backend);
    std::vector<bool> calledOnUi;
    controller->onDeviceListChange = [&] { calledOnUi.push_back(onUiThread()); };
    EXPECT_TRUE(calledOnUi.empty()); // not from the constructor

    ASSERT_TRUE(pumpUntil([&] { return !calledOnUi.empty(); }));
    EXPECT_EQ(calledOnUi, std::vector<bool>{true});
    ASSERT_EQ(controller->deviceCount(), 2);
    EXPECT_EQ(controller->productName(0), "BrovoX HID");
    EXPECT_EQ(controller->productName(1), "");
    // Indices past either end answer an empty name, the same as an unnamed device.
    EXPECT_EQ(controller->productName(2), "");
    EXPECT_EQ(controller->productName(-1), "");
}

TEST_F(HidControllerTest, PollReportsAnyDifferenceInPathsOrProductNames)
{
    const std::vector<HidDeviceEntry> before = {{"/dev/a", "BrovoX HID"}, {"/dev/b", "Mouse"}};
    struct Case {
        const char *name;
        std::vector<HidDeviceEntry> after;
        bool change;
    };
    const Case cases[] = {
        {"unchanged", before, false},
        {"added", {{"/dev/a", "BrovoX HID"}, {"/dev/b", "Mouse"}, {"/dev/c", "Keyboard"}}, true},
        {"removed", {{"/dev/a", "BrovoX HID"}}, true},
        {"renamed product", {{"/dev/a", "BrovoX HID"}, {"/dev/b", "Mouse 2"}}, true},
        {"replaced, same count", {{"/dev/a", "BrovoX HID"}, {"/dev/c", "Mouse"}}, true},
        {"all gone", {}, true},
    };
    // Each case starts from the same list, polls once and zeroes the counter, so only the switch
    // to the case's list is counted.
    backend.entries = before;
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.entries = before;
        controller->pollNow();
        listChanges = 0;

        backend.entries = c.after;
        controller->pollNow();
        EXPECT_EQ(listChanges, c.change ? 1 : 0);
        ASSERT_EQ(controller->deviceCount(), int(c.after.size()));
        for (int i = 0; i < int(c.after.size()); ++i)
            EXPECT_EQ(controller->productName(i), c.after[std::size_t(i)].productName);

        // A repeat of an unchanged list must not be reported a second time.
        controller->pollNow(); // the same list again
        EXPECT_EQ(listChanges, c.change ? 1 : 0);
    }
}

TEST_F(HidControllerTest, PollTimerFindsAChangeOnItsOwn)
{
    backend.add("/dev/a", "BrovoX HID");
    start();
    // The controller's poll timer, found as its child by object name.
    auto *timer = controller->findChild<QTimer *>(QStringLiteral("HidDevicePoll"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);

    // A short interval lets pumpUntil see the added device quickly; the expected count is 2
    // because start() already used up 1.
    controller->setPollInterval(20);
    EXPECT_EQ(timer->interval(), 20);
    EXPECT_EQ(controller->pollInterval(), 20);

    backend.add("/dev/b", "Mouse");
    ASSERT_TRUE(pumpUntil([&] { return listChanges == 2; }));
    EXPECT_EQ(controller->deviceCount(), 2);
}

// --- Check-out ----------------------------------------------------------------

TEST_F(HidControllerTest, CheckOutFailsCleanlyWhereNoDeviceCanBeClaimed)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    // Listed without a script, so open() returns nullptr and index 1 cannot be claimed although it
    // is in range.
    backend.entries.push_back({"/dev/locked", "No permission"}); // open() fails
    start();

    EXPECT_EQ(controller->checkOut(-1), nullptr);
    EXPECT_EQ(controller->checkOut(2), nullptr);
    EXPECT_EQ(controller->checkOut(1), nullptr);

    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(controller->checkOut(0), nullptr) << "claimed already";
    // Still 1: the refused second claim did not open the port again.
    EXPECT_EQ(bench->get(&PortScript::opened), 1);

    controller->checkIn(device);
    HidDevice *again = controller->checkOut(0);
    EXPECT_NE(again, nullptr) << "free again after check-in";
    controller->checkIn(nullptr); // ignored
}

TEST_F(HidControllerTest, DeviceAnswersLengthsFromThePortAndKeepsBufferSettings)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    bench->inputLength = 17;
    bench->outputLength = 33;
    start();
    HidController::Device *device = checkOut(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->inputReportLength(), 17);
    EXPECT_EQ(device->outputReportLength(), 33);
    // Only that the device keeps these values is checked; whether they reach the port is not.
    device->setInputBuffers(64);
    device->setOverlappedBuffers(32);
    EXPECT_EQ(device->inputBuffers(), 64);
    EXPECT_EQ(device->overlappedBuffers(), 32);
}

// --- Reports ------------------------------------------------------------------

struct Received {
    // Recorded on each delivery: the thread, the report ID and a copy of the payload.
    bool onUi;
    std::uint8_t id;
    Bytes payload;
};

TEST_F(HidControllerTest, ReportsReachTheHandlerOnTheUiThreadInOrderWithTheIdSplitOff)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    // 65 bytes matches the script's default input length; i * 3 wraps in a byte, e.g. i = 100
    // gives 300 - 256 = 44.
    Bytes full(65);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = std::uint8_t(i * 3);
    full[0] = 0;
    // Covers a non-zero ID (0x07) and an ID-only report whose payload is empty.
    const std::vector<Bytes> reports = {{0x00, 1, 2, 3}, {0x07, 9}, {0x00}, full};
    // Queued before start(), so the reader finds them at once and only their delivery is being
    // timed.
    for (const Bytes &r : reports)
        bench->pushReport(r);
    start();

    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);
    std::vector<Received> got;
    device->setDataHandler([&](std::uint8_t id, const std::uint8_t *payload, std::size_t size) {
        got.push_back({onUiThread(), id, Bytes(payload, payload + size)});
    });
    ASSERT_TRUE(pumpUntil([&] { return got.size() == reports.size(); }));

    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(got[i].onUi);
        EXPECT_EQ(got[i].id, reports[i][0]);
        // The payload is the report minus its ID byte.
        EXPECT_EQ(got[i].payload, Bytes(reports[i].begin() + 1, reports[i].end()));
    }
}

TEST_F(HidControllerTest, ReaderReadsOnOnlyAfterTheHandlerReturned)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    for (std::uint8_t i = 1; i <= 3; ++i)
        bench->pushReport({0, i});
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);

    // Inside the handler the reader must be parked: give one that does not
    // wait ample chance to take the next queued report, and look.
    std::vector<int> readsAtEntry, readsAtExit;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *, std::size_t) {
        readsAtEntry.push_back(bench->get(&PortScript::readsDone));
        // Without pumping events, waits up to 100 ms for a further read; a reader running during
        // the handler would raise readsDone, so entry and exit counts must match (1, 2, 3).
        bench->waitFor([n = readsAtEntry.back()](PortScript &s) { return s.readsDone > n; }, 100);
        readsAtExit.push_back(bench->get(&PortScript::readsDone));
    });
    ASSERT_TRUE(pumpUntil([&] { return readsAtExit.size() == 3; }));
    EXPECT_EQ(readsAtEntry, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(readsAtExit, (std::vector<int>{1, 2, 3}));
}

TEST_F(HidControllerTest, HandlerMayReplaceItselfWhileItRuns)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    for (std::uint8_t i = 1; i <= 3; ++i)
        bench->pushReport({0, i});
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);

    std::vector<std::string> log;
    auto second = [&](std::uint8_t, const std::uint8_t *p, std::size_t) {
        log.push_back("second " + std::to_string(p[0]));
    };
    // The copy of the label lives in the first handler and is read after that handler has replaced
    // itself, so the controller must keep the running handler alive until it returns.
    const std::string label = std::string(40, '-') + "first"; // held on the heap by the handler
    device->setDataHandler([&, label, second](std::uint8_t, const std::uint8_t *p, std::size_t) {
        device->setDataHandler(second);
        log.push_back(label.substr(40) + " " + std::to_string(p[0]));
    });
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 3; }));
    // The replacement takes effect from the next report, never for the current one.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 2", "second 3"}));
}

TEST_F(HidControllerTest, ReadErrorGoesToTheErrorHandlerAndReadingResumes)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    // Errors interleaved with reports: the order must hold and reading must go on after each
    // error.
    bench->pushError(5);
    bench->pushReport({0, 1});
    bench->pushError(7);
    bench->pushReport({0, 2});
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);

    std::vector<std::string> log;
    bool allOnUi = true;
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t) {
        allOnUi = allOnUi && onUiThread();
        log.push_back("data " + std::to_string(p[0]));
    });
    device->setErrorHandler([&](int code) {
        allOnUi = allOnUi && onUiThread();
        log.push_back("error " + std::to_string(code));
    });
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"error 5", "data 1", "error 7", "data 2"}));
    EXPECT_TRUE(allOnUi);
}

// --- Writes -------------------------------------------------------------------

TEST_F(HidControllerTest, WritesNeverOverlapAReadAndAreNotStarvedByTheReader)
{
    // No steps and no stream, so every read waits out its timeout.
    auto idle = backend.add("/dev/idle", "BrovoX HID");        // reader always blocked in read
    auto streaming = backend.add("/dev/stream", "BrovoX HID"); // reader always has a report
    // Every read returns the next counter report at once, so this reader is always busy.
    streaming->stream = true;
    start();
    HidDevice *idleDevice = controller->checkOut(0);
    HidDevice *streamDevice = controller->checkOut(1);
    ASSERT_NE(idleDevice, nullptr);
    ASSERT_NE(streamDevice, nullptr);

    const Bytes keepAlive = {0, 0x05, 240, 0x55, 0, 0, 0, 0};
    int frames = 0;
    bool writesOk = true;
    // One write per report from inside the handler, as the frame decoder does.
    streamDevice->setDataHandler([&](std::uint8_t, const std::uint8_t *, std::size_t) {
        ++frames;
        writesOk = streamDevice->writeOutputReport(keepAlive.data(), keepAlive.size()) && writesOk;
    });
    for (int i = 0; i < 100; ++i) {
        writesOk = idleDevice->writeOutputReport(keepAlive.data(), keepAlive.size()) && writesOk;
        writesOk = streamDevice->writeOutputReport(keepAlive.data(), keepAlive.size()) && writesOk;
        // Lets the stream handler run between loop writes, so its writes and the loop's mix.
        drainEvents();
    }
    ASSERT_TRUE(pumpUntil([&] { return frames >= 200; }));
    controller->checkIn(streamDevice);
    controller->checkIn(idleDevice);

    EXPECT_TRUE(writesOk);
    // FakePort::write yields with its lock released; an overlap would be counted if the controller
    // let a read start meanwhile.
    EXPECT_EQ(idle->get(&PortScript::overlaps), 0);
    EXPECT_EQ(streaming->get(&PortScript::overlaps), 0);
    const auto idleWrites = idle->get(&PortScript::writes);
    ASSERT_EQ(idleWrites.size(), 100u);
    EXPECT_EQ(idleWrites.front(), keepAlive);
    // 100 loop writes plus one for each frame handled; nothing is pumped between the wait and
    // check-in, so frames is final.
    EXPECT_EQ(streaming->get(&PortScript::writes).size(), 100u + std::size_t(frames));
}

TEST_F(HidControllerTest, FailedOrEmptyWriteAnswersFalse)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    // A non-zero result is returned as it is, so the write reports -1.
    bench->writeResult = -1;
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);
    const Bytes report = {0, 0x05, 1, 0x55};
    EXPECT_FALSE(device->writeOutputReport(report.data(), report.size()));
    EXPECT_EQ(bench->get(&PortScript::writes).size(), 1u);
    // A zero size and a null report are refused before the port; the write count stays at 1.
    EXPECT_FALSE(device->writeOutputReport(report.data(), 0));
    EXPECT_FALSE(device->writeOutputReport(nullptr, 4));
    EXPECT_EQ(bench->get(&PortScript::writes).size(), 1u) << "nothing to write reaches the port";
}

// --- Check-in -----------------------------------------------------------------

TEST_F(HidControllerTest, CheckInWhileAHandOverIsQueuedDropsIt)
{
    struct Case {
        const char *name;
        bool error; // the queued hand-over is a read error rather than a report
    };
    for (const Case c : {Case{"report", false}, Case{"read error", true}}) {
        SCOPED_TRACE(c.name);
        // Safe only because the previous iteration reset the controller, which refers to the
        // backend.
        backend = FakeBackend();
        auto bench = backend.add("/dev/bench", "BrovoX HID");
        if (c.error)
            bench->pushError(5);
        else
            bench->pushReport({0, 1});
        // start() waits for the counter to reach exactly 1.
        listChanges = 0;
        start();
        HidDevice *device = controller->checkOut(0);
        ASSERT_NE(device, nullptr);
        int calls = 0;
        device->setDataHandler([&](std::uint8_t, const std::uint8_t *, std::size_t) { ++calls; });
        device->setErrorHandler([&](int) { ++calls; });

        // The reader has the report and is handing it over; the UI thread has
        // not run the hand-over and does not until check-in returned.
        ASSERT_TRUE(bench->waitFor([](PortScript &s) { return s.readsDone == 1; }));
        // waitFor did not pump events, so the reader's hand-over is still queued when the device
        // is released.
        controller->checkIn(device);
        EXPECT_EQ(bench->get(&PortScript::closed), 1);

        // Running the queued hand-over now must reach neither handler.
        drainEvents();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(bench->get(&PortScript::overlaps), 0);
        // Must go before the next iteration replaces the backend it uses.
        controller.reset();
    }
}

TEST_F(HidControllerTest, CheckInFromTheDevicesOwnHandler)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID");
    for (std::uint8_t i = 1; i <= 3; ++i)
        bench->pushReport({0, i});
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);
    std::vector<int> seen;
    // Only the first report {0, 1} arrives: payload size 1, value 1, read before and after
    // check-in, giving {1, 1, 1}.
    device->setDataHandler([&](std::uint8_t, const std::uint8_t *p, std::size_t size) {
        seen.push_back(p[0]);
        controller->checkIn(device);
        seen.push_back(int(size)); // the report is still readable after its device went
        seen.push_back(p[0]);
    });
    ASSERT_TRUE(pumpUntil([&] { return bench->get(&PortScript::closed) == 1; }));
    drainEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
}

TEST_F(HidControllerTest, CheckInWhileTheReadBlocks)
{
    auto bench = backend.add("/dev/bench", "BrovoX HID"); // nothing scripted: every read waits
    start();
    HidDevice *device = controller->checkOut(0);
    ASSERT_NE(device, nullptr);
    // Releases the device only once the reader is blocked inside read().
    ASSERT_TRUE(bench->waitFor([](PortScript &s) { return s.inRead; }));
    controller->checkIn(device);
    EXPECT_EQ(bench->get(&PortScript::closed), 1);
    EXPECT_EQ(bench->get(&PortScript::overlaps), 0) << "closed during a read";
}

TEST_F(HidControllerTest, DestroyingTheControllerChecksInEveryDevice)
{
    // One device in each state at teardown: a hand-over queued, a blocking read, and a reader
    // after an error.
    auto pending = backend.add("/dev/pending", "BrovoX HID"); // a hand-over queued
    auto blocked = backend.add("/dev/blocked", "Bench 2");    // inside a read
    auto failing = backend.add("/dev/failing", "Bench 3");    // waiting to retry
    pending->pushReport({0, 1});
    failing->pushError(5);
    start();
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        HidDevice *device = controller->checkOut(i);
        ASSERT_NE(device, nullptr);
        device->setDataHandler([&](std::uint8_t, const std::uint8_t *, std::size_t) { ++calls; });
        device->setErrorHandler([&](int) { ++calls; });
    }
    // The error step counts as a finished read, so readsDone is 1 after it too.
    ASSERT_TRUE(pending->waitFor([](PortScript &s) { return s.readsDone == 1; }));
    ASSERT_TRUE(blocked->waitFor([](PortScript &s) { return s.inRead; }));
    ASSERT_TRUE(failing->waitFor([](PortScript &s) { return s.readsDone == 1; }));

    controller.reset();
    for (const auto &script : {pending, blocked, failing}) {
        EXPECT_EQ(script->get(&PortScript::closed), 1);
        EXPECT_EQ(script->get(&PortScript::overlaps), 0);
    }
    drainEvents();
    // Hand-overs queued before destruction must reach no handler.
    EXPECT_EQ(calls, 0);
}

// Two streaming devices claimed and released over and over, with check-ins at
// every stage of a hand-over: no report of a released device may reach a
// handler, and while claimed each device's reports come whole, in order and
// without gaps.
TEST_F(HidControllerTest, StreamingThroughCheckOutCheckInCycles)
{
    std::shared_ptr<PortScript> scripts[2] = {backend.add("/dev/a", "BrovoX HID"),
                                              backend.add("/dev/b", "BrovoX HID")};
    for (auto &s : scripts)
        s->stream = true;
    start();

    // Per-device state for one claim, reset each cycle; the handler reads it by reference.
    struct Claim {
        HidDevice *device = nullptr;
        bool claimed = false;
        bool haveLast = false;
        std::uint32_t last = 0;
        int delivered = 0;
    };
    Claim claims[2];
    // Counted over all cycles: deliveries after release, gaps or malformed reports, failed writes
    // and all deliveries.
    int afterCheckIn = 0, outOfOrder = 0, failedWrites = 0, total = 0;
    const Bytes keepAlive = {0, 0x05, 240, 0x55};

    for (int cycle = 0; cycle < 60; ++cycle) {
        SCOPED_TRACE(cycle);
        int readsBefore[2];
        for (int d = 0; d < 2; ++d) {
            // Taken before check-out, so stage 2 can wait for a read made under this claim.
            readsBefore[d] = scripts[d]->get(&PortScript::readsDone);
            Claim &c = claims[d];
            c = Claim();
            c.device = controller->checkOut(d);
            ASSERT_NE(c.device, nullptr);
            c.claimed = true;
            c.device->setDataHandler([&c, &afterCheckIn, &outOfOrder, &failedWrites, &total,
                                      keepAlive](std::uint8_t id, const std::uint8_t *p,
                                                 std::size_t size) {
                if (!c.claimed) {
                    ++afterCheckIn;
                    return;
                }
                // The stream's counter, little-endian in the four payload bytes after ID 0.
                const std::uint32_t n = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                        std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
                // haveLast is reset each claim, so reports dropped at the last check-in do not
                // count as a gap.
                if (id != 0 || size != 4 || (c.haveLast && n != c.last + 1))
                    ++outOfOrder;
                c.haveLast = true;
                c.last = n;
                ++c.delivered;
                ++total;
                if (!c.device->writeOutputReport(keepAlive.data(), keepAlive.size()))
                    ++failedWrites;
            });
        }
        // Each claim is released at one of three stages, 20 cycles each.
        switch (cycle % 3) {
        case 0: // released while streaming
            ASSERT_TRUE(pumpUntil([&] { return claims[0].delivered >= 10 && claims[1].delivered >= 10; }));
            break;
        case 1: // released at once, the readers barely started
            break;
        case 2: // released with a hand-over queued
            for (int d = 0; d < 2; ++d) {
                const int before = readsBefore[d];
                // Waits without pumping, so the new report's hand-over is still queued at
                // check-in.
                ASSERT_TRUE(scripts[d]->waitFor([before](PortScript &p) { return p.readsDone > before; }));
            }
            break;
        }
        // Alternate the order so that either device goes first.
        for (int k = 0; k < 2; ++k) {
            // Even cycles release device 0 first, odd cycles device 1.
            Claim &c = claims[(cycle + k) % 2];
            controller->checkIn(c.device);
            // Cleared after check-in; any delivery seen later can only come from a hand-over left
            // behind.
            c.claimed = false;
        }
        drainEvents();
    }
    drainEvents();

    EXPECT_EQ(afterCheckIn, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(failedWrites, 0);
    // The 20 streaming-stage cycles each deliver at least 10 reports to both devices: 20 × 2 × 10
    // = 400.
    EXPECT_GE(total, 20 * 20);
    for (auto &s : scripts) {
        EXPECT_EQ(s->get(&PortScript::overlaps), 0);
        // One open and one close per cycle: 60 of each.
        EXPECT_EQ(s->get(&PortScript::opened), 60);
        EXPECT_EQ(s->get(&PortScript::closed), 60);
    }
}

} // namespace
} // namespace brx
