/*
 * Key codes go out through the send callback: a press goes out at once, codes 1 and 9 repeat on
 * TimerKey, ImHere sends the keep-alive code on its own, and a settings click waits for the 20 ms
 * tick that sends it once.
 */
#include "device/usb/Keypad.h"

namespace brx {

Keypad::Keypad(std::function<void(std::uint8_t)> send, Timer &timerKey, Timer &imHere)
    : m_send(std::move(send)), m_timerKey(timerKey), m_imHere(imHere)
{
    m_timerKey.setEnabled(false);
    m_timerKey.setInterval(700);
    m_timerKey.onTimeout = [this] { timerKeyTimer(); };
    m_imHere.setInterval(200);
    m_imHere.onTimeout = [this] { m_send(kKeepAlive); };
    m_imHere.setEnabled(true);
}

void Keypad::press(int code)
{
    if (code == 0)
        return;
    // Any press ends a running repeat first.
    m_timerKey.setEnabled(false);
    // Only codes 1 and 9 start the repeat, first at 700 ms; other codes just stop any repeat.
    if (code == 1 || code == 9) {
        m_timerKey.setInterval(700);
        m_timerKey.setEnabled(true);
    }
    m_send(std::uint8_t(code));
    m_repeatCode = code;
}

void Keypad::release() { m_timerKey.setEnabled(false); }

void Keypad::timerKeyTimer()
{
    if (m_repeatCode == 0) {
        m_timerKey.setEnabled(false);
        return;
    }
    m_send(std::uint8_t(m_repeatCode));
    // From now on every 200 ms: the first repeat came 700 ms after the press.
    m_timerKey.setInterval(200);
}

void Keypad::parameterClick(int row, int column)
{
    if (column == 1)
        m_pendingRow = row + 32;
}

void Keypad::sendPendingParameter()
{
    // A click on a negative row leaves a value below 32, which is never sent.
    if (m_pendingRow == 0 || m_pendingRow < 32)
        return;
    const int row = m_pendingRow - 32;
    // For example, row 2 (pending 34) goes out as 0x12.
    m_send(std::uint8_t(row | 0x10));
    m_pendingRow = 0;
}

} // namespace brx
