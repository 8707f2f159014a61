// The diagnosis on curves as the bench delivers them: simulated injectors
// whose armature stops where the case says, through the bench's counts, its
// noise and range, and the program's own smoothing and gain (DrawnCases.h).

#include "DrawnCases.h"
#include "diagnosis/ChannelTable.h"
#include "diagnosis/Features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace brx::diagnosis::sim {
namespace {

struct Judged {
    DrawnCase drawn;
    Simulated sim;
    CurveFeatures f;
    double errorUs() const { return (f.pulseStartMs + f.opening.atMs - sim.truth.stopMs) * 1000; }
};

const std::vector<Judged> &judgedCases()
{
    static const std::vector<Judged> all = [] {
        std::vector<Judged> out;
        for (const DrawnCase &c : drawnCases()) {
            Simulated s = simulate(c.injector, c.capture);
            const CurveFeatures f = curveFeatures(s.curve);
            out.push_back({c, std::move(s), f});
        }
        return out;
    }();
    return all;
}

bool hasStop(Kind k) { return k != Kind::Stuck && k != Kind::ClippedBeforeStop; }

TEST(BenchCurves, TheOpeningPointIsWhereTheArmatureStops)
{
    struct Errors {
        int cases = 0, found = 0;
        double sum = 0, squares = 0;
    };
    std::map<std::string, Errors> groups;
    for (const Judged &j : judgedCases()) {
        if (!hasStop(j.drawn.kind))
            continue;
        const bool coarse = j.drawn.capture.periodScale > 1;
        Errors &e = groups[std::string(kindName(j.drawn.kind)) + (j.drawn.capture.noiseCounts > kDemoNoise ? ", 3x noise" : "")];
        ++e.cases;
        SCOPED_TRACE(j.drawn.name());
        if (!coarse) {
            // At the bench's sample period and finer every stop is seen.
            EXPECT_TRUE(j.f.opening.found);
        }
        if (!j.f.opening.found)
            continue;
        ++e.found;
        const double error = j.errorUs();
        e.sum += error;
        e.squares += error * error;
        const bool hard = j.drawn.capture.noiseCounts > kDemoNoise || j.drawn.kind == Kind::WeakStop;
        EXPECT_LE(std::abs(error), hard ? 100 : 50);
        EXPECT_GE(j.f.opening.confidence, 0.5) << "a stop the curve shows is no unclear one";
    }
    for (const auto &[name, e] : groups) {
        SCOPED_TRACE(name);
        const double mean = e.sum / e.found;
        EXPECT_NEAR(mean, 0, 10);
        EXPECT_LE(std::sqrt(e.squares / e.found - mean * mean), 15);
        // At twice the bench's sample period a weak stop or a short rise
        // after it has few points left; most are still seen.
        EXPECT_GE(e.found, 0.8 * e.cases);
    }
}

TEST(BenchCurves, AStuckArmatureIsNoOpeningSeenAndAClippedRiseIsNotJudged)
{
    for (const Judged &j : judgedCases()) {
        if (hasStop(j.drawn.kind))
            continue;
        SCOPED_TRACE(j.drawn.name());
        std::array<CurveView, kChannels> one{};
        one[0] = CurveView(j.sim.curve);
        const ChannelReport r = diagnoseChannels(one, nullptr, Tolerances{}).channels[0];
        EXPECT_FALSE(j.f.opening.found);
        if (j.drawn.kind == Kind::Stuck) {
            EXPECT_EQ(r.verdict, Verdict::Out);
            EXPECT_EQ(r.faults, unsigned(NoOpening));
        } else {
            EXPECT_TRUE(j.f.clipped);
            EXPECT_EQ(r.verdict, Verdict::Unjudged);
            EXPECT_EQ(r.faults, unsigned(Clipped));
        }
    }
}

TEST(BenchCurves, PeakHoldAndClippedAreTheCurrentsOwn)
{
    for (const Judged &j : judgedCases()) {
        SCOPED_TRACE(j.drawn.name());
        const Truth &t = j.sim.truth;
        EXPECT_EQ(j.f.clipped, j.drawn.kind == Kind::ClippedBeforeStop);
        if (j.f.clipped)
            continue; // the top is the range's, and so may be the hold
        // The top of a chopped rise is one point, whose noise the undone
        // smoothing does not average away: at three times the demo's noise
        // it strays a little further.
        EXPECT_NEAR(j.f.peakA / t.peakA, 1, j.drawn.capture.noiseCounts > kDemoNoise ? 0.025 : 0.02);
        ASSERT_EQ(j.f.hasHold, t.hasHold) << "a saturated driver holds nothing";
        if (t.hasHold) {
            EXPECT_NEAR(j.f.holdA / t.holdA, 1, 0.04);
        }
    }
}

TEST(BenchCurves, TheOpeningPointDoesNotMoveWithTheSamplePeriod)
{
    std::mt19937 r(7);
    for (int i = 0; i < 8; ++i) {
        const Injector j = i % 2 ? detail::lowImpedance(r) : detail::highImpedance(r);
        SCOPED_TRACE(i);
        std::vector<double> openings;
        for (const double scale : {0.5, 1.0, 2.0}) {
            Capture c;
            c.resistor = j.driver == Driver::PeakAndHold ? 10 : 50;
            c.periodScale = scale;
            c.lengthMs = j.onMs + j.driveMs + 0.6;
            const CurveFeatures f = curveFeatures(simulate(j, c).curve);
            // At twice the bench's period a short rise may leave too few
            // points to tell a stop from the counts' steps.
            if (scale <= 1) {
                ASSERT_TRUE(f.opening.found) << "period x" << scale;
            }
            if (f.opening.found)
                openings.push_back(f.pulseStartMs + f.opening.atMs);
        }
        const auto [least, most] = std::minmax_element(openings.begin(), openings.end());
        EXPECT_LE(*most - *least, 2 * double(kSamplePeriodMs) + 1e-9) << "one sample period at the coarsest";
    }
}

// Six injectors of a set, one of which opens late: against the middle of the
// set it is as late as its armature is.
TEST(BenchCurves, OneLateInjectorAgainstTheOthersIsAsLateAsItsArmature)
{
    std::mt19937 r(11);
    for (int round = 0; round < 20; ++round) {
        const Injector model = round % 2 ? detail::lowImpedance(r) : detail::highImpedance(r);
        const int late = round % kChannels;
        double by = std::uniform_real_distribution<double>(0.05, 0.2)(r);
        // Late, but still before the driver cuts the rise off.
        for (Injector lateOne = model; model.driver == Driver::PeakAndHold; by -= 0.01) {
            lateOne.stopMs = model.stopMs + by;
            if (detail::currentAt(lateOne, lateOne.stopMs + 0.06) < 0.9 * model.peakA)
                break;
        }
        std::array<Curve, kChannels> curves;
        std::array<CurveView, kChannels> views;
        std::vector<double> stops;
        for (int c = 0; c < kChannels; ++c) {
            Injector j = model;
            j.onMs += 0.004 * c;                   // each channel's drive a little later
            j.gainAtStop *= 1 + 0.03 * (c - 2);    // and each armature a little different
            if (c == late)
                j.stopMs += by;
            Capture cap;
            cap.resistor = j.driver == Driver::PeakAndHold ? 10 : 50;
            cap.noiseCounts = kDemoNoise;
            cap.seed = unsigned(100 * round + c);
            cap.lengthMs = j.onMs + j.driveMs + 0.6;
            curves[std::size_t(c)] = simulate(j, cap).curve;
            views[std::size_t(c)] = curves[std::size_t(c)];
            stops.push_back(j.stopMs); // from each drive's start, as the figures are from the pulse start
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", channel " + std::to_string(late + 1));
        const ChannelTable t = diagnoseChannels(views, nullptr, Tolerances{});
        ASSERT_EQ(t.reference, Reference::Set);
        const ChannelReport &rep = t.channels[std::size_t(late)];
        ASSERT_TRUE(rep.comparison.hasOpening);
        std::vector<double> sorted = stops;
        std::nth_element(sorted.begin(), sorted.begin() + 3, sorted.end());
        const double upper = sorted[3];
        const double lower = *std::max_element(sorted.begin(), sorted.begin() + 3);
        const double trueShift = stops[std::size_t(late)] - (upper + lower) / 2;
        EXPECT_NEAR(rep.comparison.openingShiftMs, trueShift, 0.020);
        if (trueShift > Tolerances{}.openingShiftMs + 0.02) {
            EXPECT_EQ(rep.verdict, Verdict::Out);
            EXPECT_TRUE(rep.faults & OpeningShift);
        }
    }
}

} // namespace
} // namespace brx::diagnosis::sim
