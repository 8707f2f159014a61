// A set of channels judged against an etalon, against the middle of the set,
// and with too few channels for either; the shape difference's alignment by
// the pulse start.

#include "SyntheticCurves.h"
#include "diagnosis/ChannelTable.h"

#include <gtest/gtest.h>

#include <string>

namespace brx::diagnosis::test {
namespace {

// Six injectors of one car as a bench would show them: alike within what
// makes no difference, except injector 3, which opens late, and injector 5,
// whose peak is higher; channel 6 has no injector.
struct Set {
    Shape shapes[kChannels];
    Curve curves[kChannels];
    Curve etalon;

    Set()
    {
        for (int c = 0; c < kChannels; ++c) {
            Shape &s = shapes[c];
            s.noiseCounts = kDemoNoiseCounts;
            s.seed = unsigned(c + 1);
            s.onMs = 0.10 + 0.004 * c; // the drive comes a little later on each channel
            s.riseMs = 0.30 * (1 + 0.01 * (c - 2));
        }
        shapes[2].stopMs = 0.40; // its armature takes longer to reach the stop
        shapes[2].moveMs = 0.10;
        shapes[2].holdBackA = 1.9;
        shapes[4].peakA = 4.6;
        for (int c = 0; c < kChannels - 1; ++c)
            curves[c] = trace(shapes[c]);
        Shape reference;
        reference.seed = 99;
        reference.noiseCounts = kDemoNoiseCounts;
        etalon = trace(reference);
    }

