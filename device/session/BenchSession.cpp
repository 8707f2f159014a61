#include "device/session/BenchSession.h"

#include "device/UpdateRules.h"
#include "device/hid/HidController.h"
#include "device/udp/UdpLink.h"
#include "device/usb/CommandOutput.h"
#include "device/usb/Keypad.h"
#include "platform/HidApiBackend.h"
#include "platform/QtTimer.h"

namespace brx {

BenchSession::BenchSession(const BenchSessionContext &ctx, QObject *parent)
    : QObject(parent), m_timers(ctx.timers), m_hid(ctx.hid), m_state(std::make_unique<DeviceState>())
{
    setObjectName(QStringLiteral("BenchSession"));
    if (!m_timers) {
        m_ownTimers = std::make_unique<QtTimerFactory>(this);
        m_timers = m_ownTimers.get();
    }
    if (!m_hid) {
        HidBackend *backend = ctx.hidBackend;
        if (!backend) {
            m_ownHidBackend = std::make_unique<HidApiBackend>();
            backend = m_ownHidBackend.get();
        }
        m_ownHid = std::make_unique<HidController>(*backend);
        m_hid = m_ownHid.get();
    }

    // USB: the bench link with its watchdog, the command output and the keypad.
    m_timerUsb = m_timers->create("TimerUsb", 1000);
    m_usb = std::make_unique<UsbLink>(*m_hid, *m_timerUsb, static_cast<LinkIndicators &>(*this));
    m_usb->onFrame = [this](const std::uint8_t *data, std::size_t size) { frame(data, size); };
    m_commands = std::make_unique<CommandOutput>(*m_usb);
    m_timerKey = m_timers->create("TimerKey", 700);
    m_imHere = m_timers->create("ImHere", 200);
    m_keypad = std::make_unique<Keypad>([this](std::uint8_t code) { m_commands->send(code); }, *m_timerKey, *m_imHere);
    // A settings row chosen in the grid goes out once, 20 ms after the choice
    // and at most one every 20 ms: the pace of the screen's refresh, which the
    // bench is used to. The timer runs only while a row is pending, so a
    // streaming bench costs no extra wake-ups.
    m_timerPrm = m_timers->create("TimerPrm", 20);
    m_timerPrm->onTimeout = [this] {
        m_timerPrm->setEnabled(false);
        m_keypad->sendPendingParameter();
    };

    // The bench's own messages on the scope.
    m_timerMessage = m_timers->create("TimerMessage", 2000);
    m_benchMessage = std::make_unique<BenchMessage>(static_cast<MessageView &>(*this), *m_timerMessage);

    // WiFi: the indicator shows while datagrams keep coming.
    m_timerUdp = m_timers->create("TimerUDP", 2500, true);
    m_timerUdp->onTimeout = [this] { setWifiVisible(false); };
    m_udp = new UdpLink([this](const std::uint8_t *d, std::size_t n) { datagram(d, n); }, this);
}

BenchSession::~BenchSession()
{
    // The bench is released before the access layer that holds it goes.
    m_usb.reset();
}

QString BenchSession::listenUdp(int port) { return m_udp->listen(quint16(port)); }

void BenchSession::release() { m_usb->release(); }

bool BenchSession::usbClaimed() const { return m_usb->currentDevice() != nullptr; }

void BenchSession::pressKey(int code) { m_keypad->press(code); }
void BenchSession::releaseKey() { m_keypad->release(); }
void BenchSession::parameterClick(int row, int column)
{
    m_keypad->parameterClick(row, column);
    // A running timer keeps its deadline: a later choice before it fires replaces the row.
    if (m_keypad->pendingRow() != 0)
        m_timerPrm->setEnabled(true);
}
void BenchSession::frame(const std::uint8_t *data, std::size_t size)
{
    // A frame is only taken while a bench is claimed.
    if (!hasCurrentDevice())
        return;
    ++m_framesDecoded;
    decodeFrame(*m_state, data, size, *this);
    applyUpdateRules(*m_state);
}

void BenchSession::datagram(const std::uint8_t *data, std::size_t size)
{
    // While a bench is claimed on USB its frames are the truth. Datagrams are
    // not authenticated: any host on the network could otherwise switch the
    // page under the user's hand, and a click on that page would send a real
    // command to the bench on USB.
    if (usbClaimed()) {
        ++m_datagramsIgnored;
        return;
    }
    // A datagram changes the mode and the injector type, on which the channel
    // map and the Flow values depend.
    if (decodeDatagram(*m_state, data, size, *this) != DatagramResult::WrongSignature)
        applyUpdateRules(*m_state);
}

bool BenchSession::hasCurrentDevice() const { return m_usb->currentDevice() != nullptr; }
void BenchSession::sendKeepAlive() { m_commands->send(Keypad::kKeepAlive); }
void BenchSession::linkAlive() { m_usb->watchdogRestart(); }
void BenchSession::benchMessage(int code) { m_benchMessage->apply(code); }
void BenchSession::restartKeepAlive() { m_keypad->keepAliveRestart(); }

void BenchSession::datagramReceived()
{
    m_timerUdp->restart();
    setWifiVisible(true);
}

void BenchSession::setUsbVisible(bool on)
{
    // Called for every frame: only a change reaches the screens.
    if (m_usbVisible == on)
        return;
    m_usbVisible = on;
    emit usbIndicatorChanged(on);
}

void BenchSession::setModePanelVisible(bool on)
{
    if (m_modePanelVisible == on)
        return;
    m_modePanelVisible = on;
    emit modePanelChanged(on);
}

void BenchSession::setWifiVisible(bool on)
{
    if (m_wifiVisible == on)
        return;
    m_wifiVisible = on;
    emit wifiIndicatorChanged(on);
}

void BenchSession::showMessage(const std::string &utf8) { emit messageShown(QString::fromStdString(utf8)); }
void BenchSession::hideMessage() { emit messageHidden(); }

} // namespace brx
