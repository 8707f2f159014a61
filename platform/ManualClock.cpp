/*
 * Simulates timers for tests. Each ManualTimer registers in the clock's list when created and
 * erases itself when destroyed. advance() repeatedly picks the enabled timer with the earliest
 * deadline within the step, moves now to that deadline, re-arms the timer and runs its callback.
 * Equal deadlines are ordered by m_order, a sequence number taken at each arming, so the timer
 * armed earlier fires first.
 */
#include "platform/ManualClock.h"

#include <algorithm>
#include <limits>

namespace brx {

class ManualClock::ManualTimer : public Timer {
public:
    ManualTimer(ManualClock &clock, std::string name, int interval)
        : m_clock(clock), m_name(std::move(name)), m_interval(interval)
    {
    }
    ~ManualTimer() override
    {
        auto &v = m_clock.m_timers;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    void setInterval(int ms) override
    {
        m_interval = ms;
        if (m_enabled)
            arm();
    }
    int interval() const override { return m_interval; }
    void setEnabled(bool on) override
    {
        // Re-arms only on a change from off to on, so enabling an already running timer keeps its
        // deadline.
        if (on && !m_enabled)
            arm();
        m_enabled = on;
    }
    bool enabled() const override { return m_enabled; }
    const std::string &name() const override { return m_name; }

    void arm()
    {
        // A negative interval is clamped to 0, so with now at 100 an interval of 0 or -5 both give
        // deadline 100.
        m_deadline = m_clock.m_now + std::max(m_interval, 0);
        m_order = ++m_clock.m_sequence;
    }

    ManualClock &m_clock;
    std::string m_name;
    int m_interval;
    bool m_enabled = false;
    std::int64_t m_deadline = 0;
    std::uint64_t m_order = 0;
};

ManualClock::~ManualClock()
{
    for (auto *t : m_timers)
        t->m_enabled = false;
}

std::unique_ptr<Timer> ManualClock::create(const std::string &name, int intervalMs, bool enabled)
{
    auto t = std::make_unique<ManualTimer>(*this, name, intervalMs);
    m_timers.push_back(t.get());
    t->setEnabled(enabled);
    return t;
}

void ManualClock::advance(std::int64_t ms)
{
    // The scan restarts after every firing, so timers a callback creates or re-arms within the
    // step also fire in it; for example, with interval 30, advance(100) from 0 fires at 30, 60 and
    // 90 and leaves now at 100.
    const std::int64_t end = m_now + ms;
    for (;;) {
        ManualTimer *next = nullptr;
        for (auto *t : m_timers) {
            if (!t->m_enabled || t->m_deadline > end)
                continue;
            if (!next || t->m_deadline < next->m_deadline
                || (t->m_deadline == next->m_deadline && t->m_order < next->m_order))
                next = t;
        }
        if (!next)
            break;
        m_now = next->m_deadline;
        // A zero interval would fire forever at one instant; treat it as 1 ms.
        next->m_deadline = m_now + std::max(next->m_interval, 1);
        next->m_order = ++m_sequence;
        if (next->onTimeout)
            next->onTimeout();
    }
    m_now = end;
}

Timer *ManualClock::find(const std::string &name) const
{
    for (auto *t : m_timers)
        if (t->name() == name)
            return t;
    return nullptr;
}

} // namespace brx
