#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brx {

// One opened HID device at the platform's level. Its input is read one of two
// ways, whichever the port offers:
//  - watched: where the platform can wake the user-interface thread's event
//    loop when a report is waiting, the access layer reads there, without a
//    thread of its own (see watch());
//  - otherwise by blocking reads on a reader thread of the access layer, while
//    writes come from the user-interface thread, never both at the same time.
class HidPort {
public:
    virtual ~HidPort() = default;
    // Reads one input report into buf, always with the report ID in byte 0 (0 for
    // a device without numbered reports), as Windows gives it.
    // Returns the byte count, 0 when nothing came within timeoutMs, -1 on error.
    virtual int read(std::uint8_t *buf, std::size_t size, int timeoutMs) = 0;
    // Starts watching the input on the calling thread's event loop: from now on
    // `ready` runs on that thread, from its event loop, whenever a report (or a
    // read error) is waiting, until the caller has read with timeout 0 what
    // there is; it is called again while something is left. False when the
    // port cannot be watched: then it is read on a thread. An empty `ready`
    // stops the watching until the next watch(). Never calls `ready` from
    // within watch() itself, and the port may be stopped or destroyed from
    // inside `ready`.
    virtual bool watch(std::function<void()> ready)
    {
        (void)ready;
        return false;
    }
    // Writes one output report, byte 0 the report ID. Returns bytes written or -1.
    virtual int write(const std::uint8_t *report, std::size_t size) = 0;
    virtual int inputReportLength() const = 0;
    virtual int outputReportLength() const = 0;
    // The last error code of the platform, for the data-error handler.
    virtual int lastError() const = 0;
};

// What a watched port keeps of its watch callback: called from the port's
// wake-up, it stays alive through the call although the port may be stopped
// or destroyed inside it.
class HidWatchCallback {
public:
    void set(std::function<void()> ready)
    {
        m_ready = ready ? std::make_shared<const std::function<void()>>(std::move(ready)) : nullptr;
    }
    bool active() const { return m_ready != nullptr; }
    // The caller touches nothing of the port afterwards.
    void operator()() const
    {
        const auto ready = m_ready;
        if (ready)
            (*ready)();
    }

private:
    std::shared_ptr<const std::function<void()>> m_ready;
};

struct HidDeviceEntry {
    std::string path;        // the platform's identity of the device
    std::string productName; // empty when the device has none
};

// The platform's HID devices: enumeration and opening.
class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidDeviceEntry> enumerate() = 0;
    virtual std::unique_ptr<HidPort> open(const std::string &path) = 0;
    // Why the devices cannot be listed: the system's HID layer did not start,
    // or the last listing failed (its words). Empty when they can.
    virtual std::string problem() const { return {}; }
};

} // namespace brx
