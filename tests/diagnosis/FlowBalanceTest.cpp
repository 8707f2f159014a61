// The flow balance of a visit: each injector's deviation from the mean of
// the measured ones, the spread, what cleaning changed, and the verdicts.

#include "diagnosis/FlowBalance.h"

#include <gtest/gtest.h>

#include <string>

namespace brx::diagnosis {
namespace {

// Short names for the verdicts keep each row of the case table on one line.
constexpr Verdict W = Verdict::Within, O = Verdict::Out, N = Verdict::NotMeasured;

// Each case runs twice: once as the flows before cleaning with nothing after, once as the flows
// after cleaning with nothing before, so both stages must give the same figures for the same
// flows.
TEST(FlowBalance, VerdictsAndFiguresOfEachStage)
{
    struct Case {
        const char *name;
        Flows flows;
        std::array<Verdict, kChannels> verdicts;
        int measured;
        double meanMl, spreadPct;
        double deviationOfFirstPct;
    };
    // Worked row "one out": the mean is (5×100 + 112) / 6 = 102 ml; the spread is (112 − 100) /
    // 102 × 100 ≈ 11.76 %; the first injector deviates (100 − 102) / 102 × 100 ≈ −1.96 %; and the
    // sixth deviates +9.8 %, beyond 5 %, so it is Out. Zero and negative flows are not measured,
    // and a deviation of exactly the tolerance is still Within.
    const Case cases[] = {
        {"all equal", {100, 100, 100, 100, 100, 100}, {W, W, W, W, W, W}, 6, 100, 0, 0},
        {"one out", {100, 100, 100, 100, 100, 112}, {W, W, W, W, W, O}, 6, 102, 12 / 1.02, -100 * 2 / 102.0},
        {"two missing", {100, 0, 104, 96, 0, 100}, {W, N, W, W, N, W}, 4, 100, 8, 0},
        {"nothing measured: no mean to divide by", {0, 0, 0, 0, 0, 0}, {N, N, N, N, N, N}, 0, 0, 0, 0},
        {"a negative slip is left out, not averaged to zero", {100, -100, 0, 0, 0, 0}, {W, N, N, N, N, N}, 1, 100, 0,
         0},
        {"right at the tolerance is within", {95, 105, 0, 0, 0, 0}, {W, W, N, N, N, N}, 2, 100, 10, -5},
        {"just beyond it is out", {94, 106, 0, 0, 0, 0}, {O, O, N, N, N, N}, 2, 100, 12, -6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same flows before cleaning and, for the other stage, after it.
        for (int stage = 0; stage < 2; ++stage) {
            // The idle stage gets all-zero flows, which count as not measured, so none of its
            // channels has a figure.
            const Flows none{};
            // The last argument is the tolerance in percent, as the ±5 and ±6 rows show.
            const FlowBalance b = stage == 0 ? balanceFlows(c.flows, none, 5) : balanceFlows(none, c.flows, 5);
            const FlowStage &s = stage == 0 ? b.before : b.after;
            EXPECT_EQ(s.measured, c.measured);
            EXPECT_NEAR(s.meanMl, c.meanMl, 1e-9);
            EXPECT_NEAR(s.spreadPct, c.spreadPct, 1e-9);
            bool within = true;
            for (int ch = 0; ch < kChannels; ++ch) {
                SCOPED_TRACE("channel " + std::to_string(ch + 1));
                const FlowFigure &f = stage == 0 ? b.channels[size_t(ch)].before : b.channels[size_t(ch)].after;
                EXPECT_EQ(f.verdict, c.verdicts[size_t(ch)]);
                EXPECT_EQ(f.measured, c.verdicts[size_t(ch)] != N);
                // With the other stage unmeasured, the verdict a channel leaves with is this
                // stage's verdict.
                EXPECT_EQ(b.channels[size_t(ch)].verdict(), c.verdicts[size_t(ch)]);
                // A channel measured in only one stage shows no change.
                EXPECT_FALSE(b.channels[size_t(ch)].changed);
                within = within && c.verdicts[size_t(ch)] != O;
            }
            // With nothing measured there is no mean, so the first channel's deviation has no
            // expected value.
            if (c.measured > 0) {
                EXPECT_NEAR((stage == 0 ? b.channels[0].before : b.channels[0].after).deviationPct,
                            c.deviationOfFirstPct, 1e-9);
            }
            EXPECT_EQ(s.allWithin, within);
            // The balance's overall verdict matches this stage's, because the idle stage has no
            // channel out.
            EXPECT_EQ(b.allWithin(), within);
            EXPECT_EQ(b.anyMeasured(), c.measured > 0);
        }
    }
}

// Before cleaning, five injectors are measured with a mean of 96 ml, so injector 2 at 80 ml
// deviates −16.7 % (Out). After cleaning the mean is 100 ml and its 100 ml is Within.
TEST(FlowBalance, CleaningChangeAndTheVerdictAnInjectorLeavesWith)
{
    // Injector 2 was out before cleaning and is within after it; injector 4
    // was only measured before; injector 6 only after.
    const Flows before{100, 80, 100, 100, 100, 0};
    const Flows after{104, 100, 100, 0, 100, 96};
    const FlowBalance b = balanceFlows(before, after, 5);

    EXPECT_EQ(b.channels[1].before.verdict, Verdict::Out);
    EXPECT_EQ(b.channels[1].after.verdict, Verdict::Within);
    EXPECT_EQ(b.channels[1].verdict(), Verdict::Within);
    ASSERT_TRUE(b.channels[1].changed);
    // The change is after minus before: 100 − 80 = 20 ml, and 20 / 80 = 25 % of the flow before
    // cleaning.
    EXPECT_EQ(b.channels[1].changeMl, 20);
    EXPECT_DOUBLE_EQ(b.channels[1].changePct, 25);
    // Injector 1 changes by 104 − 100 = 4 ml without changing its verdict.
    EXPECT_EQ(b.channels[0].changeMl, 4);

    EXPECT_FALSE(b.channels[3].changed);
    // Injector 4 has no figure after cleaning, so it keeps the verdict it had before.
    EXPECT_EQ(b.channels[3].verdict(), b.channels[3].before.verdict);
    EXPECT_FALSE(b.channels[5].changed);
    EXPECT_EQ(b.channels[5].verdict(), Verdict::Within);

    EXPECT_FALSE(b.before.allWithin);
    EXPECT_TRUE(b.after.allWithin);
    EXPECT_TRUE(b.allWithin()) << "judged by what leaves the workshop";
}

} // namespace
} // namespace brx::diagnosis
