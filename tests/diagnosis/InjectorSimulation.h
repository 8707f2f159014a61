#pragma once

// A solenoid injector on the bench, as its current reaches the scope: the
// coil's circuit (supply, resistance, an inductance that grows as the armature
// closes its gap), an armature whose travel starts and ends at moments the
// case chooses, a saturated or a peak-and-hold driver; sampled as the bench
// samples (ADC counts over the measuring resistor, its noise, its range), and
// then smoothed and scaled by the program's own trace plotting, exactly as a
// bench frame goes to the scope. What the curve should show is known: where
// the armature stopped, the peak and the hold current, in the trace's own
// amperes.

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "diagnosis/Curve.h"
#include "view/Traces.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace brx::diagnosis::sim {

// ADC counts per volt over the measuring resistor, as the demo bench has it.
inline constexpr double kCountsPerVolt = 1250.0;
// The converter's top count: the end of the measuring range.
inline constexpr int kTopCounts = 4095;
// The demo bench's noise: up to this many counts either way.
inline constexpr int kDemoNoise = 2;

enum class Driver { Saturated, PeakAndHold };

struct Injector {
    Driver driver = Driver::PeakAndHold;
    double supplyV = 13.5;
    double coilOhm = 1.5;
    double inductanceMH = 0.5; // with the armature at rest
    double gainAtStop = 0.6;   // the inductance grows by this share as the gap closes
    double onMs = 0.10;        // the drive starts, ms of the trace
    double moveMs = 0.06;      // the armature starts to move, ms after the drive starts
    double stopMs = 0.18;      // and reaches its stop
    bool stuck = false;        // it never moves
    double peakA = 4.0;        // peak-and-hold: the driver chops here
    double holdA = 1.0;        // and holds this current
    double driveMs = 2.5;      // the drive ends, ms after it started

    double stopOfTraceMs() const { return onMs + stopMs; }
};

struct Capture {
    int resistor = 10;     // hundredths of an ohm
    int noiseCounts = 0;   // up to this many counts either way, uniform
    double periodScale = 1; // the sample period against the bench's
    double lengthMs = 4.0; // how much of the current the trace holds
    unsigned seed = 1;
};

// What the curve should show, in the trace's amperes (the gain the program
// chose for it), times in ms of the trace.
struct Truth {
    double stopMs = 0;
    double peakA = 0;
    bool hasHold = false;
    double holdA = 0;
    bool clipped = false;  // the current reached the top of the range
    double clipMs = 0;     // first at this time
    double ampsPerCount = 0;
};

struct Simulated {
    Curve curve;
    Truth truth;
};

namespace detail {

// The armature's travel 0..1 and its speed (1/ms), u ms into the drive: it
// gathers speed until it strikes its stop.
inline void travel(const Injector &j, double u, double &x, double &speed)
{
    if (j.stuck || u <= j.moveMs) {
        x = speed = 0;
        return;
    }
    if (u >= j.stopMs) {
        x = 1;
        speed = 0;
        return;
    }
    const double span = j.stopMs - j.moveMs, s = (u - j.moveMs) / span;
    x = s * s;
    speed = 2 * s / span;
}

} // namespace detail

// The coil's current through the drive and after it, every `stepMs`, as the
// circuit gives it: L(x) di/dt = u - R i - i dL/dx dx/dt.
class Coil {
public:
    explicit Coil(const Injector &j) : m_j(j) {}

    // The current at time t ms of the trace; called with rising t.
    double at(double tMs)
    {
        while (m_t + kStepMs <= tMs)
            step();
        return m_i;
    }
    // The driver holds the current (after the peak, before the drive ends).
    bool holding() const { return m_held && m_t - m_j.onMs < m_j.driveMs; }

private:
    static constexpr double kStepMs = 0.0002;
    static constexpr double kClampV = 60; // the driver's fast decay

