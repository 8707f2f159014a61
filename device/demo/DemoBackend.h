#pragma once

#include "device/demo/DemoBench.h"
#include "platform/HidBackend.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brx {

// A HID backend with simulated benches behind it, for running the program
// without hardware. Every listed device whose product name begins with
// "BrovoX" has a DemoBench of its own (kept by path, so a device that leaves
// the list and comes back resumes where it was); other devices can be opened
// but never send anything.
//
// A port's read() hands out the bench's frames when they are due by the
// backend's clock, as a 65-byte input report: report ID 0, then the frame.
// Like the system's input queue behind a real bench, it keeps what the bench
// sent while nobody read: a reader that comes late gets every frame due since
// its last read, each made at the time it was due, up to kInputQueue of them;
// one further behind finds the stream started again from now.
// write() passes the code of a command report (0, 5, code, 0x55, ...) to the
// bench. Once its device has left the list, a port's read and write fail
// with lastError() kErrorDeviceGone.
//
// With a timer factory the ports can be watched (HidPort::watch): a timer of
// the user-interface thread, "DemoFrames", wakes the reader when the next
// frame is due, and the frames due by then are read together, so the bench
// costs the program what a real one does: no thread of its own, and at most
// one wake-up per frame.
//
// Thread safety: read() runs on a reader thread (or, watched, on the
// user-interface thread) and write() on the user-interface thread; the
// benches, the list and the ports share one mutex, so tests and the UI may
// script the benches and the list at any time.
class DemoBackend : public HidBackend {
public:
    // Microseconds since a fixed origin; by default a steady clock started
    // with the backend. Only the waiting in read() uses real time besides.
    using Clock = std::function<std::int64_t()>;

    static constexpr int kReportLength = 65; // report ID and 64-byte frame
    static constexpr int kErrorDeviceGone = 1167;
    static constexpr const char *kDefaultPath = "demo:0";
    static constexpr const char *kProductName = "BrovoX HID";
    // Frames kept for a late reader, as the system keeps 64 input reports of the bench.
    static constexpr int kInputQueue = 64;

    // One bench, "demo:0", "BrovoX HID". Without timers its ports can only be
    // read on a thread; the factory must outlive the ports.
    explicit DemoBackend(Clock clock = {}, TimerFactory *timers = nullptr);
    ~DemoBackend() override;

    std::vector<HidDeviceEntry> enumerate() override;
    // nullptr for a path that is not in the list.
    std::unique_ptr<HidPort> open(const std::string &path) override;

    // Replaces the device list (benches and other devices); ports of devices
    // that are no longer listed start failing.
    void setDevices(std::vector<HidDeviceEntry> devices);
    // A system device-list change without a change of our list, as when some
    // unrelated device comes or goes.
    void simulateDeviceListChange();
    // Counts every list change, so a poller can tell one happened even when
    // enumerate() returns the same list.
    std::uint64_t listGeneration() const;
    // Called after each list change, on the thread that made it, outside the lock.
    void setListChangeHandler(std::function<void()> handler);

    // Runs fn on a bench under the lock and wakes a waiting reader, so that a
    // new rate or mode takes effect at once. Without a path: the first bench in
    // the list. False when there is no such bench.
    bool withBench(const std::function<void(DemoBench &)> &fn);
    bool withBench(const std::string &path, const std::function<void(DemoBench &)> &fn);

    // The backend's clock, in microseconds.
    std::int64_t nowUs() const;

    struct Shared; // shared with the ports, which may outlive the backend

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace brx
