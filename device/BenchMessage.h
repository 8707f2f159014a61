#pragma once

#include "platform/Timer.h"

#include <string>

namespace brx {

// Where a bench message is shown (PanelMessage on the main window).
class MessageView {
public:
    virtual ~MessageView() = default;
    // Show the text, made visible and brought to the front.
    virtual void showMessage(const std::string &utf8) = 0;
    virtual void hideMessage() = 0;
};

// The message rule with its 2000 ms timer (TimerMessage): an odd code shows
// "Connect" until the timer fires once; a running timer is not restarted by
// further odd codes. Even codes show their text until another code changes it,
// or hide the panel.
class BenchMessage {
public:
    BenchMessage(MessageView &view, Timer &timer);
    void apply(int code);

private:
    MessageView &m_view;
    Timer &m_timer;
};

} // namespace brx
