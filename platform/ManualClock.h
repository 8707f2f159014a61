#pragma once

#include "platform/Timer.h"

#include <cstdint>
#include <vector>

namespace brx {

// Time under the test's hand: timers fire only inside advance(), in deadline
// order, each callback seeing now() equal to its own deadline.
class ManualClock : public TimerFactory {
public:
    ManualClock() = default;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    ~ManualClock() override;

    std::unique_ptr<Timer> create(const std::string &name, int intervalMs,
                                  bool enabled = false) override;

    std::int64_t now() const { return m_now; }
    void advance(std::int64_t ms);

    // The timer of that name, or nullptr (the first one if several share it).
    Timer *find(const std::string &name) const;

private:
    class ManualTimer;
    friend class ManualTimer;
    std::int64_t m_now = 0;
    std::uint64_t m_sequence = 0;
    std::vector<ManualTimer *> m_timers;
};

} // namespace brx
