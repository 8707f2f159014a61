#pragma once

#include <cstdint>
#include <vector>

namespace brx {

class UsbLink;

// Sends one-byte commands to the claimed bench as output reports:
// 0 (report ID), 0x05, code, 0x55, then zeros up to the device's report length.
class CommandOutput {
public:
    explicit CommandOutput(UsbLink &usb) : m_usb(usb) {}

    // Does nothing without a claimed bench. A failed write is not reported:
    // the next keep-alive follows within 200 ms anyway.
    void send(std::uint8_t code);

    // The report as written for a device with that output length.
    static void buildReport(std::vector<std::uint8_t> &report, int outputLength, std::uint8_t code);

private:
    UsbLink &m_usb;
    std::vector<std::uint8_t> m_report; // reused: a frame's answer allocates nothing
};

} // namespace brx
