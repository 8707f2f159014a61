/*
 * Opens the connection on a thread of its own and publishes the outcome under the mutex, waking
 * waiters through the condition variable. giveUp lets a waiter return early without stopping the
 * attempt, and resume clears that before the next wait.
 */
#include "store/Connecting.h"

namespace brx::store {

Connecting::Connecting(QSqlDatabase db)
{
    m_thread = std::thread([this, db]() mutable {
        const bool opened = db.open();
        {
            const std::lock_guard lock(m_mutex);
            m_opened = opened;
            m_over = true;
        }
        m_changed.notify_all();
    });
}

Connecting::~Connecting()
{
    // Joining keeps the thread, which writes this object's fields, from outliving it.
    if (m_thread.joinable())
        m_thread.join();
}

void Connecting::waitUntilOver()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_over || m_givenUp; });
}

void Connecting::giveUp()
{
    {
        const std::lock_guard lock(m_mutex);
        m_givenUp = true;
    }
    m_changed.notify_all();
}

void Connecting::resume()
{
    const std::lock_guard lock(m_mutex);
    m_givenUp = false;
}

bool Connecting::isOver() const
{
    const std::lock_guard lock(m_mutex);
    return m_over;
}

bool Connecting::opened() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened;
}

} // namespace brx::store