    std::array<CurveView, kChannels> views() const
    {
        std::array<CurveView, kChannels> v;
        for (int c = 0; c < kChannels; ++c)
            v[size_t(c)] = curves[c];
        return v;
    }
};

struct Expected {
    Verdict verdict;
    unsigned faults; // at least these
    unsigned not_;   // and none of these
};

void expectTable(const ChannelTable &t, const Expected (&expected)[kChannels])
{
    for (int c = 0; c < kChannels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        const ChannelReport &r = t.channels[size_t(c)];
        EXPECT_EQ(r.channel, c + 1);
        EXPECT_EQ(r.verdict, expected[c].verdict);
        EXPECT_EQ(r.faults & expected[c].faults, expected[c].faults) << r.faults;
        EXPECT_EQ(r.faults & expected[c].not_, 0u) << r.faults;
    }
}

TEST(ChannelTable, AgainstTheEtalonTheLateAndTheStrongInjectorAreOut)
{
    const Set set;
    const CurveView etalon(set.etalon);
    const ChannelTable t = diagnoseChannels(set.views(), &etalon, Tolerances{});
    ASSERT_EQ(t.reference, Reference::Etalon);
    constexpr unsigned opening = OpeningShift | NoOpening | OpeningUnclear;
    const Expected expected[kChannels] = {
        {Verdict::Within, 0, ~0u},
        {Verdict::Within, 0, ~0u},
        {Verdict::Out, OpeningShift | ShapeDiff, PeakDiff | NoOpening},
        {Verdict::Within, 0, ~0u},
        {Verdict::Out, PeakDiff, opening},
        {Verdict::NotMeasured, 0, ~0u},
    };
    expectTable(t, expected);
    EXPECT_FALSE(t.allWithin());
    EXPECT_TRUE(t.anyMeasured());

    const Comparison &late = t.channels[2].comparison;
    ASSERT_TRUE(late.hasOpening);
    EXPECT_NEAR(late.openingShiftMs, 0.18, 2 * kPeriodMs);
    const Comparison &strong = t.channels[4].comparison;
    ASSERT_TRUE(strong.hasPeak);
    EXPECT_NEAR(strong.peakDiffPct, 15, 2);
    // Alike injectors: each figure near the etalon's, whatever delay the drive had.
    const Comparison &alike = t.channels[3].comparison;
    EXPECT_NEAR(alike.openingShiftMs, 0, 3 * kPeriodMs);
    EXPECT_NEAR(alike.peakDiffPct, 0, 2);
    EXPECT_LT(alike.shapeRmsPct, 3);
}

TEST(ChannelTable, WithoutAnEtalonTheMiddleOfTheSetIsTheReference)
{
    const Set set;
    const ChannelTable t = diagnoseChannels(set.views(), nullptr, Tolerances{});
    ASSERT_EQ(t.reference, Reference::Set);
    const Expected expected[kChannels] = {
        {Verdict::Within, 0, ~0u},
        {Verdict::Within, 0, ~0u},
        {Verdict::Out, OpeningShift, PeakDiff | ShapeDiff},
        {Verdict::Within, 0, ~0u},
        {Verdict::Out, PeakDiff, OpeningShift | ShapeDiff},
        {Verdict::NotMeasured, 0, ~0u},
    };
    expectTable(t, expected);
    EXPECT_FALSE(t.channels[0].comparison.hasShape) << "a shape is only compared with an etalon";
}

TEST(ChannelTable, TwoChannelsWithoutAnEtalonAreJudgedOnlyByTheirOpeningPoint)
{
    const Set set;
    std::array<CurveView, kChannels> two{};
    two[0] = set.curves[0];
    two[2] = set.curves[2]; // the late one: nothing to tell it from
    const ChannelTable t = diagnoseChannels(two, nullptr, Tolerances{});
    EXPECT_EQ(t.reference, Reference::None);
    EXPECT_EQ(t.channels[0].verdict, Verdict::Within);
    EXPECT_EQ(t.channels[2].verdict, Verdict::Within);
    EXPECT_TRUE(t.allWithin());
}

TEST(ChannelTable, WhatPutsAChannelOutWhateverTheReference)
{
    Shape still; // an armature that never moves
    still.holdBackA = 0;
    Curve flat = trace(still);
    for (double &a : flat.currentA)
        a = 0;
    Curve backwards = trace(Shape{});
    std::swap(backwards.timeMs[10], backwards.timeMs[11]);
    const Curve stuck = trace(still);

    struct Case {
        const char *name;
        Curve curve;
        Tolerances tolerances;
        Verdict verdict;
        unsigned faults;
    };
    Tolerances noOpeningNeeded;
    noOpeningNeeded.minOpeningConfidence = 0;
    const Case cases[] = {
        {"no current", flat, {}, Verdict::Out, NoPulse},
        {"time going back", backwards, {}, Verdict::Out, BadCurve},
        {"no opening point", stuck, {}, Verdict::Out, NoOpening},
        {"no opening point, none asked for", stuck, noOpeningNeeded, Verdict::Within, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<CurveView, kChannels> one{};
        one[0] = c.curve;
        const ChannelTable t = diagnoseChannels(one, nullptr, c.tolerances);
        EXPECT_EQ(t.channels[0].verdict, c.verdict);
        EXPECT_EQ(t.channels[0].faults, c.faults);
        EXPECT_EQ(t.allWithin(), c.verdict == Verdict::Within);
    }
}

TEST(ChannelTable, AnEtalonWithoutAPulseLeavesTheSetAsTheReference)
{
    const Set set;
    Curve flat = set.etalon;
    for (double &a : flat.currentA)
        a = 0;
    const CurveView etalon(flat);
    const ChannelTable t = diagnoseChannels(set.views(), &etalon, Tolerances{});
    EXPECT_EQ(t.etalon.status, CurveStatus::NoPulse);
    EXPECT_EQ(t.reference, Reference::Set);
}

TEST(ShapeDifference, SameCurveLaterIsTheSameShapeAndAScaledOneIsNot)
{
    Shape early, late, weaker;
    late.onMs = 0.30;
    weaker.supplyA = 6.5 * 0.9;
    weaker.peakA = 4.0 * 0.9;
    weaker.holdA = 1.0 * 0.9;
    weaker.holdBackA = 1.2 * 0.9;
    const Curve a = trace(early), b = trace(late), c = trace(weaker);
    const CurveFeatures fa = curveFeatures(a), fb = curveFeatures(b), fc = curveFeatures(c);
    double same = -1, scaled = -1;
    ASSERT_TRUE(shapeDifference(b, fb, a, fa, same));
    ASSERT_TRUE(shapeDifference(c, fc, a, fa, scaled));
    EXPECT_LT(same, 1.5); // a sample's worth of misalignment on the steep edges
    // The hold phase dominates the pulse: 0.1 A of 4 A.
    EXPECT_NEAR(scaled, 2.5, 1);
    Curve stub = a;
    stub.timeMs.resize(60);
    stub.currentA.resize(60);
    const CurveFeatures fs = curveFeatures(stub);
    EXPECT_FALSE(shapeDifference(a, fa, stub, fs, same)) << "an etalon covering a fraction of the pulse";
}

} // namespace
} // namespace brx::diagnosis::test
