// What the analysis reads back out of a trace as the program draws it: the
// bench's counts (their step in amperes) and the current before the display
// smoothed it.

#include "device/DeviceState.h"
#include "diagnosis/CurveMath.h"
#include "diagnosis/Features.h"
#include "view/Traces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace brx::diagnosis {
namespace {

struct Plotted {
    std::vector<std::int16_t> counts;
    Curve trace;
    double ampsPerCount = 0;
};

// Counts as the bench sends them, drawn by the program's own trace plotting.
Plotted plotted(int resistor, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-3, 3);
    DeviceState state;
    state.resistor = resistor;
    Plotted p;
    for (int i = 0; i < 600; ++i) {
        const double rise = i < 50 ? 0 : 520 * (1 - std::exp(-(i - 50) / 40.0));
        p.counts.push_back(std::int16_t(std::lround(rise) + noise(random)));
        state.samples[0][std::size_t(i)] = p.counts.back();
    }
    view::SampleBuffer work{};
    brx::Curve t;
    view::plotChannel(state, 0, 600, work, t);
    p.trace = Curve{t.x, t.y};
    int peak = 0;
    for (int i = 0; i < 600; ++i)
        peak = std::max(peak, int(work[std::size_t(i)]));
    p.ampsPerCount = float((peak / 800.0 * 0.005) / resistor + 0.0005) / double(float(resistor / 100.0));
    return p;
}

TEST(CurveMath, TheCountStepOfADrawnTraceIsItsGainAndOtherCurvesHaveNone)
{
    for (const int resistor : {10, 22, 63, 150}) {
        SCOPED_TRACE(resistor);
        const Plotted p = plotted(resistor, unsigned(resistor));
        EXPECT_NEAR(countStep(p.trace) / p.ampsPerCount, 1, 1e-6);
    }
    Curve typed = plotted(10, 1).trace;
    typed.currentA[300] += 0.3 * countStep(typed); // a value between the steps
    EXPECT_EQ(countStep(typed), 0);
    EXPECT_EQ(countStep(Curve{{0, 1, 2}, {0, 0, 0}}), 0) << "no current, no step";
}

TEST(CurveMath, UndoingTheSmoothingGivesTheBenchsCountsBackToTheTruncationsStep)
{
    const Plotted p = plotted(10, 3);
    const std::vector<double> measured = unsmoothed(p.trace, kDisplaySmoothing);
    double worst = 0, sum = 0;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const double error = measured[i] / p.ampsPerCount - p.counts[i];
        worst = std::max(worst, std::abs(error));
        sum += error;
    }
    // Each drawn point lost less than a count to truncation; undone, that is
    // at most (1 + weight) / (1 - weight) counts, and half a count on average.
    EXPECT_LE(worst, 19);
    EXPECT_NEAR(sum / double(measured.size()), -0.5, 0.25);
    EXPECT_EQ(unsmoothed(p.trace, 0), p.trace.currentA) << "a curve as measured stays as it is";
}

} // namespace
} // namespace brx::diagnosis
