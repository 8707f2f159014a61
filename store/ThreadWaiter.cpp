#include "store/ThreadWaiter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace brx::store {

namespace {

// What the working thread tells the waiting one.
struct Outcome {
    std::mutex mutex;
    std::condition_variable over;
    std::atomic<bool> done = false;
    std::exception_ptr error;
};

} // namespace

void ThreadWaiter::wait(const std::function<void()> &work, const std::function<void()> &cancel)
{
    if (m_waiting) {
        // Only another connection's work can come here meanwhile (the
        // session refuses a second wait of its own): it runs where it is.
        work();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    Outcome outcome;
    QObject waker; // wakes this thread's event loop when the work is over
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        {
            const std::lock_guard lock(outcome.mutex);
            outcome.done = true;
        }
        outcome.over.notify_all();
        QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);
    });

    // Most answers come at once: no event is let through for them.
    bool quick = false;
    {
        std::unique_lock lock(outcome.mutex);
        quick = outcome.over.wait_for(lock, std::chrono::milliseconds(kQuickMs), [&] { return outcome.done.load(); });
    }
    if (!quick) {
        m_waiting = true;
        m_cancelled = false;
        m_cancel = cancel;
        bool noticed = false;
        QTimer notice;
        notice.setSingleShot(true);
        QObject::connect(&notice, &QTimer::timeout, &waker, [&] {
            noticed = true;
            longWait();
        });
        notice.start(std::max(0, m_noticeAfterMs - int(clock.elapsed())));
        QEventLoop loop;
        while (!outcome.done)
            loop.processEvents((noticed ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
                               | QEventLoop::WaitForMoreEvents);
        notice.stop();
        m_waiting = false;
        m_cancel = {};
        if (noticed)
            waitOver();
    }
    worker.join();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

void ThreadWaiter::cancel()
{
    if (!m_waiting || m_cancelled)
        return;
    m_cancelled = true;
    if (m_cancel)
        m_cancel();
}

} // namespace brx::store
