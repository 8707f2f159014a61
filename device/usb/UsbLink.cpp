#include "device/usb/UsbLink.h"

namespace brx {

UsbLink::UsbLink(HidAccess &hid, Timer &watchdog, LinkIndicators &indicators)
    : m_hid(hid), m_watchdog(watchdog), m_indicators(indicators)
{
    m_watchdog.setInterval(1000);
    m_watchdog.onTimeout = [this] {
        // No frame for a second. The timer keeps running and repeats this until frames return.
        m_indicators.setUsbVisible(false);
        m_indicators.setModePanelVisible(false);
    };
    m_watchdog.setEnabled(true);
    m_hid.onDeviceListChange = [this] { deviceChange(); };
}

UsbLink::~UsbLink()
{
    m_hid.onDeviceListChange = nullptr;
    release();
}

void UsbLink::release()
{
    if (m_current)
        m_hid.checkIn(m_current);
    m_current = nullptr;
}

void UsbLink::deviceChange()
{
    release();
    const int count = m_hid.deviceCount();
    for (int i = 0; i < count; ++i)
        if (!enumerateHandler(i))
            break;
}

bool UsbLink::enumerateHandler(int index)
{
    // Exact, case-sensitive, whole-name match: "BrovoX HID " or "brovox hid" is another device.
    if (m_hid.productName(index) != kProductName)
        return true;
    HidDevice *device = m_hid.checkOut(index);
    if (!device)
        return true; // cannot be opened (in use, no permission): a further bench may be
    m_indicators.setUsbVisible(true);
    device->setInputBuffers(64);
    device->setOverlappedBuffers(64);
    m_current = device;
    bindDecoder();
    // Read errors only re-bind the decoder; the reader retries on its own.
    device->setErrorHandler([this](int) { bindDecoder(); });
    return false;
}

void UsbLink::bindDecoder()
{
    if (!m_current)
        return;
    m_current->setDataHandler([this](std::uint8_t, const std::uint8_t *payload, std::size_t size) {
        if (onFrame)
            onFrame(payload, size);
    });
}

void UsbLink::watchdogRestart()
{
    m_watchdog.restart();
    m_indicators.setUsbVisible(true);
    m_indicators.setModePanelVisible(true);
}

} // namespace brx
