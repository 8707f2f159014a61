/*
 * Checks the scope's mouse and clearing helpers. The first helper turns a button, a mode number,
 * the clicked time and the count of marks already made into a point action, and its ScopeModel
 * overload applies that action to the model's points and reports whether anything changed.
 * markText and etalonAxisMax give a mark's text and the etalon time-axis end. clearSamples zeroes
 * the device sample buffers, and clearScope also empties the scope model's traces and points while
 * keeping the etalon.
 */
#include "view/ScopeInteraction.h"

#include <gtest/gtest.h>

#include <memory>

using namespace brx;
using namespace brx::view;

TEST(ScopeMouseUp, LeftMarksOnlyInTestModeRightOfZeroRightTakesBackInAnyMode)
{
    struct Case {
        MouseButton button;
        int mode;
        double t;
        int marked;
        PointAction action;
    };
    // Each row gives the inputs and the expected action. A left button adds only in mode 0 at a
    // time above zero; modes 1 and 32 add nothing. A right button takes back the last mark in any
    // mode and at any time, but only when at least one mark exists. Any other button does nothing.
    const Case cases[] = {
        {MouseButton::Left, 0, 1.25, 0, PointAction::Add},
        {MouseButton::Left, 0, 0.0, 0, PointAction::None},   // on time 0
        {MouseButton::Left, 0, -0.3, 0, PointAction::None},  // on the axis labels
        {MouseButton::Left, 1, 1.25, 2, PointAction::None},  // Flow
        {MouseButton::Left, 32, 1.25, 0, PointAction::None},
        {MouseButton::Right, 1, 1.25, 2, PointAction::RemoveLast},
        {MouseButton::Right, 0, -5.0, 1, PointAction::RemoveLast},
        {MouseButton::Right, 0, 1.0, 0, PointAction::None},  // nothing to take back
        {MouseButton::Other, 0, 1.0, 3, PointAction::None},
    };
    // Numbers each case so a failure names its row.
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(scopeMouseUp(c.button, c.mode, c.t, c.marked), c.action);
    }
}

TEST(ScopeMarks, TimeToTwoDecimalsOfTheSingleValueAndTheEtalonAxisOneMsPastTheScope)
{
    // Marks show two decimals: 0.0071420004 rounds up to "0.01".
    EXPECT_EQ(markText(1.25), "1.25");
    EXPECT_EQ(markText(0.0071420004), "0.01");
    EXPECT_EQ(markText(17.855), "17.85"); // the single value is 17.8549995...
    // Both expectations match the argument read as tenths of a millisecond plus 1 ms: 25 gives 2.5
    // + 1 = 3.5, and 0 gives 1.0.
    EXPECT_DOUBLE_EQ(etalonAxisMax(25), 3.5);
    EXPECT_DOUBLE_EQ(etalonAxisMax(0), 1.0);
}

TEST(ClearSamples, EverySampleOfEveryChannelGoesToZeroAndNothingElse)
{
    auto s = std::make_unique<DeviceState>();
    // A nonzero fill makes any sample left uncleared show up below.
    for (auto &buffer : s->samples)
        buffer.fill(-7);
    s->traceLength = 900;
    clearSamples(*s);
    for (const auto &buffer : s->samples)
        for (auto v : buffer)
            ASSERT_EQ(v, 0);
    // The trace length is not a sample, so clearSamples leaves it alone.
    EXPECT_EQ(s->traceLength, 900);
}

TEST(ScopeMouseUp, TheMarksOfTheScopeModelFollowTheButtons)
{
    ScopeModel scope;
    // Each added mark stores the clicked time as x and the value as y; the call returns true when
    // a point was added.
    EXPECT_TRUE(scopeMouseUp(scope, MouseButton::Left, 0, 1.25, 3.4));
    EXPECT_TRUE(scopeMouseUp(scope, MouseButton::Left, 0, 0.5, 1.0));
    EXPECT_FALSE(scopeMouseUp(scope, MouseButton::Left, 1, 2.0, 1.0)); // Flow: no mark
    // Points keep click order, times in x and values in y.
    EXPECT_EQ(scope.points(), (Curve{{1.25, 0.5}, {3.4, 1.0}}));
    // The right button removes the most recent point even in mode 1 and at a negative time.
    EXPECT_TRUE(scopeMouseUp(scope, MouseButton::Right, 1, -5.0, 0.0));
    EXPECT_EQ(scope.points(), (Curve{{1.25}, {3.4}}));
    EXPECT_TRUE(scopeMouseUp(scope, MouseButton::Right, 0, 1.0, 0.0));
    // With no points left, the right button changes nothing and returns false.
    EXPECT_FALSE(scopeMouseUp(scope, MouseButton::Right, 0, 1.0, 0.0)); // nothing left
    EXPECT_TRUE(scope.points().empty());
}

TEST(ClearScope, SamplesTracesAndMarksGoTheEtalonStays)
{
    auto s = std::make_unique<DeviceState>();
    s->samples[3].fill(55);
    ScopeModel scope;
    scope.rewriteTrace(3, [](Curve &t) {
        t = Curve{{0.0, 1.0}, {2.0, 2.0}};
        return true;
    });
    // The etalon and its label are set before the clear so the test can show that both survive it.
    scope.setEtalon(Curve{{0.0}, {1.0}}, "Эталон: A");
    scope.addPoint(1.0, 2.0);
    clearScope(*s, scope);
    for (const auto &buffer : s->samples)
        for (auto v : buffer)
            ASSERT_EQ(v, 0);
    EXPECT_TRUE(scope.trace(3).empty());
    EXPECT_TRUE(scope.points().empty());
    EXPECT_EQ(scope.etalon(), (Curve{{0.0}, {1.0}}));
    EXPECT_EQ(scope.etalonLabel(), "Эталон: A");
}
