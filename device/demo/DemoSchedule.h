#pragma once

#include <cstdint>

namespace brx {

// When the simulated bench sends its frames: at a rate of its own for Test
// mode and another for every other mode. Frames keep a steady cadence when
// they are taken up to one period late; a frame taken later than that (or
// earlier than due) starts the cadence again from its own time, so a reader
// that fell behind gets no burst to catch up.
class DemoSchedule {
public:
    static constexpr int kDefaultTestRate = 1000; // frames per second in Test mode
    static constexpr int kDefaultOtherRate = 50;  // in every other mode

    // Frames per second; 0 = unthrottled.
    void setRates(int testFramesPerSecond, int otherFramesPerSecond);
    int rate(bool testMode) const { return testMode ? m_testRate : m_otherRate; }

    // When the next frame is due at that rate. 0 before the first frame; with
    // rate 0 the time of the last frame, so a frame is always due.
    std::int64_t nextDueUs(int rate) const;
    // A frame is taken at nowUs: the cadence moves on.
    void frameTaken(std::int64_t nowUs, int rate);
    // The time of the latest frame.
    std::int64_t lastUs() const { return m_lastUs; }

private:
    bool m_started = false;
    std::int64_t m_slotUs = 0; // cadence time of the latest frame
    std::int64_t m_lastUs = 0;
    int m_testRate = kDefaultTestRate;
    int m_otherRate = kDefaultOtherRate;
};

} // namespace brx
