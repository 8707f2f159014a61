#pragma once

#include "device/hid/HidAccess.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace brx {

// The handlers of one claimed device, as the reports on their way to them see
// them. User-interface thread only. Held by shared pointer so that a handler
// may replace itself, or check its own device in, while it runs; once the
// device is checked in nothing reaches them any more.
struct HidHandlers {
    bool checkedIn = false;
    std::shared_ptr<const HidDevice::DataHandler> data;
    std::shared_ptr<const std::function<void(int)>> error;

    // One input report, its ID in byte 0.
    void report(const std::uint8_t *buffer, std::size_t size) const
    {
        if (checkedIn || size == 0)
            return;
        const auto handler = data;
        if (handler && *handler)
            (*handler)(buffer[0], buffer + 1, size - 1);
    }

    void readError(int code) const
    {
        if (checkedIn)
            return;
        const auto handler = error;
        if (handler && *handler)
            (*handler)(code);
    }
};

} // namespace brx
