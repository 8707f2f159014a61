#pragma once

// A scripted HID access layer: no threads; the test delivers reports by hand
// on its own (the user-interface) thread and reads back what was written.

#include "device/hid/HidAccess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brx::test {

class FakeHidDevice : public HidDevice {
public:
    explicit FakeHidDevice(int index) : index(index) {}

    void setDataHandler(DataHandler h) override { handler = std::move(h); }
    void setErrorHandler(std::function<void(int)> h) override { errorHandler = std::move(h); }
    void setInputBuffers(int n) override { inputBuffers = n; }
    void setOverlappedBuffers(int n) override { overlappedBuffers = n; }
    int inputReportLength() const override { return 65; }
    int outputReportLength() const override { return outputLength; }
    bool writeOutputReport(const std::uint8_t *r, std::size_t n) override
    {
        writes.emplace_back(r, r + n);
        return true;
    }

    // Hands a frame (payload without report ID) to the data handler, as the reader would.
    void deliver(const std::vector<std::uint8_t> &frame)
    {
        if (handler && !checkedIn)
            handler(0, frame.data(), frame.size());
    }
    // The command codes written so far (byte 2 of each report).
    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const auto &w : writes)
            c.push_back(w.size() > 2 ? w[2] : -1);
        return c;
    }

    // The codes written other than the keep-alive (240).
    std::vector<int> commandCodes() const
    {
        std::vector<int> c;
        for (int code : codes())
            if (code != 240)
                c.push_back(code);
        return c;
    }

    int index;
    int outputLength = 65;
    bool checkedIn = false;
    int inputBuffers = 0, overlappedBuffers = 0;
    DataHandler handler;
    std::function<void(int)> errorHandler;
    std::vector<std::vector<std::uint8_t>> writes;
};

class FakeHidAccess : public HidAccess {
public:
    std::vector<std::string> names; // the plugged-in devices by product name, in list order
    std::string listingProblem;     // why the devices cannot be listed; empty: they can

    std::string problem() const override { return listingProblem; }

    int deviceCount() const override { return int(names.size()); }
    std::string productName(int i) const override { return names.at(std::size_t(i)); }
    HidDevice *checkOut(int index) override
    {
        checkOuts.push_back(index);
        devices.push_back(std::make_unique<FakeHidDevice>(index));
        return devices.back().get();
    }
    void checkIn(HidDevice *d) override
    {
        auto *f = static_cast<FakeHidDevice *>(d);
        f->checkedIn = true;
        checkIns.push_back(f->index);
    }

    // The device list changed (or the event loop started).
    void change()
    {
        if (onDeviceListChange)
            onDeviceListChange();
    }
    // The device most recently claimed and still held, or nullptr.
    FakeHidDevice *claimed() const
    {
        return devices.empty() || devices.back()->checkedIn ? nullptr : devices.back().get();
    }

    std::vector<int> checkOuts, checkIns;
    std::vector<std::unique_ptr<FakeHidDevice>> devices;
};

} // namespace brx::test
