// What the scope shows, and how a view learns which part of it changed.

#include "scope/ScopeModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace brx {
namespace {

using Revisions = ScopeModel::Revisions;

// Which parts a change counted: the revisions after minus those before.
struct Counted {
    // One difference per channel, indexed by channel number, so a change to one trace can be told
    // apart from a change to another.
    std::array<int, kScopeChannels> traces{};
    int etalon = 0, points = 0;
    bool operator==(const Counted &) const = default;
};

Counted counted(const Revisions &before, const Revisions &after)
{
    Counted c;
    // Revisions count upward, so after minus before is how many times each part was counted during
    // the change; a part left alone gives 0.
    for (int i = 0; i < kScopeChannels; ++i)
        c.traces[std::size_t(i)] = int(after.traces[std::size_t(i)] - before.traces[std::size_t(i)]);
    c.etalon = int(after.etalon - before.etalon);
    c.points = int(after.points - before.points);
    return c;
}

// The expected count for a change that touches just this channel's trace once and nothing else.
Counted trace(int channel)
{
    Counted c;
    c.traces[std::size_t(channel)] = 1;
    return c;
}

// A model holding something in every part: traces of channels 1 and 4, an
// etalon and two marks.
ScopeModel filled()
{
    ScopeModel m;
    // Only channels 1 and 4 get a trace, so the cases below can clear both a filled channel (4)
    // and an empty one (0).
    for (int c : {1, 4})
        m.rewriteTrace(c, [](Curve &t) {
            t = Curve{{0.0, 0.5}, {1.0, 2.0}};
            return true;
        });
    m.setEtalon(Curve{{0.0}, {3.0}}, "Эталон: A");
    m.addPoint(1.0, 2.0);
    m.addPoint(0.5, 1.0);
    return m;
}

TEST(ScopeModel, EachChangeCountsOnlyItsOwnPartAndAChangeToNothingCountsNothing)
{
    Counted allTraces;
    // With traces in channels 1 and 4 only, clearing them all counts those two and leaves the
    // empty channels at 0.
    allTraces.traces = {0, 1, 0, 0, 1, 0}; // only the channels that had a trace
    Counted points;
    points.points = 1;
    Counted etalon;
    etalon.etalon = 1;
    const struct {
        const char *what;
        std::function<void(ScopeModel &)> change;
        Counted expected;
    } cases[] = {
        {"a trace rewritten",
         [](ScopeModel &m) {
             // Channel 2 is empty in the filled model, so a writer returning true counts even
             // where there was nothing before.
             m.rewriteTrace(2, [](Curve &t) {
                 t = Curve{{1.0}, {1.0}};
                 return true;
             });
         },
         trace(2)},
        {"a writer that changed nothing", [](ScopeModel &m) { m.rewriteTrace(1, [](Curve &) { return false; }); }, {}},
        {"a trace cleared", [](ScopeModel &m) { m.clearTrace(4); }, trace(4)},
        {"an empty trace cleared", [](ScopeModel &m) { m.clearTrace(0); }, {}},
        {"all traces cleared", [](ScopeModel &m) { m.clearTraces(); }, allTraces},
        {"another etalon", [](ScopeModel &m) { m.setEtalon(Curve{{0.0}, {4.0}}, "Эталон: A"); }, etalon},
        {"another name", [](ScopeModel &m) { m.setEtalon(Curve{{0.0}, {3.0}}, "Эталон: B"); }, etalon},
        {"the same etalon again", [](ScopeModel &m) { m.setEtalon(Curve{{0.0}, {3.0}}, "Эталон: A"); }, {}},
        {"a mark made", [](ScopeModel &m) { m.addPoint(2.0, 1.0); }, points},
        {"a mark taken back", [](ScopeModel &m) { m.removeLastPoint(); }, points},
        {"the marks cleared", [](ScopeModel &m) { m.clearPoints(); }, points},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own freshly filled model, so one case's change cannot shift
        // the revisions another case reads.
        ScopeModel m = filled();
        const Revisions before = m.revisions();
        c.change(m);
        EXPECT_EQ(counted(before, m.revisions()), c.expected);
    }

    // Nothing to take back or clear: nothing counts.
    ScopeModel empty;
    // A model with no marks and no traces: taking back or clearing must leave every revision at
    // its zero start.
    empty.removeLastPoint();
    empty.clearPoints();
    empty.clearTraces();
    EXPECT_EQ(empty.revisions(), Revisions{});
}

TEST(ScopeModel, TakingBackRemovesTheLastMarkMadeNotTheLatestInTime)
{
    ScopeModel m;
    // Marks made at times 2, 1, 3: taking back removes (3, 30), the last added, and the rest keep
    // the order they were added in.
    for (double t : {2.0, 1.0, 3.0})
        m.addPoint(t, t * 10);
    m.removeLastPoint();
    EXPECT_EQ(m.points(), (Curve{{2.0, 1.0}, {20.0, 10.0}}));
    m.removeLastPoint();
    // Two calls empty the marks; the third runs on no marks at all and must not throw.
    m.removeLastPoint();
    m.removeLastPoint();
    EXPECT_TRUE(m.points().empty());
}

TEST(ScopeModel, ARewrittenTraceKeepsItsStorage)
{
    ScopeModel m;
    const auto fill = [](std::size_t n, double value) {
        return [n, value](Curve &t) {
            t.x.resize(n);
            t.y.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                t.x[i] = t.y[i] = value;
            return true;
        };
    };
    // 2500 points, then 1000, then cleared, then 2500 again: the same data pointers show that
    // shrinking and clearing kept the first allocation.
    m.rewriteTrace(3, fill(2500, 1.0));
    const double *x = m.trace(3).x.data();
    const double *y = m.trace(3).y.data();
    m.rewriteTrace(3, fill(1000, 2.0));
    m.clearTrace(3);
    m.rewriteTrace(3, fill(2500, 3.0));
    EXPECT_EQ(m.trace(3).x.data(), x);
    EXPECT_EQ(m.trace(3).y.data(), y);
    EXPECT_EQ(m.trace(3).y.back(), 3.0);
}

TEST(ScopeModel, TheCurveSetIsWhatTheScopeShowsAndStaysWhenTheScopeChanges)
{
    ScopeModel m = filled();
    // The set is taken by value; clearing the model afterwards must leave its traces and points as
    // they were.
    const CurveSet set = m.curveSet();
    EXPECT_EQ(set.traces[1], (Curve{{0.0, 0.5}, {1.0, 2.0}}));
    EXPECT_TRUE(set.traces[0].empty());
    EXPECT_EQ(set.etalon, (Curve{{0.0}, {3.0}}));
    // x holds 1.0, 0.5 and y holds 2.0, 1.0, the two marks in the order filled() added them.
    EXPECT_EQ(set.points, (Curve{{1.0, 0.5}, {2.0, 1.0}}));
    m.clearTraces();
    m.clearPoints();
    EXPECT_EQ(set.traces[4].size(), 2);
    EXPECT_EQ(set.points.size(), 2);
}

TEST(ScopeModel, AChannelOutsideTheSixIsRefused)
{
    ScopeModel m;
    // -1 and kScopeChannels are the nearest channels just below and just above the valid range.
    for (int channel : {-1, kScopeChannels}) {
        EXPECT_THROW(m.trace(channel), std::out_of_range) << channel;
        EXPECT_THROW(m.clearTrace(channel), std::out_of_range) << channel;
    }
}

} // namespace
} // namespace brx
