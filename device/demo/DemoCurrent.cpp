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
    double supplyA; // the current the coil would reach without the driver
    double riseMs;  // time constant of the rise
    double onMs;    // delay from the trace start to the drive
    double fallMs;  // time constant of the decay after the drive
};

constexpr InjectorModel kInjectors[kChannels] = {
    {4.0, 1.00, 6.5, 0.30, 0.10, 0.050},
    {3.6, 0.90, 6.0, 0.26, 0.12, 0.060},
    {4.4, 1.20, 7.0, 0.34, 0.11, 0.045},
    {3.2, 0.80, 5.5, 0.22, 0.13, 0.070},
    {4.8, 1.30, 7.5, 0.38, 0.09, 0.055},
    {2.8, 0.70, 5.0, 0.20, 0.14, 0.065},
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

double injectorCurrent(int channel, double tMs, int pulseWidth)
{
    const InjectorModel &m = kInjectors[std::clamp(channel, 0, kChannels - 1)];
    const double offMs = m.onMs + kDriveShare * pulseWidth / 10.0;
    const double peakMs = -m.riseMs * std::log(1 - m.peakA / m.supplyA);
    const auto driven = [&](double u) {
        if (u < peakMs)
            return m.supplyA * (1 - std::exp(-u / m.riseMs));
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

std::int16_t injectorSample(int channel, int position, int pulseWidth, int resistor, std::uint32_t sweep)
{
    const double volts = injectorCurrent(channel, position * kSamplePeriodMs, pulseWidth) * resistor / 100.0;
    std::uint32_t h = sweep * 2654435761u ^ std::uint32_t(channel) * 40503u ^ std::uint32_t(position) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const int noise = int(h % 5) - 2;
    return std::int16_t(std::clamp(int(std::lround(volts * kCountsPerVolt)) + noise, -32768, 32767));
}

int cleaningOpeningUs(int channel, bool running, std::int64_t elapsedUs)
{
    const int swing = running ? int(std::lround(300 * triangle(double(elapsedUs) / 8e6 + 0.25))) : 0;
    return kCleaningBaseUs[std::clamp(channel, 0, kChannels - 1)] + swing;
}

} // namespace brx
