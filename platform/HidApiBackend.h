#pragma once

#include "platform/HidBackend.h"

namespace brx {

// The system's HID devices through hidapi. The library is initialised with the
// first backend and released with the last one.
//
// The ports follow the HidPort contract on every system: read() gives the
// report ID in byte 0 also for devices without numbered reports (hidapi leaves
// it out for those), and the report lengths come from the device's report
// descriptor where the system lets us read it (Linux), otherwise 65 bytes:
// a 64-byte report and its ID. On Linux a device is opened through its hidraw
// node as a HidrawPort, which the event loop can watch; elsewhere its port is
// read on a thread.
class HidApiBackend final : public HidBackend {
public:
    HidApiBackend();
    ~HidApiBackend() override;
    HidApiBackend(const HidApiBackend &) = delete;
    HidApiBackend &operator=(const HidApiBackend &) = delete;

    std::vector<HidDeviceEntry> enumerate() override;
    // nullptr when the device cannot be opened (gone, or no permission).
    std::unique_ptr<HidPort> open(const std::string &path) override;
    std::string problem() const override;

private:
    std::string m_problem; // of the last listing
};

} // namespace brx
