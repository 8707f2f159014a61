#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace brx {

// A HID device claimed by the program.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    using DataHandler = std::function<void(std::uint8_t reportId, const std::uint8_t *payload, std::size_t size)>;
    // Called on the user-interface thread for each input report, the reader
    // waiting until it returns. May be replaced at any time on that thread.
    virtual void setDataHandler(DataHandler handler) = 0;
    // Called on the user-interface thread with the system's error code when a read fails.
    virtual void setErrorHandler(std::function<void(int code)> handler) = 0;

    // Sizes of the platform's input queue and of the reads kept in flight, where
    // the platform has such settings.
    virtual void setInputBuffers(int count) = 0;
    virtual void setOverlappedBuffers(int count) = 0;

    // Report lengths in bytes, the report ID included.
    virtual int inputReportLength() const = 0;
    virtual int outputReportLength() const = 0;

    // Writes one output report (byte 0 is the report ID), synchronously. False when it failed.
    virtual bool writeOutputReport(const std::uint8_t *report, std::size_t size) = 0;
};

// The HID devices of the system as the program uses them. Everything here is
// called on, and calls back on, the user-interface thread.
class HidAccess {
public:
    virtual ~HidAccess() = default;

    // Called once when the event loop first runs, and whenever a HID device is
    // added to or removed from the system.
    std::function<void()> onDeviceListChange;

    // The plugged-in devices, in list order, as of the last enumeration.
    virtual int deviceCount() const = 0;
    // The device's USB product string; empty when it has none.
    virtual std::string productName(int index) const = 0;

    // Claims the device at that index and starts its reader; nullptr when it
    // cannot be opened. The device stays owned by the access layer.
    virtual HidDevice *checkOut(int index) = 0;
    // Releases a claimed device and stops its reader. When it returns, no data
    // handler of that device runs any more.
    virtual void checkIn(HidDevice *device) = 0;

    // Why the system's devices cannot be listed (see HidBackend::problem);
    // empty when they can.
    virtual std::string problem() const { return {}; }
};

} // namespace brx
