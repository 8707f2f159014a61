#include "device/demo/DemoBackend.h"

#include "device/FrameLayout.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

namespace brx {

struct DemoBackend::Shared {
    std::mutex mutex;
    // Woken whenever a bench or the list changes, so that a waiting reader
    // looks again at once instead of at its old deadline.
    std::condition_variable changed;
    Clock clock;
    TimerFactory *timers = nullptr; // set once, before any port exists
    std::vector<HidDeviceEntry> devices;
    std::map<std::string, std::unique_ptr<DemoBench>> benches;
    std::uint64_t generation = 0;
    std::function<void()> handler;

    static bool isBench(const HidDeviceEntry &d) { return d.productName.rfind("BrovoX", 0) == 0; }

    const HidDeviceEntry *listed(const std::string &path) const
    {
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const auto &d) { return d.path == path; });
        return it == devices.end() ? nullptr : &*it;
    }

    // The bench behind a listed device, or nullptr.
    DemoBench *bench(const std::string &path)
    {
        const HidDeviceEntry *d = listed(path);
        if (!d || !isBench(*d))
            return nullptr;
        auto &slot = benches[path];
        if (!slot)
            slot = std::make_unique<DemoBench>();
        return slot.get();
    }

    void notifyListChange(std::unique_lock<std::mutex> &lock)
    {
        ++generation;
        const auto h = handler;
        lock.unlock();
        changed.notify_all();
        if (h)
            h();
    }
};

namespace {

using Steady = std::chrono::steady_clock;

class DemoPort : public HidPort {
public:
    DemoPort(std::shared_ptr<DemoBackend::Shared> shared, std::string path, std::int64_t openedUs)
        : m_shared(std::move(shared)), m_path(std::move(path)), m_openedUs(openedUs)
    {
    }

    int read(std::uint8_t *buf, std::size_t size, int timeoutMs) override
    {
        auto &s = *m_shared;
        std::unique_lock lock(s.mutex);
        // A negative timeout waits for as long as it takes.
        const bool forever = timeoutMs < 0;
        const auto deadline = Steady::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            if (!s.listed(m_path))
                return fail(); // the access layer pauses and tries again on its own
            DemoBench *bench = s.bench(m_path);
            std::int64_t waitUs = -1; // a device without a bench never sends
            if (bench) {
                const std::int64_t now = s.clock();
                const std::int64_t due = bench->nextFrameDueUs();
                if (now >= due) {
                    const int n = deliver(*bench, sentAt(*bench, due, now), buf, size);
                    wakeIn(bench->nextFrameDueUs() - now);
                    return n;
                }
                waitUs = due - now;
            }
            if (bench)
                wakeIn(waitUs);
            else
                sleepOn();
            const auto realNow = Steady::now();
            if (!forever && realNow >= deadline)
                return 0;
            auto wake = forever ? realNow + std::chrono::hours(1) : deadline;
            if (waitUs >= 0)
                wake = std::min(wake, realNow + std::chrono::microseconds(waitUs));
            s.changed.wait_until(lock, wake);
        }
    }

    int write(const std::uint8_t *report, std::size_t size) override
    {
        auto &s = *m_shared;
        std::lock_guard lock(s.mutex);
        if (!s.listed(m_path))
            return fail();
        // Only a command report reaches the bench; anything else is taken and ignored.
        using namespace layout::command;
        if (DemoBench *bench = s.bench(m_path);
            bench && size >= kMinSize && report[kLead] == kLeadValue && report[kTrail] == kTrailValue)
            bench->command(report[kCode], s.clock());
        return int(size);
    }

    // UI thread.
    bool watch(std::function<void()> ready) override
    {
        if (!m_shared->timers)
            return false;
        m_ready.set(std::move(ready));
        if (!m_ready.active()) {
            if (m_timer)
                m_timer->setEnabled(false);
            return true;
        }
        if (!m_timer) {
            m_timer = m_shared->timers->create("DemoFrames", 0);
            m_timer->onTimeout = [this] { m_ready(); };
        }
        // Looks at once; each read then sets the next wake-up.
        m_timer->setInterval(0);
        m_timer->setEnabled(true);
        return true;
    }

