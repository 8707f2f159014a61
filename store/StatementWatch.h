#pragma once

#include "platform/SocketHold.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace brx::store {

// Bounds how long the program waits for a server's answer. A server whose
// processes hang keeps its connections open and answers nothing, which
// neither the server's own statement limit (it never runs) nor the socket's
// keep-alives (the server's system still answers them) can notice; the
// client library would wait for ever with the window frozen. So while a
// statement is outstanding, a thread of its own watches the clock, and when
// the answer is later than the limit it cuts the connection under the
// waiting call, which then fails as on a lost connection.
class StatementWatch {
public:
    static constexpr int kDefaultLimitMs = 15000;

    StatementWatch() = default;
    ~StatementWatch();
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // The connection's socket from now on (-1: none, nothing is watched);
    // forgets an earlier cut. A statement that is outstanding gets its whole
    // time again on the new connection.
    void follow(std::intptr_t socket);
    // Takes effect with the next statement.
    void setLimitMs(int milliseconds);
    int limitMs() const;

    // Whether the connection was cut because an answer was late, or at the
    // user's word (cutNow), since the last follow().
    bool cutOff() const;
    // Cuts the connection at once, as when an answer is late: the user gave
    // up waiting. Any thread; nothing when no connection is followed.
    void cutNow();

    // One statement, from before it is sent until its last row was read and
    // it was let go. They nest; each one starts the clock anew.
    class Scope {
    public:
        Scope() = default;
        explicit Scope(StatementWatch &watch) : m_watch(&watch) { watch.begin(); }
        ~Scope()
        {
            if (m_watch)
                m_watch->end();
        }
        Scope(Scope &&other) noexcept : m_watch(other.m_watch) { other.m_watch = nullptr; }
        Scope &operator=(Scope &&) = delete;
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        StatementWatch *m_watch = nullptr;
    };

private:
    using Clock = std::chrono::steady_clock;
    void begin();
    void end();
    void watch();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    platform::SocketHold m_socket;
    int m_limitMs = kDefaultLimitMs;
    int m_outstanding = 0;
    Clock::time_point m_deadline;
    bool m_cut = false;
    bool m_stopping = false;
    bool m_idle = false;             // the thread waits for a statement to begin
    Clock::time_point m_sleepsUntil; // or for this deadline
    std::thread m_thread; // started with the first connection it follows
};

} // namespace brx::store
