/*
 * Turns bench message codes into show and hide calls on the view. messageRule makes the choice,
 * and a 2000 ms timer that runs once clears the Connect text.
 */
#include "device/BenchMessage.h"

#include "device/BenchTexts.h"

namespace brx {

BenchMessage::BenchMessage(MessageView &view, Timer &timer) : m_view(view), m_timer(timer)
{
    m_timer.setInterval(2000);
    // The handler turns the timer off after hiding, so the Connect text is cleared once per run.
    m_timer.onTimeout = [this] {
        m_view.hideMessage();
        m_timer.setEnabled(false);
    };
}

void BenchMessage::apply(int code)
{
    const MessageDecision d = messageRule(code);
    switch (d.action) {
    case MessageAction::ShowConnect:
        m_view.showMessage(d.text);
        m_timer.setEnabled(true); // keeps its deadline when already running
        break;
    case MessageAction::ShowText: m_view.showMessage(d.text); break;
    case MessageAction::Hide: m_view.hideMessage(); break;
    }
}

} // namespace brx
