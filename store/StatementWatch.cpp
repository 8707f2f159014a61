/*
 * Bounds each statement's wait on the server with a thread of its own, which cuts the followed
 * socket once the deadline passes. follow() sets the socket and starts the thread with the first
 * connection held, and begin() and end(), called from Scope, count outstanding statements and push
 * the deadline on. watch() sleeps until there is work or a deadline passes. Every field is read
 * and written under m_mutex only, and the destructor stops and joins the thread.
 */
#include "store/StatementWatch.h"

namespace brx::store {

StatementWatch::~StatementWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock that watch() checks it under, so the thread cannot miss the wake
        // between its check and its wait.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StatementWatch::follow(std::intptr_t socket)
{
    platform::SocketHold held(socket);
    {
        const std::lock_guard lock(m_mutex);
        // The old hold ends up in `held`, and a socket of -1 leaves nothing held.
        std::swap(m_socket, held);
        m_cut = false;
        // An outstanding statement gets its whole limit again on the new connection.
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limitMs);
        // The thread starts once, on the first socket actually held; follow(-1) alone never starts
        // it.
        if (m_socket.holds() && !m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
    }
    m_wake.notify_all();
    // `held`, the old connection's hold, is let go outside the lock.
}

void StatementWatch::setLimitMs(int milliseconds)
{
    const std::lock_guard lock(m_mutex);
    m_limitMs = milliseconds;
}

int StatementWatch::limitMs() const
{
    const std::lock_guard lock(m_mutex);
    return m_limitMs;
}

bool StatementWatch::cutOff() const
{
    const std::lock_guard lock(m_mutex);
    return m_cut;
}

void StatementWatch::cutNow()
{
    const std::lock_guard lock(m_mutex);
    if (!m_socket.holds())
        return;
    m_socket.cut();
    m_cut = true;
}

void StatementWatch::begin()
{
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        ++m_outstanding;
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limitMs);
        // A thread already waiting for an earlier deadline finds the later
        // one when it wakes: no wake-up per statement unless the limit was
        // shortened.
        wake = m_idle || m_deadline < m_sleepsUntil;
    }
    if (wake)
        m_wake.notify_all();
}

void StatementWatch::end()
{
    const std::lock_guard lock(m_mutex);
    --m_outstanding;
}

void StatementWatch::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Nothing to watch: the thread waits with no timeout until begin(), follow() or the
        // destructor wakes it.
        if (m_outstanding == 0 || m_cut || !m_socket.holds()) {
            m_idle = true;
            m_wake.wait(lock);
            m_idle = false;
        } else if (Clock::now() >= m_deadline) {
            m_socket.cut();
            // Setting m_cut sends the next pass to the idle wait until follow() clears it.
            m_cut = true;
        } else {
            // Recorded so that begin() can tell whether its deadline comes sooner. With a limit of
            // 15000 ms, a begin at 0 s and another at 2 s, the thread wakes at 15 s, finds the
            // deadline at 17 s and sleeps again.
            m_sleepsUntil = m_deadline;
            m_wake.wait_until(lock, m_sleepsUntil);
        }
    }
}

} // namespace brx::store
