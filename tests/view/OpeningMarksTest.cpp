// The opening marks the Terminal page can lay over the scope.

#include "view/OpeningMarks.h"

#include "tests/diagnosis/SyntheticCurves.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brx;
using namespace brx::view;

namespace {

namespace synth = brx::diagnosis::test;

// Builds a synthetic curve from the shape and copies its times into the channel's x and its
// currents into its y, replacing whatever trace the channel held.
void setTrace(ScopeModel &scope, int channel, const synth::Shape &shape)
{
    const diagnosis::Curve c = synth::trace(shape);
    scope.rewriteTrace(channel, [&](Curve &t) {
        t.x = c.timeMs;
        t.y = c.currentA;
        return true;
    });
}

} // namespace

TEST(OpeningMarks, EachTraceWithAnOpeningIsMarkedOnItselfAndOthersAreNot)
{
    ScopeModel scope;
    synth::Shape early, late;
    // The late shape stops at 0.30 ms and carries demo noise, so one of the marked traces is
    // noisy; the early shape keeps the Shape defaults.
    late.stopMs = 0.30;
    late.noiseCounts = synth::kDemoNoiseCounts;
    setTrace(scope, 1, early);
    setTrace(scope, 4, late);
    // A zero-current curve has no opening, so channel 2 must yield no mark; that is why two marks
    // are expected from three traces.
    scope.rewriteTrace(2, [](Curve &t) { // flat: no pulse
        t = Curve{{0.0, 0.1, 0.2, 0.3}, {0.0, 0.0, 0.0, 0.0}};
        return true;
    });

    const std::vector<OpeningMark> marks = openingMarks(scope);
    ASSERT_EQ(marks.size(), 2u);
    // The marks sit where the drawn trace shows the stop: the display's
    // smoothing delays a bend by nine samples.
    const double shown = 9 * synth::kPeriodMs;
    const struct {
        int channel;
        double openingMs;
    } expected[] = {{1, early.openingMs() + shown}, {4, late.openingMs() + shown}};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].channel, expected[i].channel);
        EXPECT_NEAR(marks[i].t, expected[i].openingMs, 3 * synth::kPeriodMs);
        // On the trace: between the currents of the samples around it.
        const Curve &trace = scope.trace(marks[i].channel);
        // upper_bound gives the first sample strictly later than the mark, so samples after-1 and
        // after bracket it; the two ASSERTs keep both indices inside the trace.
        const auto after = std::size_t(std::upper_bound(trace.x.begin(), trace.x.end(), marks[i].t) - trace.x.begin());
        ASSERT_GT(after, 0u);
        ASSERT_LT(after, trace.x.size());
        EXPECT_GE(marks[i].current, std::min(trace.y[after - 1], trace.y[after]));
        EXPECT_LE(marks[i].current, std::max(trace.y[after - 1], trace.y[after]));
    }
    EXPECT_TRUE(openingMarks(ScopeModel{}).empty()) << "no traces, no marks";
}

TEST(OpeningMarks, TheCacheReadsTheTracesAgainOnlyWhenOneChanged)
{
    ScopeModel scope;
    OpeningMarksCache cache;
    // update returns whether the marks changed, so an empty scope with an empty cache reports
    // false.
    EXPECT_FALSE(cache.update(scope)) << "no traces: no marks, as before";
    synth::Shape shape;
    setTrace(scope, 0, shape);
    ASSERT_TRUE(cache.update(scope));
    ASSERT_EQ(cache.marks().size(), 1u);
    const double first = cache.marks()[0].t;

    EXPECT_FALSE(cache.update(scope)) << "unchanged traces";
    // A later stop must move the single mark more than 0.05 ms later, and only the changed trace
    // makes update read it again.
    shape.stopMs = 0.32;
    setTrace(scope, 0, shape);
    ASSERT_TRUE(cache.update(scope));
    ASSERT_EQ(cache.marks().size(), 1u);
    EXPECT_GT(cache.marks()[0].t, first + 0.05);

    // Clearing every trace counts as a change: update reports true and leaves no marks.
    scope.clearTraces();
    EXPECT_TRUE(cache.update(scope));
    EXPECT_TRUE(cache.marks().empty());
}
