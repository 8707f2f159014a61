/*
 * Paces the demo's frames: the caller asks nextDueUs when a frame is due, then reports it with
 * frameTaken.
 */
#include "device/demo/DemoSchedule.h"

#include <algorithm>

namespace brx {

void DemoSchedule::setRates(int testFramesPerSecond, int otherFramesPerSecond)
{
    m_testRate = std::max(testFramesPerSecond, 0);
    m_otherRate = std::max(otherFramesPerSecond, 0);
}

std::int64_t DemoSchedule::nextDueUs(int rate) const
{
    if (!m_started)
        return 0;
    return m_slotUs + (rate > 0 ? 1'000'000 / rate : 0);
}

void DemoSchedule::frameTaken(std::int64_t nowUs, int rate)
{
    const std::int64_t due = nextDueUs(rate);
    const std::int64_t period = due - m_slotUs;
    // At 50 fps (a period of 20000 µs) with slot 0, a frame at 25000 keeps slot 20000, while one
    // at 45000 restarts the cadence at 45000.
    m_slotUs = m_started && nowUs >= due && nowUs < due + period ? due : nowUs;
    m_started = true;
    m_lastUs = nowUs;
}

} // namespace brx
