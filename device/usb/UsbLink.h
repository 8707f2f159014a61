#pragma once

#include "device/hid/HidAccess.h"
#include "platform/Timer.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brx {

// The indicators the links show on the Terminal page.
class LinkIndicators {
public:
    virtual ~LinkIndicators() = default;
    virtual void setUsbVisible(bool on) = 0;       // ImageUsb
    virtual void setModePanelVisible(bool on) = 0; // PanelMode
    virtual void setWifiVisible(bool on) = 0;      // ImageWiFi
};

// Finds the bench among the HID devices by its product name, keeps it claimed
// across plug and unplug events and supervises the frames with a watchdog.
class UsbLink {
public:
    static constexpr const char *kProductName = "BrovoX HID";

    // `watchdog` is TimerUsb (1000 ms, on from start-up).
    UsbLink(HidAccess &hid, Timer &watchdog, LinkIndicators &indicators);
    ~UsbLink();

    // Each frame of the claimed bench (the payload without its report ID), on the UI thread.
    std::function<void(const std::uint8_t *frame, std::size_t size)> onFrame;

    HidDevice *currentDevice() const { return m_current; }

    // Any HID device came or went: release the bench and look for it again.
    void deviceChange();
    // Frames are flowing (called by the frame decoder for each frame).
    void watchdogRestart();
    // Releases the bench, for shutdown.
    void release();

private:
    bool enumerateHandler(int index); // false: stop
    void bindDecoder();

    HidAccess &m_hid;
    Timer &m_watchdog;
    LinkIndicators &m_indicators;
    HidDevice *m_current = nullptr;
};

} // namespace brx
