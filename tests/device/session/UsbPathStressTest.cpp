// The whole USB path under load: the simulated bench streaming as fast as it
// can through the HID controller (by its reader thread and the hand-over to
// the UI thread, or watched on the UI thread's event loop), the bench
// session's USB link, frame decoder and keep-alive answer back to the bench,
// while the device list changes again and again and every change makes the
// link release the bench and claim it anew.
//
// Built and run in the normal suite, and under the thread checker by
// scripts/tsan. The work is bounded (a fixed number of list changes and of
// frames per claim); every wait has a deadline, and a guard thread ends the
// process if the UI thread makes no progress at all (a check-in that never
// returns cannot be caught by a deadline on the UI thread itself).

#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "device/DeviceState.h"
#include "device/hid/HidController.h"
#include "device/session/BenchSession.h"
#include "device/usb/UsbLink.h"
#include "platform/ManualClock.h"
#include "platform/QtTimer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kListChanges = 200;
// Frames of each new claim decoded before the list changes again.
constexpr int kFramesPerClaim = 50;
constexpr auto kWaitLimit = 30s;  // for any one condition on the UI thread
constexpr auto kStallLimit = 90s; // the UI thread not getting past a step at all

// Delivers what the reader threads post to the UI thread until pred() holds;
// false when the deadline passed first. Posted events are taken straight from
// the queue rather than by waiting in the event loop: a wait that ends by
// reading the loop's wake-up descriptor would let the thread checker see an
// ordering between reader and UI thread that the hand-over itself must provide.
// A watched bench needs the event loop's timers as well (no thread there).
template <class Pred>
bool pumpUntil(Pred pred, bool eventLoop, std::chrono::milliseconds limit = kWaitLimit)
{
    const auto deadline = Clock::now() + limit;
    while (!pred()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::sendPostedEvents();
        if (eventLoop)
            QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    return true;
}

// Ends the process when the UI thread reports no progress for too long: a
// deadlock inside a check-in (joining a reader that waits for the UI thread)
// would otherwise hang the test until the runner kills it, with no word of
// where it stood.
class StallGuard {
public:
    explicit StallGuard(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { run(); }) {}
    ~StallGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    void step(std::string what)
    {
        {
            std::lock_guard lock(m_mutex);
            m_what = std::move(what);
            ++m_steps;
        }
        m_cv.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto seen = m_steps;
            if (!m_cv.wait_for(lock, m_limit, [&] { return m_done || m_steps != seen; })) {
                std::fprintf(stderr, "UI thread stuck for %llds at: %s\n",
                             static_cast<long long>(m_limit.count()), m_what.c_str());
                std::fflush(stderr);
                std::abort();
            }
            if (m_done)
                return;
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_what = "start";
    unsigned long long m_steps = 0;
    bool m_done = false;
    std::thread m_thread; // last: starts once the rest is set up
};

class TrackingAccess;

// A device as the link sees it: forwards to the controller's device and
// remembers whether it was checked in and what it delivered.
class TrackedDevice final : public HidDevice {
public:
    TrackedDevice(HidDevice &inner, TrackingAccess &access, int serial)
        : inner(inner), access(access), serial(serial)
    {
    }

    void setDataHandler(DataHandler handler) override;
    void setErrorHandler(std::function<void(int)> handler) override
    {
        inner.setErrorHandler(std::move(handler));
    }
    void setInputBuffers(int count) override { inner.setInputBuffers(count); }
    void setOverlappedBuffers(int count) override { inner.setOverlappedBuffers(count); }
    int inputReportLength() const override { return inner.inputReportLength(); }
    int outputReportLength() const override { return inner.outputReportLength(); }
    bool writeOutputReport(const std::uint8_t *report, std::size_t size) override
    {
        const bool ok = inner.writeOutputReport(report, size);
        ++(ok ? writes : failedWrites);
        return ok;
    }

    HidDevice &inner;
    TrackingAccess &access;
    const int serial; // the claim's number, 0 for the first
    bool checkedIn = false;
    int decoded = 0;
    int writes = 0;
    int failedWrites = 0;
    // The stream position of the last frame decoded from this claim.
    int lastPage = -1;
    int lastInfoSlot = -1;
};

// The controller as the link sees it. Every device handed out is wrapped and
// kept for the whole test, so that no two claims can share an address.
class TrackingAccess final : public HidAccess {
public:
    explicit TrackingAccess(HidController &inner) : m_inner(inner)
    {
        m_inner.onDeviceListChange = [this] {
            ++listChanges;
            if (const auto notify = onDeviceListChange)
                notify();
        };
    }
    ~TrackingAccess() override { m_inner.onDeviceListChange = nullptr; }

    int deviceCount() const override { return m_inner.deviceCount(); }
    std::string productName(int index) const override { return m_inner.productName(index); }

    HidDevice *checkOut(int index) override
    {
        HidDevice *device = m_inner.checkOut(index);
        if (!device)
            return nullptr;
        devices.push_back(std::make_unique<TrackedDevice>(*device, *this, int(devices.size())));
        return devices.back().get();
    }

    void checkIn(HidDevice *device) override
    {
        const auto it = std::find_if(devices.begin(), devices.end(),
                                     [device](const auto &d) { return d.get() == device; });
        if (it == devices.end()) {
            ++unknownCheckIns;
            return;
        }
        TrackedDevice &d = **it;
        if (d.checkedIn)
            ++repeatedCheckIns;
        // Marked first: from the moment the check-in starts, nothing of this
        // claim may be decoded any more.
        d.checkedIn = true;
        ++checkIns;
        m_inner.checkIn(&d.inner);
    }

    TrackedDevice *latest() const { return devices.empty() ? nullptr : devices.back().get(); }

    std::vector<std::unique_ptr<TrackedDevice>> devices;
    // The device whose data handler is running, if one is.
    TrackedDevice *delivering = nullptr;
    int listChanges = 0;
    int checkIns = 0;
    int unknownCheckIns = 0;
    int repeatedCheckIns = 0;

private:
    HidController &m_inner;
};

void TrackedDevice::setDataHandler(DataHandler handler)
{
    inner.setDataHandler([this, handler = std::move(handler)](std::uint8_t id, const std::uint8_t *payload,
                                                              std::size_t size) {
        TrackedDevice *const outer = access.delivering;
        access.delivering = this;
        if (handler)
            handler(id, payload, size);
        access.delivering = outer;
    });
}

const std::vector<HidDeviceEntry> kBenchAlone = {{DemoBackend::kDefaultPath, DemoBackend::kProductName}};
// The mouse comes first, so that the bench moves in the list as well.
const std::vector<HidDeviceEntry> kWithMouse = {{"demo:mouse", "USB Mouse"},
                                                {DemoBackend::kDefaultPath, DemoBackend::kProductName}};

// Both ways of reading the bench: by a reader thread, and watched on the
// event loop (checked in from inside the port's own wake-up, too).
class UsbPathStress : public ::testing::TestWithParam<bool> {};

TEST_P(UsbPathStress, BenchIsReleasedAndReclaimedOnEveryListChangeWhileStreamingUnthrottled)
{
    StallGuard guard(std::chrono::duration_cast<std::chrono::seconds>(kStallLimit));
    const auto started = Clock::now();
    const bool watched = GetParam();
    const auto pump = [watched](auto pred) { return pumpUntil(pred, watched); };

    // Real timers for the bench's frames when watched; the session's time stays under the test's hand.
    QtTimerFactory frameTimers(nullptr);
    DemoBackend backend({}, watched ? &frameTimers : nullptr);
    ASSERT_TRUE(backend.withBench([](DemoBench &b) { b.setRates(10000, DemoBench::kDefaultOtherRate); }));
    ASSERT_TRUE(backend.withBench([](DemoBench &b) { EXPECT_EQ(b.mode(), 0) << "streams Test frames"; }));

    // Time under the test's hand and never advanced: the keep-alive timer of
    // the keypad never fires, so every keep-alive the bench counts answered a frame.
    ManualClock clock;
    HidController controller(backend);
    TrackingAccess access(controller);
    const auto watchedNow = [&] { return static_cast<HidController::Device &>(access.latest()->inner).watched(); };
    BenchSessionContext ctx;
    ctx.timers = &clock;
    ctx.hid = &access;
    BenchSession session(ctx);
    UsbLink &usb = session.usb();
    const auto decode = usb.onFrame; // the session's own answer to a frame

    bool withMouse = false;
    auto changeList = [&] {
        withMouse = !withMouse;
        backend.setDevices(withMouse ? kWithMouse : kBenchAlone);
        controller.pollNow();
    };

    long long decoded = 0;
    int stray = 0;     // decoded while its device was not the link's current one, or checked in
    int malformed = 0; // not a whole Test frame
    int gaps = 0;      // not the next frame of the bench's stream within one claim
    bool changeFromHandler = false;

    usb.onFrame = [&](const std::uint8_t *frame, std::size_t size) {
        TrackedDevice *from = access.delivering;
        if (from == nullptr || from != usb.currentDevice() || from->checkedIn) {
            ++stray;
        } else {
            if (size != DemoBench::kFrameSize || (frame[1] & 0x0F) != ModeTest) {
                ++malformed;
            } else {
                const int page = frame[7], slot = frame[3];
                if (from->decoded > 0 && (page != (from->lastPage + 1) % DemoBench::kTestPages ||
                                          slot != (from->lastInfoSlot + 1) % DemoBench::kInfoSlots))
                    ++gaps;
                from->lastPage = page;
                from->lastInfoSlot = slot;
            }
            ++from->decoded;
        }
        ++decoded;
        decode(frame, size);
        // Some changes come from inside the bench's own data handler: the link
        // checks the device in while the controller is delivering its report.
        if (changeFromHandler && from != nullptr && from->decoded >= kFramesPerClaim) {
            changeFromHandler = false;
            changeList();
        }
    };

    guard.step("first claim");
    ASSERT_TRUE(pump([&] { return access.latest() && access.latest()->decoded >= kFramesPerClaim; }))
        << "the bench was never claimed, or sent nothing";
    ASSERT_EQ(access.devices.size(), 1u);
    ASSERT_EQ(watchedNow(), watched);

    for (int change = 1; change <= kListChanges; ++change) {
        SCOPED_TRACE("list change " + std::to_string(change));
        guard.step("list change " + std::to_string(change));
        TrackedDevice *const before = access.latest();
        ASSERT_EQ(usb.currentDevice(), before);

        if (change % 4 == 0) {
            changeFromHandler = true;
            ASSERT_TRUE(pump([&] { return !changeFromHandler; })) << "the stream stalled";
        } else {
            changeList();
        }

        // Released and claimed anew, at once.
        EXPECT_TRUE(before->checkedIn);
        ASSERT_EQ(access.devices.size(), std::size_t(change) + 1);
        TrackedDevice *const after = access.latest();
        ASSERT_EQ(usb.currentDevice(), after);
        ASSERT_FALSE(after->checkedIn);
        ASSERT_EQ(access.checkIns, change);

        // Frames resume on the new claim.
        ASSERT_TRUE(pump([&] { return after->decoded >= kFramesPerClaim; }))
            << "no frames after the re-claim: " << after->decoded << " decoded";
    }
    guard.step("release");
    usb.release();
    EXPECT_EQ(usb.currentDevice(), nullptr);
    // Whatever is still queued for a released device must be dropped.
    const long long decodedAtRelease = decoded;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(decoded, decodedAtRelease);

    EXPECT_EQ(access.listChanges, kListChanges + 1); // the first enumeration too
    EXPECT_EQ(access.checkIns, kListChanges + 1);
    EXPECT_EQ(access.unknownCheckIns, 0);
    EXPECT_EQ(access.repeatedCheckIns, 0);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(malformed, 0);
    EXPECT_EQ(gaps, 0);

    // Each decoded frame was answered by exactly one keep-alive, and each of
    // them reached the bench.
    int benchKeepAlives = -1;
    ASSERT_TRUE(backend.withBench([&](DemoBench &b) { benchKeepAlives = b.keepAliveCount(); }));
    int writes = 0, failedWrites = 0;
    for (const auto &d : access.devices) {
        writes += d->writes;
        failedWrites += d->failedWrites;
    }
    EXPECT_EQ(session.framesDecoded(), decoded);
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(writes, decoded);
    EXPECT_EQ(benchKeepAlives, decoded);

    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("[ stress   ] %d list changes, %lld frames decoded, %d keep-alives at the bench, %.2f s\n",
                kListChanges, decoded, benchKeepAlives, seconds);
    RecordProperty("frames_decoded", std::to_string(decoded));
    RecordProperty("seconds", std::to_string(seconds));
}

INSTANTIATE_TEST_SUITE_P(Ways, UsbPathStress, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &way) {
                             return way.param ? "WatchedOnTheEventLoop" : "ByAReaderThread";
                         });

} // namespace
} // namespace brx