    double drive(double u)
    {
        if (u < 0)
            return 0;
        if (u >= m_j.driveMs)
            return m_i > 0 ? -kClampV : 0;
        if (m_j.driver == Driver::Saturated)
            return m_j.supplyV;
        if (!m_chopped && m_i >= m_j.peakA)
            m_chopped = true;
        if (!m_chopped)
            return m_j.supplyV;
        // Down to the hold current fast, then held there by switching the
        // supply on and off within a band.
        if (!m_held) {
            if (m_i > m_j.holdA)
                return -kClampV;
            m_held = true;
        }
        if (m_i < 0.97 * m_j.holdA)
            m_on = true;
        else if (m_i > 1.03 * m_j.holdA)
            m_on = false;
        return m_on ? m_j.supplyV : 0;
    }

    void step()
    {
        const double u = m_t - m_j.onMs;
        const double v = drive(u);
        double x, speed;
        detail::travel(m_j, u + kStepMs / 2, x, speed);
        const double l = m_j.inductanceMH * (1 + m_j.gainAtStop * x); // mH: di/dt in A/ms
        const double backEmf = m_i * m_j.inductanceMH * m_j.gainAtStop * speed;
        m_i += kStepMs * (v - m_j.coilOhm * m_i - backEmf) / l;
        if (v <= 0 && m_i < 0)
            m_i = 0;
        m_t += kStepMs;
    }

    const Injector &m_j;
    double m_t = 0, m_i = 0;
    bool m_chopped = false, m_held = false, m_on = true;
};

// The injector's current sampled, smoothed and scaled as the scope shows it.
inline Simulated simulate(const Injector &j, const Capture &cap)
{
    const double period = double(kSamplePeriodMs) * cap.periodScale;
    const int n = std::min(kSamplesPerChannel, int(cap.lengthMs / period));
    std::mt19937 random(cap.seed);
    std::uniform_int_distribution<int> noise(-cap.noiseCounts, cap.noiseCounts);
    const double countsPerA = cap.resistor / 100.0 * kCountsPerVolt;

    DeviceState state;
    state.resistor = cap.resistor;
    state.traceLength = n;
    Coil coil(j);
    Simulated out;
    double peakCounts = 0, holdSum = 0;
    int holdCount = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i * period;
        const double counts = coil.at(t) * countsPerA;
        peakCounts = std::max(peakCounts, counts);
        // The hold phase: from well after the chop until the drive ends.
        const double u = t - j.onMs;
        if (coil.holding() && u < j.driveMs) {
            holdSum += counts;
            ++holdCount;
        }
        const int sampled = std::min(int(std::lround(counts)) + noise(random), kTopCounts);
        if (sampled >= kTopCounts && !out.truth.clipped) {
            out.truth.clipped = true;
            out.truth.clipMs = t;
        }
        state.samples[0][std::size_t(i)] = std::int16_t(sampled);
    }
    view::SampleBuffer work{};
    brx::Curve trace;
    view::plotChannel(state, 0, n, work, trace);
    for (double &x : trace.x)
        x *= cap.periodScale;
    out.curve = Curve{trace.x, trace.y};

    // The gain the program chose, in amperes per count: the trace's scale.
    int smoothedPeak = 0;
    for (int i = 0; i < n; ++i)
        smoothedPeak = std::max(smoothedPeak, int(work[std::size_t(i)]));
    const double gain = float((smoothedPeak / 800.0 * 0.005) / cap.resistor + 0.0005);
    out.truth.ampsPerCount = gain / float(cap.resistor / 100.0);
    out.truth.stopMs = j.stuck ? 0 : j.stopOfTraceMs();
    out.truth.peakA = std::min(peakCounts, double(kTopCounts)) * out.truth.ampsPerCount;
    if (holdCount > 10) {
        out.truth.hasHold = true;
        out.truth.holdA = holdSum / holdCount * out.truth.ampsPerCount;
    }
    return out;
}

} // namespace brx::diagnosis::sim
