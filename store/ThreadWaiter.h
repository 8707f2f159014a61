#pragma once

#include "store/Waiter.h"

#include <functional>

namespace brx::store {

// Runs the work on a thread of its own while the calling thread goes on
// with its events, so that a server that is slow to answer does not stop the
// window. Input to the program's windows waits meanwhile: at first it is
// held back; once the wait has lasted `noticeAfterMs`, longWait() tells the
// program, which shows a busy note of its own that alone takes input (a
// modal window), until waitOver().
//
// What the work uses (the session's connection) is only used by it while it
// runs; the caller makes sure nothing else starts on it meanwhile
// (Database::isWaiting()).
class ThreadWaiter : public Waiter {
public:
    // A wait this short ends before any event is let through.
    static constexpr int kQuickMs = 30;
    // When the busy note is shown unless said otherwise.
    static constexpr int kNoticeAfterMs = 500;

    ~ThreadWaiter() override = default;

    void wait(const std::function<void()> &work, const std::function<void()> &cancel) override;
    // Ends the wait under way at once (nothing when there is none).
    void cancel();
    bool isWaiting() const { return m_waiting; }
    void setNoticeAfterMs(int milliseconds) { m_noticeAfterMs = milliseconds; }

protected:
    // The wait has lasted long enough to be shown; from now on, input is let
    // through, so the busy note must keep it from the other windows.
    virtual void longWait() {}
    // The wait that longWait() announced is over.
    virtual void waitOver() {}

private:
    bool m_waiting = false;
    bool m_cancelled = false;
    int m_noticeAfterMs = kNoticeAfterMs;
    std::function<void()> m_cancel;
};

} // namespace brx::store
