#pragma once

#include "platform/SocketHold.h"
#include "store/StoreError.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace brx::store {

// Work given up before its end because the user or the closing program
// asked for it: nothing of it is left behind.
class Cancelled : public StoreError {
public:
    Cancelled();
};

// Between work on a thread of its own and the user-interface thread that
// waits for it: the waiting side may call the work off, the working side
// says how far it got. A server connection the work waits on is cut by the
// call-off, so that the work ends at once even when the server has stopped
// answering.
class StopSignal {
public:
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Throws Cancelled once the work was called off.
    void check() const;

    // How far the work got, 0 to 100, within the span of the whole that the
    // current part of it takes (at first all of it).
    void setPercent(int percent)
    {
        m_percent.store(m_from + percent * (m_to - m_from) / 100, std::memory_order_relaxed);
    }
    void setSpan(int from, int to)
    {
        m_from = from;
        m_to = to;
        setPercent(0);
    }
    int percent() const { return m_percent.load(std::memory_order_relaxed); }

    // The connection cut by a call-off from now on (-1: none).
    void follow(std::intptr_t socket);

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_percent{0};
    int m_from = 0; // of the working side only
    int m_to = 100;
    mutable std::mutex m_lock;
    platform::SocketHold m_socket;
};

} // namespace brx::store
