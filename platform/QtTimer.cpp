/*
 * Backs the Timer interface with QTimers parented to the factory's owner; the wrapper forwards
 * interval and enable calls and runs onTimeout on each timeout. A QPointer tracks the QTimer, so
 * once the owner has deleted it, the wrapper's calls do nothing, and it reports interval 0 and
 * disabled.
 */
#include "platform/QtTimer.h"

#include <QPointer>
#include <QTimer>

namespace brx {
namespace {

class QtTimer : public Timer {
public:
    QtTimer(QObject *owner, const std::string &name, int intervalMs)
        : m_name(name), m_timer(new QTimer(owner))
    {
        m_timer->setObjectName(QString::fromStdString(name));
        m_timer->setInterval(intervalMs);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    // When the owner has already destroyed the timer, data() is null and the delete does nothing.
    ~QtTimer() override { delete m_timer.data(); }

    void setInterval(int ms) override
    {
        // A running timer is re-armed with the new interval from now, as the
        // manual clock does; the key repeat relies on that.
        if (m_timer)
            m_timer->setInterval(ms);
    }
    int interval() const override { return m_timer ? m_timer->interval() : 0; }
    void setEnabled(bool on) override
    {
        if (!m_timer)
            return;
        // start() would restart a running timer, so it is called only when the timer is inactive,
        // keeping the current countdown.
        if (on && !m_timer->isActive())
            m_timer->start();
        else if (!on)
            m_timer->stop();
    }
    bool enabled() const override { return m_timer && m_timer->isActive(); }
    const std::string &name() const override { return m_name; }

private:
    std::string m_name;
    QPointer<QTimer> m_timer;
};

} // namespace

std::unique_ptr<Timer> QtTimerFactory::create(const std::string &name, int intervalMs, bool enabled)
{
    auto t = std::make_unique<QtTimer>(m_owner, name, intervalMs);
    t->setEnabled(enabled);
    return t;
}

} // namespace brx