    int inputReportLength() const override { return DemoBackend::kReportLength; }
    int outputReportLength() const override { return DemoBackend::kReportLength; }
    int lastError() const override { return m_error.load(); }

private:
    int fail()
    {
        m_error = DemoBackend::kErrorDeviceGone;
        return -1;
    }

    // When a frame due at dueUs and read at nowUs was sent: at its time when
    // this port's input queue holds it, else now, the stream starting again.
    // The queue starts empty when the port is opened.
    std::int64_t sentAt(const DemoBench &bench, std::int64_t dueUs, std::int64_t nowUs) const
    {
        const int rate = bench.frameRate();
        const std::int64_t queueUs = rate > 0 ? std::int64_t(DemoBackend::kInputQueue) * 1'000'000 / rate : 0;
        return nowUs - dueUs < queueUs && dueUs >= m_openedUs ? dueUs : nowUs;
    }

    // Watched: the reader is woken in waitUs, at once when that is not
    // positive. A running timer of the same interval is left alone, so that at
    // a steady rate it simply repeats.
    void wakeIn(std::int64_t waitUs)
    {
        if (!m_ready.active() || !m_timer)
            return;
        const int ms = waitUs > 0 ? int((waitUs + 999) / 1000) : 0;
        if (m_timer->enabled() && m_timer->interval() == ms)
            return;
        m_timer->setInterval(ms);
        m_timer->setEnabled(true);
    }
    // Watched, and nothing will ever come.
    void sleepOn()
    {
        if (m_ready.active() && m_timer)
            m_timer->setEnabled(false);
    }

    static int deliver(DemoBench &bench, std::int64_t now, std::uint8_t *buf, std::size_t size)
    {
        const DemoBench::Frame frame = bench.frameAt(now);
        if (size == 0)
            return 0;
        buf[0] = 0; // the bench has no numbered reports
        const std::size_t payload = std::min(size - 1, frame.size());
        std::memcpy(buf + 1, frame.data(), payload);
        return int(payload + 1);
    }

    std::shared_ptr<DemoBackend::Shared> m_shared;
    std::string m_path;
    const std::int64_t m_openedUs;
    std::atomic<int> m_error{0};
    // Watched only, UI thread only.
    HidWatchCallback m_ready;
    std::unique_ptr<Timer> m_timer;
};

} // namespace

DemoBackend::DemoBackend(Clock clock, TimerFactory *timers) : m_shared(std::make_shared<Shared>())
{
    m_shared->timers = timers;
    if (!clock) {
        clock = [start = Steady::now()] {
            return std::int64_t(std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start).count());
        };
    }
    m_shared->clock = std::move(clock);
    m_shared->devices = {{kDefaultPath, kProductName}};
}

DemoBackend::~DemoBackend() { m_shared->changed.notify_all(); }

std::vector<HidDeviceEntry> DemoBackend::enumerate()
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->devices;
}

std::unique_ptr<HidPort> DemoBackend::open(const std::string &path)
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->listed(path))
        return nullptr;
    return std::make_unique<DemoPort>(m_shared, path, m_shared->clock());
}

void DemoBackend::setDevices(std::vector<HidDeviceEntry> devices)
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->devices = std::move(devices);
    m_shared->notifyListChange(lock);
}

void DemoBackend::simulateDeviceListChange()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->notifyListChange(lock);
}

std::uint64_t DemoBackend::listGeneration() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->generation;
}

void DemoBackend::setListChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->handler = std::move(handler);
}

bool DemoBackend::withBench(const std::function<void(DemoBench &)> &fn)
{
    {
        std::lock_guard lock(m_shared->mutex);
        const auto &devices = m_shared->devices;
        const auto it = std::find_if(devices.begin(), devices.end(), Shared::isBench);
        if (it == devices.end())
            return false;
        fn(*m_shared->bench(it->path));
    }
    m_shared->changed.notify_all();
    return true;
}

bool DemoBackend::withBench(const std::string &path, const std::function<void(DemoBench &)> &fn)
{
    {
        std::lock_guard lock(m_shared->mutex);
        DemoBench *bench = m_shared->bench(path);
        if (!bench)
            return false;
        fn(*bench);
    }
    m_shared->changed.notify_all();
    return true;
}

std::int64_t DemoBackend::nowUs() const { return m_shared->clock(); }

} // namespace brx
