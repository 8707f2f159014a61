#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brx {

// A timer as the program's logic sees it. Logic never touches QTimer directly,
// so that tests can drive time by hand (ManualClock) instead of sleeping.
//
// Semantics the program relies on:
//  - setEnabled(true) on a running timer does NOT restart it: it keeps its deadline;
//  - restart() is "switch off, switch on": the deadline becomes now + interval;
//  - a timer repeats every interval until it is switched off.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual const std::string &name() const = 0;

    void restart()
    {
        setEnabled(false);
        setEnabled(true);
    }

    // Called on the user-interface thread each time the timer fires.
    std::function<void()> onTimeout;
};

// Creates the program's timers. The window code asks a factory for each timer by
// its component name, so a test can hand in a ManualClock instead.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    // The timer starts switched off unless `enabled` is given.
    virtual std::unique_ptr<Timer> create(const std::string &name, int intervalMs,
                                          bool enabled = false) = 0;
};

} // namespace brx
