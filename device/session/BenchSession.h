#pragma once

#include "device/BenchMessage.h"
#include "device/DeviceState.h"
#include "device/FrameDecoder.h"
#include "device/usb/UsbLink.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brx {

class CommandOutput;
class HidAccess;
class HidBackend;
class Keypad;
class Timer;
class TimerFactory;
class UdpLink;

// What the bench session is built on; tests and benchmarks hand in their own.
struct BenchSessionContext {
    TimerFactory *timers = nullptr;   // default: real timers, children of the session
    HidAccess *hid = nullptr;         // default: the HID access layer over hidBackend
    HidBackend *hidBackend = nullptr; // default: the system's HID devices
};

// The bench's side of the program, without any window: the device state and
// everything that keeps it up to date or talks to the bench. It owns the USB
// link with its watchdog, the command output, the keypad with its repeat and
// keep-alive, the bench message rule, the UDP status link and their timers,
// and answers the decoder's hooks itself. The screens only listen to its
// signals and call its key and click entry points.
//
// Every frame and every datagram is decoded and the derived state (device
// info, masks, channel map, Flow values) brought up to date at once, so the
// state is whole for every reader at any time, and no frame's info slot is
// lost to a slow screen. The settings row chosen in the parameter grid goes
// out once, 20 ms after the choice, on the session's own timer `TimerPrm`.
//
// Everything runs on the thread that created it (the user-interface thread);
// the bench's reports are read on that thread's event loop or handed to it by
// a reader thread, and the UDP sockets hand their datagrams to it.
class BenchSession : public QObject, private DecoderHooks, private LinkIndicators, private MessageView {
    Q_OBJECT
public:
    static constexpr int kBenchPort = 8080;

    explicit BenchSession(const BenchSessionContext &context = {}, QObject *parent = nullptr);
    ~BenchSession() override;

    // Starts listening for status datagrams (port 0: any free port). Returns
    // an empty text, or why the WiFi link is off; the session works on without it.
    QString listenUdp(int port = kBenchPort);

    DeviceState &state() { return *m_state; }
    const DeviceState &state() const { return *m_state; }

    // The user's hand on the keypad and the parameter grid.
    void pressKey(int code);
    void releaseKey();
    void parameterClick(int row, int column);

    // What the links deliver (user-interface thread).
    void frame(const std::uint8_t *data, std::size_t size);
    void datagram(const std::uint8_t *data, std::size_t size);

    // A bench is claimed on USB (whether or not its frames flow).
    bool usbClaimed() const;
    // Why no bench can be found on USB: the system's devices cannot be listed
    // (its words); empty when they can.
    std::string usbProblem() const { return m_hid->problem(); }
    // What the indicators show now.
    bool usbVisible() const { return m_usbVisible; }
    bool modePanelVisible() const { return m_modePanelVisible; }
    bool wifiVisible() const { return m_wifiVisible; }

    long long framesDecoded() const { return m_framesDecoded; }
    long long datagramsIgnored() const { return m_datagramsIgnored; }

    UsbLink &usb() { return *m_usb; }
    Keypad &keypad() { return *m_keypad; }
    UdpLink &udp() { return *m_udp; }

    // Releases the bench, for shutdown.
    void release();

signals:
    void usbIndicatorChanged(bool visible);    // ImageUsb
    void modePanelChanged(bool visible);       // PanelMode
    void wifiIndicatorChanged(bool visible);   // ImageWiFi
    void messageShown(const QString &text);    // PanelMessage, brought to the front
    void messageHidden();

private:
    // DecoderHooks
    bool hasCurrentDevice() const override;
    void sendKeepAlive() override;
    void linkAlive() override;
    void benchMessage(int code) override;
    void restartKeepAlive() override;
    void datagramReceived() override;
    // LinkIndicators
    void setUsbVisible(bool on) override;
    void setModePanelVisible(bool on) override;
    void setWifiVisible(bool on) override;
    // MessageView
    void showMessage(const std::string &utf8) override;
    void hideMessage() override;

    std::unique_ptr<TimerFactory> m_ownTimers;
    std::unique_ptr<HidBackend> m_ownHidBackend;
    std::unique_ptr<HidAccess> m_ownHid;
    TimerFactory *m_timers = nullptr;
    HidAccess *m_hid = nullptr;

    std::unique_ptr<DeviceState> m_state;
    std::unique_ptr<Timer> m_timerUsb, m_timerKey, m_imHere, m_timerUdp, m_timerMessage, m_timerPrm;
    std::unique_ptr<UsbLink> m_usb;
    std::unique_ptr<CommandOutput> m_commands;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<BenchMessage> m_benchMessage;
    UdpLink *m_udp = nullptr;

    bool m_usbVisible = false;
    bool m_modePanelVisible = false;
    bool m_wifiVisible = false;
    long long m_framesDecoded = 0;
    long long m_datagramsIgnored = 0;
};

} // namespace brx
