#include "device/demo/DemoCurrent.h"

#include "device/Channels.h"

#include <algorithm>
#include <cmath>

namespace brx {
namespace {

// ADC counts per volt over the measuring resistor: 4 A through 0.10 ohm gives
// 500 counts, which the program's gain turns back into about 4 A.
constexpr double kCountsPerVolt = 1250.0;

struct InjectorModel {
    double peakA;
    double holdA;
    double supplyA;   // the current the coil would reach without the driver
    double riseMs;    // time constant of the rise
    double onMs;      // delay from the trace start to the drive
    double fallMs;    // time constant of the decay after the drive
    double moveMs;    // the armature starts to move, ms after the drive starts
    double stopMs;    // and reaches its stop (the opening point)
    double holdBackA; // how far its back-EMF has held the current back by then
};

// A matched set of six injectors of one kind, each a little different, as a
// car's set is: the fourth opens late (a sticking armature), the sixth shows
// only a weak dip (a tired spring lets the armature drift to its stop), yet
// one the opening point is still found in on the smoothed trace the scope
// shows: a weak dip is no fault of its own.
constexpr InjectorModel kInjectors[kChannels] = {
    {4.00, 1.00, 6.5, 0.30, 0.10, 0.050, 0.10, 0.22, 1.20},
    {3.95, 0.98, 6.4, 0.30, 0.12, 0.052, 0.10, 0.23, 1.15},
    {4.05, 1.02, 6.6, 0.31, 0.11, 0.048, 0.09, 0.21, 1.25},
    {4.00, 1.00, 6.5, 0.30, 0.13, 0.050, 0.13, 0.36, 1.90},
    {3.98, 0.99, 6.5, 0.29, 0.09, 0.051, 0.10, 0.22, 1.18},
    {4.02, 1.01, 6.5, 0.30, 0.14, 0.050, 0.10, 0.24, 0.95},
};
constexpr double kDriveShare = 0.7; // of the scope window
constexpr double kDropMs = 0.035;   // peak to hold
constexpr double kChopMs = 0.05;    // period of the hold ripple
constexpr double kRipple = 0.06;    // hold ripple, share of the hold current

// Opening times of the cleaning run, by channel, in microseconds.
constexpr int kCleaningBaseUs[kChannels] = {1480, 1630, 1350, 1710, 1560, 1820};

// Rising and falling saw between -1 and 1, period 1.
double triangle(double x)
{
    const double f = x - std::floor(x);
    return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

} // namespace

namespace {

double coil(const InjectorModel &m, double u)
{
    return m.supplyA * (1 - std::exp(-u / m.riseMs));
}

// The current u ms into the drive, before the driver chops it: the coil's
// own rise, held back by the moving armature's back-EMF (growing as it
// gathers speed), and from the stop on the coil's own rise again from where
// the armature left it.
double rising(const InjectorModel &m, double u)
{
    if (u < m.moveMs)
        return coil(m, u);
    if (u < m.stopMs) {
        const double x = (u - m.moveMs) / (m.stopMs - m.moveMs);
        return coil(m, u) - m.holdBackA * x * x;
    }
    const double atStop = coil(m, m.stopMs) - m.holdBackA;
    return m.supplyA - (m.supplyA - atStop) * std::exp(-(u - m.stopMs) / m.riseMs);
}

// When the rising current reaches the peak, ms into the drive.
double peakAt(const InjectorModel &m)
{
    const double atStop = coil(m, m.stopMs) - m.holdBackA;
    if (atStop < m.peakA)
        return m.stopMs - m.riseMs * std::log((m.supplyA - m.peakA) / (m.supplyA - atStop));
    // Reached while the armature still moves: found by halving.
    double lo = 0, hi = m.stopMs;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (rising(m, mid) < m.peakA ? lo : hi) = mid;
    }
    return hi;
}

} // namespace

double injectorCurrent(int channel, double tMs, int pulseWidth, bool stuck)
{
    InjectorModel m = kInjectors[std::clamp(channel, 0, kChannels - 1)];
    if (stuck)
        m.holdBackA = 0; // no armature moves, no back-EMF holds the current back
    const double offMs = m.onMs + kDriveShare * pulseWidth / 10.0;
    const double peakMs = peakAt(m);
    const auto driven = [&](double u) {
        if (u < peakMs)
            return rising(m, u);
        const double v = u - peakMs;
        const double settle = std::exp(-v / kDropMs);
        return m.holdA + (m.peakA - m.holdA) * settle + m.holdA * kRipple * triangle(v / kChopMs) * (1 - settle);
    };
    if (tMs < m.onMs)
        return 0;
    if (tMs < offMs)
        return driven(tMs - m.onMs);
    return driven(offMs - m.onMs) * std::exp(-(tMs - offMs) / m.fallMs);
}

double injectorOpeningMs(int channel)
{
    const InjectorModel &m = kInjectors[std::clamp(channel, 0, kChannels - 1)];
    return m.onMs + m.stopMs;
}

int injectorFlowMl(int channel, bool afterCleaning)
{
    // Before cleaning the third is clogged and the fifth drips; cleaning
    // brings the third back, the fifth stays out of tolerance.
    constexpr int kBefore[kChannels] = {102, 99, 84, 101, 114, 98};
    constexpr int kAfter[kChannels] = {103, 101, 100, 102, 113, 100};
    const int c = std::clamp(channel, 0, kChannels - 1);
    return afterCleaning ? kAfter[c] : kBefore[c];
}

namespace {

// The sample's counts before noise.
int cleanCounts(int channel, int position, int pulseWidth, int resistor, bool stuck)
{
    const double volts = injectorCurrent(channel, position * kSamplePeriodMs, pulseWidth, stuck) * resistor / 100.0;
    return int(std::lround(volts * kCountsPerVolt));
}

std::int16_t withNoise(int counts, int channel, int position, std::uint32_t sweep)
{
    std::uint32_t h = sweep * 2654435761u ^ std::uint32_t(channel) * 40503u ^ std::uint32_t(position) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const int noise = int(h % 5) - 2;
    return std::int16_t(std::clamp(counts + noise, -32768, 32767));
}

} // namespace

std::int16_t injectorSample(int channel, int position, int pulseWidth, int resistor, std::uint32_t sweep, bool stuck)
{
    return withNoise(cleanCounts(channel, position, pulseWidth, resistor, stuck), channel, position, sweep);
}

std::int16_t InjectorSamples::sample(int channel, int position, int pulseWidth, int resistor, std::uint32_t sweep,
                                     bool stuck)
{
    const int c = std::clamp(channel, 0, kChannels - 1);
    if (position < 0)
        return injectorSample(channel, position, pulseWidth, resistor, sweep, stuck);
    Table &t = m_tables[std::size_t(c)];
    if (t.pulseWidth != pulseWidth || t.resistor != resistor || t.stuck != stuck) {
        t.pulseWidth = pulseWidth;
        t.resistor = resistor;
        t.stuck = stuck;
        t.counts.clear();
    }
    while (int(t.counts.size()) <= position)
        t.counts.push_back(cleanCounts(c, int(t.counts.size()), pulseWidth, resistor, stuck));
    return withNoise(t.counts[std::size_t(position)], channel, position, sweep);
}

int cleaningOpeningUs(int channel, bool running, std::int64_t elapsedUs)
{
    const int swing = running ? int(std::lround(300 * triangle(double(elapsedUs) / 8e6 + 0.25))) : 0;
    return kCleaningBaseUs[std::clamp(channel, 0, kChannels - 1)] + swing;
}

} // namespace brx
