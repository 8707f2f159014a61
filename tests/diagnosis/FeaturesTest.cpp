// The figures of one current curve, on synthetic curves whose every figure is
// known: where the armature stops (the opening point), the peak, the hold
// level and the end of the current, with the bench's noise and worse.

#include "SyntheticCurves.h"
#include "diagnosis/Features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace brx::diagnosis::test {
namespace {

Shape cleanDip() { return Shape{}; }

Shape slopeChangeOnly()
{
    Shape s;
    s.holdBackA = 0.5; // the current only rises more slowly while the armature moves
    return s;
}

Shape noDip()
{
    Shape s;
    s.holdBackA = 0; // an armature that never moves
    return s;
}

Shape noisy(Shape s, int counts)
{
    s.noiseCounts = counts;
    return s;
}

Shape clipped()
{
    Shape s;
    s.clipA = 3.6; // the range ends above the dip and below the peak
    return s;
}

// The opening point of every shape: found within two sample periods of
// where the armature stops, over many noise patterns, or not found where the
// curve has none.
TEST(OpeningPoint, FoundWithinTwoSamplesWhereTheArmatureStopsAndNowhereElse)
{
    struct Case {
        const char *name;
        Shape shape;
        bool found;
        bool dip;
    };
    const Case cases[] = {
        {"clean dip", cleanDip(), true, true},
        {"slope change only", slopeChangeOnly(), true, false},
        {"no dip", noDip(), false, false},
        {"noise of the demo bench", noisy(cleanDip(), kDemoNoiseCounts), true, true},
        {"three times the demo's noise", noisy(cleanDip(), 3 * kDemoNoiseCounts), true, true},
        {"slope change in the demo's noise", noisy(slopeChangeOnly(), kDemoNoiseCounts), true, false},
        {"no dip in three times the noise", noisy(noDip(), 3 * kDemoNoiseCounts), false, false},
        {"clipped at the top", clipped(), true, true},
    };
    for (const Case &c : cases) {
        for (unsigned seed = 1; seed <= (c.shape.noiseCounts ? 40u : 1u); ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", noise pattern " + std::to_string(seed));
            Shape shape = c.shape;
            shape.seed = seed;
            const Curve curve = trace(shape);
            const CurveFeatures f = curveFeatures(curve);
            ASSERT_EQ(f.status, CurveStatus::Pulse);
            ASSERT_EQ(f.opening.found, c.found) << "at " << f.opening.atMs;
            if (!c.found)
                continue;
            EXPECT_NEAR(f.pulseStartMs + f.opening.atMs, shape.openingMs(), 2 * kPeriodMs);
            EXPECT_EQ(f.opening.dip, c.dip);
            EXPECT_GT(f.opening.confidence, 0);
            EXPECT_LE(f.opening.confidence, 1);
        }
    }
}

TEST(OpeningPoint, AClearDipIsSureAFaintOneLessAndOneWithinTheCountsStepsIsNone)
{
    Shape faint, lost;
    faint.holdBackA = 0.41;
    lost.holdBackA = 0.3; // a few counts over the whole travel: the display's steps hide it
    const CurveFeatures clear = curveFeatures(trace(cleanDip()));
    const CurveFeatures weak = curveFeatures(trace(faint));
    EXPECT_DOUBLE_EQ(clear.opening.confidence, 1);
    ASSERT_TRUE(weak.opening.found);
    EXPECT_LT(weak.opening.confidence, 0.8);
    EXPECT_NEAR(weak.pulseStartMs + weak.opening.atMs, faint.openingMs(), 2 * kPeriodMs);
    EXPECT_FALSE(curveFeatures(trace(lost)).opening.found);
}

TEST(CurveFigures, PeakHoldAndEndAreWhereTheCurrentPutsThem)
{
    const Shape s = noisy(cleanDip(), kDemoNoiseCounts);
    const CurveFeatures f = curveFeatures(trace(s));
    ASSERT_EQ(f.status, CurveStatus::Pulse);
    EXPECT_NEAR(f.pulseStartMs, s.onMs, 2 * kPeriodMs);
    EXPECT_NEAR(f.peakA, s.peakA, 0.08); // the highest sample, which may come just before the chop
    EXPECT_FALSE(f.clipped);
    ASSERT_TRUE(f.hasHold);
    EXPECT_NEAR(f.holdA, s.holdA, 0.02);
    EXPECT_NEAR(f.pulseStartMs + f.holdToMs, s.onMs + s.driveMs, 4 * kPeriodMs);
    ASSERT_TRUE(f.ends);
    EXPECT_NEAR(f.pulseStartMs + f.endMs, endMs(s, 0.05), 2 * kPeriodMs);
}

TEST(CurveFigures, AClippedTopIsReportedAtTheEndOfTheRange)
{
    const CurveFeatures f = curveFeatures(trace(clipped()), TraceForm{.topCounts = topCounts(3.6)});
    EXPECT_TRUE(f.clipped);
    EXPECT_NEAR(f.peakA, 3.6, 0.01);
}

TEST(CurveFigures, WhatIsNoPulse)
{
    Curve flat = trace(noisy(noDip(), kDemoNoiseCounts));
    for (double &a : flat.currentA)
        a = std::fmod(a, 0.02); // the noise alone
    Curve backwards = trace(cleanDip());
    std::swap(backwards.timeMs[100], backwards.timeMs[101]);
    Curve notANumber = trace(cleanDip());
    notANumber.currentA[50] = NAN;
    Curve fewPoints = trace(cleanDip());
    fewPoints.timeMs.resize(5);
    fewPoints.currentA.resize(5);

    struct Case {
        const char *name;
        Curve curve;
        CurveStatus status;
    };
    const Case cases[] = {
        {"a channel missing", Curve{}, CurveStatus::Empty},
        {"only noise", flat, CurveStatus::NoPulse},
        {"too few points", fewPoints, CurveStatus::NoPulse},
        {"time going back", backwards, CurveStatus::BadTime},
        {"a value that is not a number", notANumber, CurveStatus::BadTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CurveFeatures f = curveFeatures(c.curve);
        EXPECT_EQ(f.status, c.status);
        EXPECT_FALSE(f.opening.found);
    }
}

} // namespace
} // namespace brx::diagnosis::test
