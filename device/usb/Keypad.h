#pragma once

#include "platform/Timer.h"

#include <cstdint>
#include <functional>

namespace brx {

// The remote keypad and the keep-alive: key presses with the repeat of the
// left and right arrows, the pending parameter row of a settings click, and the
// keep-alive code when no frame answered for 200 ms.
class Keypad {
public:
    static constexpr std::uint8_t kKeepAlive = 240;

    // `timerKey` is TimerKey (off at start), `imHere` is ImHere (200 ms, on at start).
    Keypad(std::function<void(std::uint8_t)> send, Timer &timerKey, Timer &imHere);

    // A key went down (any mouse button) with its code 1..12.
    void press(int code);
    // Any key went up.
    void release();

    // A click on the parameter grid's cell (row, column); only the value column counts.
    void parameterClick(int row, int column);
    // Run every 20 ms (the session's TimerPrm): sends the pending row's command, once.
    void sendPendingParameter();

    // A frame was answered: the keep-alive timer starts its 200 ms anew.
    void keepAliveRestart() { m_imHere.restart(); }

    int repeatCode() const { return m_repeatCode; }
    int pendingRow() const { return m_pendingRow; }

private:
    void timerKeyTimer();

    std::function<void(std::uint8_t)> m_send;
    Timer &m_timerKey;
    Timer &m_imHere;
    int m_repeatCode = 0;
    int m_pendingRow = 0; // 0: nothing pending, otherwise 32 + row
};

} // namespace brx
