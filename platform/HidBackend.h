#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brx {

// One opened HID device at the platform's level: blocking calls, made by the
// access layer from its reader thread (read) and from the user-interface thread
// (write), never both at the same time.
class HidPort {
public:
    virtual ~HidPort() = default;
    // Reads one input report into buf, always with the report ID in byte 0 (0 for
    // a device without numbered reports), as Windows gives it.
    // Returns the byte count, 0 when nothing came within timeoutMs, -1 on error.
    virtual int read(std::uint8_t *buf, std::size_t size, int timeoutMs) = 0;
    // Writes one output report, byte 0 the report ID. Returns bytes written or -1.
    virtual int write(const std::uint8_t *report, std::size_t size) = 0;
    virtual int inputReportLength() const = 0;
    virtual int outputReportLength() const = 0;
    // The last error code of the platform, for the data-error handler.
    virtual int lastError() const = 0;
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
};

} // namespace brx
