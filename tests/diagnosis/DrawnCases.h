#pragma once

// A table of simulated injectors drawn at random from the ranges real ones
// lie in, with a fixed seed: low-impedance injectors on a peak-and-hold
// driver, high-impedance ones on a saturated driver, weak stops, stuck
// armatures, a hump as high as the later maximum, a current clipped by the
// measuring range before the stop; each at the demo's noise or three times
// it, sampled at half to twice the bench's sample period.

#include "InjectorSimulation.h"

#include <random>
#include <string>
#include <vector>

namespace brx::diagnosis::sim {

enum class Kind { PeakAndHold, Saturated, WeakStop, Stuck, Hump, ClippedBeforeStop };

inline const char *kindName(Kind k)
{
    switch (k) {
    case Kind::PeakAndHold: return "peak-and-hold";
    case Kind::Saturated: return "saturated";
    case Kind::WeakStop: return "weak stop";
    case Kind::Stuck: return "stuck";
    case Kind::Hump: return "hump as high as the top";
    case Kind::ClippedBeforeStop: return "clipped before the stop";
    }
    return "";
}

struct DrawnCase {
    Kind kind;
    Injector injector;
    Capture capture;
    std::string name() const
    {
        return std::string(kindName(kind)) + ", noise " + std::to_string(capture.noiseCounts) + ", period x" +
               std::to_string(capture.periodScale).substr(0, 4) + ", seed " + std::to_string(capture.seed);
    }
};

namespace detail {

// The coil's current at u ms into a drive that never ends nor chops, and the
// highest it reached before that.
inline double currentAt(Injector j, double u, double *highest = nullptr)
{
    j.driveMs = 1e9;
    j.driver = Driver::Saturated;
    Coil coil(j);
    double top = 0, i = 0;
    for (double t = 0; t <= j.onMs + u; t += 0.001) {
        i = coil.at(t);
        top = std::max(top, i);
    }
    if (highest)
        *highest = top;
    return i;
}

inline Injector lowImpedance(std::mt19937 &r)
{
    auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(r); };
    for (;;) {
        Injector j;
        j.driver = Driver::PeakAndHold;
        j.supplyV = in(12.5, 14.5);
        j.coilOhm = in(1.2, 2.2);
        j.inductanceMH = in(0.4, 0.8);
        j.gainAtStop = in(0.45, 0.9);
        j.onMs = in(0.05, 0.2);
        j.moveMs = in(0.03, 0.08);
        j.stopMs = j.moveMs + in(0.09, 0.16);
        j.peakA = in(3.5, 4.5);
        j.holdA = in(0.8, 1.2);
        j.driveMs = in(1.5, 2.5);
        // The stop comes well before the driver chops.
        if (currentAt(j, j.stopMs + 0.06) < 0.9 * j.peakA)
            return j;
    }
}

inline Injector highImpedance(std::mt19937 &r)
{
    auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(r); };
    Injector j;
    j.driver = Driver::Saturated;
    j.supplyV = in(12.5, 14.5);
    j.coilOhm = in(12, 16);
    j.inductanceMH = in(5, 10);
    j.gainAtStop = in(0.3, 0.6);
    j.onMs = in(0.05, 0.2);
    j.moveMs = in(0.15, 0.4);
    j.stopMs = j.moveMs + in(0.3, 0.7);
    j.driveMs = in(2.0, 3.0);
    return j;
}

} // namespace detail

inline std::vector<DrawnCase> drawnCases()
{
    std::mt19937 r(20261213);
    auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(r); };
    std::vector<DrawnCase> cases;
    const double scales[] = {0.5, 0.75, 1.0, 1.5, 2.0};
    unsigned seed = 1;
    for (int round = 0; round < 10; ++round) {
        for (const double scale : scales) {
            for (const int noise : {kDemoNoise, 3 * kDemoNoise}) {
                const auto add = [&](Kind kind, Injector j, int resistor) {
                    Capture c;
                    c.resistor = resistor;
                    c.noiseCounts = noise;
                    c.periodScale = scale;
                    c.lengthMs = j.onMs + j.driveMs + 0.6;
                    c.seed = seed++;
                    cases.push_back({kind, j, c});
                };
                add(Kind::PeakAndHold, detail::lowImpedance(r), 10);
                add(Kind::Saturated, detail::highImpedance(r), 50);

                Injector weak = round % 2 ? detail::lowImpedance(r) : detail::highImpedance(r);
                weak.gainAtStop = weak.driver == Driver::PeakAndHold ? in(0.3, 0.4) : in(0.2, 0.28);
                add(Kind::WeakStop, weak, weak.driver == Driver::PeakAndHold ? 10 : 50);

                Injector stuck = round % 2 ? detail::lowImpedance(r) : detail::highImpedance(r);
                stuck.stuck = true;
                add(Kind::Stuck, stuck, stuck.driver == Driver::PeakAndHold ? 10 : 50);

                // A high supply and a short drive: a deep dip, and the drive
                // ends a little after the stop, when the current has only
                // come back to the height it had reached before it.
                Injector hump = detail::highImpedance(r);
                hump.supplyV = in(16, 18);
                const double after = in(0.08, 0.15);
                for (hump.gainAtStop = 0.3;; hump.gainAtStop += 0.02) {
                    double before = 0;
                    detail::currentAt(hump, hump.stopMs, &before);
                    if (detail::currentAt(hump, hump.stopMs + after) <= 1.01 * before)
                        break;
                }
                hump.driveMs = hump.stopMs + after;
                add(Kind::Hump, hump, 50);

                // A large measuring resistor: the range ends below the current at the stop.
                Injector clipped = detail::lowImpedance(r);
                const double atStop = detail::currentAt(clipped, clipped.stopMs);
                add(Kind::ClippedBeforeStop, clipped, int(std::ceil(kTopCounts / (0.85 * atStop * kCountsPerVolt) * 100)));
            }
        }
    }
    return cases;
}

} // namespace brx::diagnosis::sim
