#include "store/Database.h"

#include "store/DriverPause.h"
#include "store/Problems.h"
#include "store/Sql.h"

#include <utility>

// How the session waits for its server: through the waiter, one wait at a
// time, the other sessions' notices held until it is over.

namespace brx::store {

void Database::tell(const QString &table)
{
    if (!m_waiting) {
        emit changedElsewhere(table);
        return;
    }
    if (!m_heldNotices.contains(table))
        m_heldNotices << table;
}

void Database::releaseNotices()
{
    if (m_heldNotices.isEmpty())
        return;
    // After the action that waited, as a notice that came meanwhile would.
    QMetaObject::invokeMethod(
        this,
        [this, held = std::exchange(m_heldNotices, {})] {
            for (const QString &table : held)
                tell(table);
        },
        Qt::QueuedConnection);
}

void Database::refuseWhileWaiting() const
{
    if (m_waiting)
        throw problem::stillWaiting(m_server.shown());
}

void Database::await(const std::function<void()> &work, const std::function<void()> &cancel)
{
    if (!m_waiter || !isShared()) {
        work();
        return;
    }
    refuseWhileWaiting();
    m_waiting = true;
    m_cancelled = false;
    try {
        // A connection being made is the attempt's alone, and has nothing
        // the driver would read here yet.
        const bool paused = m_db.isValid() && !m_connecting;
        const DriverPause pause(paused ? m_db.driver() : nullptr, paused ? serverSocket(m_db) : -1);
        m_waiter->wait(work, [this, &cancel] {
            m_cancelled = true;
            if (cancel)
                cancel();
            else
                m_watch.cutNow();
        });
    } catch (...) {
        m_waiting = false;
        releaseNotices();
        throw;
    }
    m_waiting = false;
    releaseNotices();
}

bool Database::awaitConnecting()
{
    Connecting &attempt = *m_connecting;
    attempt.resume();
    // A connection being made has no socket to cut yet: giving up leaves the
    // attempt to end by itself.
    await([&] { attempt.waitUntilOver(); }, [&] { attempt.giveUp(); });
    return attempt.isOver();
}

} // namespace brx::store
