#pragma once

// Injector current curves whose every figure is known: an inductive rise
// that the moving armature's back-EMF holds back until it reaches its stop,
// the driver's peak and its chop down to a rippled hold level, and the decay
// after the drive. Sampled as the bench samples (ADC counts over a 0.10 ohm
// resistor, with the bench's noise of a few counts), smoothed by the
// program's display and scaled back to amperes, as a trace the program keeps.

#include "diagnosis/Curve.h"
#include "view/Traces.h"

#include <vector>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace brx::diagnosis::test {

// One sample every 7.142 µs, as the bench samples.
inline constexpr double kPeriodMs = 0.0071420004;
// ADC counts per ampere over a 0.10 ohm resistor.
inline constexpr double kCountsPerA = 125;
// The demo bench's noise: up to this many counts either way.
inline constexpr int kDemoNoiseCounts = 2;
// The top count of the measuring range, at these counts per ampere.
inline int topCounts(double clipA) { return int(std::floor(clipA * kCountsPerA)); }

struct Shape {
    double onMs = 0.10;     // the drive starts, ms of the trace
    double supplyA = 6.5;   // where the coil's current would end without a driver
    double riseMs = 0.30;   // the coil's time constant
    double moveMs = 0.10;   // the armature starts to move, ms after the drive starts
    double stopMs = 0.22;   // and reaches its stop
    double holdBackA = 1.2; // how far its back-EMF has held the current back at the stop
    double peakA = 4.0;     // the driver chops at this current
    double holdA = 1.0;
    double dropMs = 0.035;  // peak to hold
    double driveMs = 2.8;   // the drive ends, ms after it started
    double fallMs = 0.05;
    double clipA = std::numeric_limits<double>::infinity(); // the measuring range's top
    int noiseCounts = 0;
    unsigned seed = 1;
    int points = 570;
    bool smoothed = true; // by the display, as every trace the program shows and keeps

    // The opening point in ms of the trace.
    double openingMs() const { return onMs + stopMs; }
};

namespace detail {

// The current before the driver chops, u ms after the drive started.
inline double rising(const Shape &s, double u)
{
    const auto coil = [&](double v) { return s.supplyA * (1 - std::exp(-v / s.riseMs)); };
    if (u < s.moveMs)
        return coil(u);
    if (u < s.stopMs) {
        const double x = (u - s.moveMs) / (s.stopMs - s.moveMs);
        return coil(u) - s.holdBackA * x * x;
    }
    // From the stop on the coil rises at its own rate again, from where the armature left it.
    const double atStop = coil(s.stopMs) - s.holdBackA;
    return s.supplyA - (s.supplyA - atStop) * std::exp(-(u - s.stopMs) / s.riseMs);
}

inline double chopAt(const Shape &s)
{
    for (double u = 0; u < s.driveMs; u += 1e-4)
        if (rising(s, u) >= s.peakA)
            return u;
    return s.driveMs;
}

inline double driven(const Shape &s, double u, double chop)
{
    if (u < chop)
        return rising(s, u);
    const double v = u - chop;
    const double settle = std::exp(-v / s.dropMs);
    const double f = v / 0.05 - std::floor(v / 0.05);
    const double saw = f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    return s.holdA + (rising(s, chop) - s.holdA) * settle + s.holdA * 0.06 * saw * (1 - settle);
}

} // namespace detail

// Where the current falls below `share` of the peak after the drive, ms of the trace.
inline double endMs(const Shape &s, double share)
{
    const double atEnd = detail::driven(s, s.driveMs, detail::chopAt(s));
    return s.onMs + s.driveMs + s.fallMs * std::log(atEnd / (share * std::min(s.peakA, s.clipA)));
}

inline Curve trace(const Shape &s)
{
    std::mt19937 random(s.seed);
    std::uniform_int_distribution<int> noise(-s.noiseCounts, s.noiseCounts);
    Curve c;
    std::vector<std::int16_t> samples;
    const double chop = detail::chopAt(s);
    for (int i = 0; i < s.points; ++i) {
        const double t = i * kPeriodMs;
        const double u = t - s.onMs;
        double a = 0;
        if (u >= 0 && u < s.driveMs)
            a = detail::driven(s, u, chop);
        else if (u >= s.driveMs)
            a = detail::driven(s, s.driveMs, chop) * std::exp(-(u - s.driveMs) / s.fallMs);
        const double counts = std::min(std::round(a * kCountsPerA) + noise(random), std::floor(s.clipA * kCountsPerA));
        c.timeMs.push_back(t);
        samples.push_back(std::int16_t(counts));
    }
    if (s.smoothed)
        view::smoothSamples(samples.data(), s.points, view::kSmoothingPercent);
    for (const std::int16_t counts : samples)
        c.currentA.push_back(counts / kCountsPerA);
    return c;
}

} // namespace brx::diagnosis::test
