#pragma once

#include <QSqlDatabase>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace brx::store {

// A connection to the server being made on a thread of its own, which the
// session may stop waiting for: the attempt then ends by itself, within the
// connection's own time limit, and the session lets it end before it uses
// the connection again. Until then nothing else touches the connection.
class Connecting {
public:
    // Starts opening `db` (a handle on the session's connection).
    explicit Connecting(QSqlDatabase db);
    // Waits for the attempt to end.
    ~Connecting();
    Connecting(const Connecting &) = delete;
    Connecting &operator=(const Connecting &) = delete;

    // Returns once the attempt has ended or the wait was given up.
    void waitUntilOver();
    // Any thread: makes waitUntilOver() return now.
    void giveUp();
    // Before another wait for the same attempt.
    void resume();
    bool isOver() const;
    // Whether the connection was made (once it is over).
    bool opened() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_over = false;
    bool m_opened = false;
    bool m_givenUp = false;
    std::thread m_thread;
};

} // namespace brx::store
