#include "ViewTestSupport.h"

#include "view/Traces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace brx;
using namespace brx::view;
using brx::test::ViewState;
using ::testing::Each;
using ::testing::ElementsAreArray;

namespace {

const double kPeriod = double(0.0071420004f);

// A value that is exactly a single-precision number.
bool isSingle(double v)
{
    return double(float(v)) == v;
}

// ---- SmoothSamples -------------------------------------------------------------

TEST(SmoothSamples, LowPassFromZeroLeavesTheLastSample)
{
    struct Case {
        std::vector<std::int16_t> in;
        int percent;
        std::vector<std::int16_t> out;
    };
    const Case cases[] = {
        {{800, 800, 800}, 90, {80, 152, 800}},
        // Truncation toward zero, while the running value keeps its fraction:
        // 0.7 stores 0, then 0.7 + 0.63 stores 1.
        {{7, 7, 7}, 90, {0, 1, 7}},
        {{-7, -7, -7}, 90, {0, -1, -7}},
        {{-800, -800, -800}, 90, {-80, -152, -800}},
        {{1000, 0, 0, 0}, 90, {100, 90, 81, 0}},
        {{32767, 32767, -32768, -32768}, 90, {3276, 6225, 2326, -32768}},
        {{500, -20, 7}, 0, {500, -20, 7}},  // no memory: unchanged
        {{500, -20, 7}, 100, {0, 0, 7}},    // all memory: stays at the start value 0
        {{123}, 90, {123}},                 // one sample: nothing to smooth
        {{}, 90, {}},
        // Outside 0..100 the filter amplifies; it saturates instead of wrapping.
        {{30000, 30000, 1}, -100, {32767, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("percent " + std::to_string(c.percent) + ", " + std::to_string(c.in.size()) + " samples");
        std::vector<std::int16_t> buf = c.in;
        buf.push_back(4321); // past the count: never touched
        smoothSamples(buf.data(), int(c.in.size()), c.percent);
        std::vector<std::int16_t> expected = c.out;
        expected.push_back(4321);
        EXPECT_THAT(buf, ElementsAreArray(expected));
    }
}

TEST(SmoothSamples, EachStepIsFormedExactlyAndOnlyTheRunningValueIsSingle)
{
    // Forming (1 - a) * x and a * v in single precision as well would store
    // 887 at position 21 of a flat 985 and 1315 at position 19 of a flat 1497.
    const struct {
        std::int16_t level;
        int at;
        std::int16_t expected;
    } cases[] = {{985, 21, 888}, {1497, 19, 1314}};
    for (const auto &c : cases) {
        std::vector<std::int16_t> buf(23, c.level);
        smoothSamples(buf.data(), int(buf.size()), 90);
        EXPECT_EQ(buf[std::size_t(c.at)], c.expected) << c.level;
    }
}

// ---- PlotChannel ---------------------------------------------------------------

// One channel plotted from a state of its own, smoothed in a buffer of the test's.
class PlotChannel : public ::testing::Test {
protected:
    ViewState v;
    SampleBuffer work{};
    Curve trace;
    std::vector<double> &x = trace.x, &y = trace.y;
};

TEST_F(PlotChannel, ThreeSamplesAtPoint1Ohm)
{
    v.s.resistor = 10;
    v.s.samples[4][0] = v.s.samples[4][1] = v.s.samples[4][2] = 800;
    EXPECT_TRUE(plotChannel(v.s, 4, 3, work, trace));

    EXPECT_THAT(x, ElementsAreArray({0.0, kPeriod, 2 * kPeriod}));
    EXPECT_NEAR(x[2], 0.0142840007, 1e-10);
    ASSERT_EQ(y.size(), 3u);
    EXPECT_FLOAT_EQ(float(y[0]), 0.8f);
    EXPECT_FLOAT_EQ(float(y[1]), 1.52f);
    EXPECT_FLOAT_EQ(float(y[2]), 8.0f);
    for (double p : y)
        EXPECT_TRUE(isSingle(p)) << p;

    // Smoothing ran in the work buffer; the sample buffer is as the frames left it.
    EXPECT_EQ(work[0], 80);
    EXPECT_EQ(work[1], 152);
    EXPECT_EQ(work[2], 800);
    EXPECT_EQ(v.s.samples[4][0], 800);
    EXPECT_EQ(v.s.samples[4][1], 800);

    // The same samples again give the same points: no change to tell.
    EXPECT_FALSE(plotChannel(v.s, 4, 3, work, trace));
}

TEST_F(PlotChannel, PeakComesFromTheSmoothedBufferIncludingItsLastSample)
{
    // Smoothed 100, 1000: the peak is the unsmoothed last sample.
    // A = float(1000/800*0.005/47 + 0.0005), B = float(0.47).
    v.s.resistor = 47;
    v.s.samples[0][0] = v.s.samples[0][1] = 1000;
    plotChannel(v.s, 0, 2, work, trace);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_FLOAT_EQ(float(y[0]), 0.13467632f);
    EXPECT_FLOAT_EQ(float(y[1]), 1.3467632f);
}

TEST_F(PlotChannel, GainIsRoundedToSinglePrecisionBeforeScaling)
{
    // Peak 22 at 0.1 ohm: a double gain would give 0.11302499473 for the last point.
    v.s.resistor = 10;
    v.s.samples[0][0] = v.s.samples[0][1] = v.s.samples[0][2] = 22;
    plotChannel(v.s, 0, 3, work, trace);
    ASSERT_EQ(y.size(), 3u);
    EXPECT_EQ(y[2], double(0x1.cef34ep-4f)); // 0.11302500218
}

TEST_F(PlotChannel, NegativeSamplesOnlyUseTheBaseGainAndPlotBelowZero)
{
    v.s.resistor = 10;
    v.s.samples[1][0] = v.s.samples[1][1] = v.s.samples[1][2] = -800;
    plotChannel(v.s, 1, 3, work, trace);
    ASSERT_EQ(y.size(), 3u);
    // Peak 0, so A = 0.0005 and B = 0.1.
    EXPECT_FLOAT_EQ(float(y[0]), -0.4f);
    EXPECT_FLOAT_EQ(float(y[1]), -0.76f);
    EXPECT_FLOAT_EQ(float(y[2]), -4.0f);
}

TEST_F(PlotChannel, ResistorZeroLeavesTheTraceUntouched)
{
    v.s.samples[0].fill(500);
    x = {1.0, 2.0};
    y = {3.0, 4.0};
    plotChannel(v.s, 0, 100, work, trace);
    EXPECT_THAT(x, ElementsAreArray({1.0, 2.0}));
    EXPECT_THAT(y, ElementsAreArray({3.0, 4.0}));
}

TEST_F(PlotChannel, CountIsKeptWithinTheBuffers)
{
    v.s.resistor = 10;
    v.s.samples[5].fill(100);
    for (int count : {2550, 2501, 100000}) {
        plotChannel(v.s, 5, count, work, trace);
        ASSERT_EQ(x.size(), 2500u) << count;
        EXPECT_EQ(y.size(), 2500u);
        EXPECT_DOUBLE_EQ(x.back(), 2499 * kPeriod);
    }
    plotChannel(v.s, 5, -3, work, trace);
    EXPECT_TRUE(x.empty());
    EXPECT_TRUE(y.empty());
}

// ---- The Test-mode plot -------------------------------------------------------------

// A scope model whose six traces hold what an earlier pass left.
ScopeModel leftOver(const std::vector<double> &values)
{
    ScopeModel scope;
    for (int c = 0; c < kChannels; ++c)
        scope.rewriteTrace(c, [&values](Curve &t) {
            t.x = t.y = values;
            return true;
        });
    return scope;
}

TEST(TestModePlot, PlotsPresentEnabledChannelsAndClearsTheOthers)
{
    // Present channels 0, 2, 4, 5 (ordinals 0..3); ordinals 0, 1 and 3 enabled:
    // channels 0, 2 and 5 are plotted, channel 4 is present but disabled.
    ViewState v;
    v.s.presentMask = 0b110101;
    v.s.enabledMask = 0b1011;
    v.s.resistor = 10;
    v.s.traceLength = 40;
    for (int c = 0; c < kChannels; ++c)
        v.s.samples[std::size_t(c)].fill(std::int16_t(100 * (c + 1)));
    ScopeModel scope = leftOver({9.0});
    SampleBuffer work{};

    plotTestTraces(v.s, scope, work);
    for (int c = 0; c < kChannels; ++c) {
        const std::size_t expected = (c == 0 || c == 2 || c == 5) ? 40 : 0;
        EXPECT_EQ(scope.trace(c).x.size(), expected) << "channel " << c;
        EXPECT_EQ(scope.trace(c).y.size(), expected) << "channel " << c;
    }
    // Channel 5's own buffer: 600 at the end gives A = 0.000875, 600 * A / 0.1.
    EXPECT_FLOAT_EQ(float(scope.trace(5).y.back()), 5.25f);

    // Ordinal 3 disabled: channel 5 loses its trace at the next pass.
    v.s.enabledMask = 0b0011;
    plotTestTraces(v.s, scope, work);
    EXPECT_TRUE(scope.trace(5).empty());
    EXPECT_EQ(scope.trace(2).x.size(), 40u);
}

TEST(TestModePlot, ResistorZeroOrTraceLengthZeroEmptiesEveryTrace)
{
    struct Case {
        int resistor, length;
    };
    for (const Case c : {Case{0, 2000}, Case{10, 0}}) {
        SCOPED_TRACE("R " + std::to_string(c.resistor) + ", length " + std::to_string(c.length));
        ViewState v;
        v.s.presentMask = v.s.enabledMask = 0b111111;
        v.s.resistor = c.resistor;
        v.s.traceLength = c.length;
        for (auto &buf : v.s.samples)
            buf.fill(900);
        ScopeModel scope = leftOver({1.0, 2.0});
        SampleBuffer work{};
        plotTestTraces(v.s, scope, work);
        for (int ch = 0; ch < kChannels; ++ch) {
            EXPECT_TRUE(scope.trace(ch).x.empty()) << ch;
            EXPECT_TRUE(scope.trace(ch).y.empty()) << ch;
        }
    }
}

TEST(TestModePlot, TraceLengthAbove2500IsLimitedAndBuffersAreReusedBetweenPasses)
{
    ViewState v;
    v.s.presentMask = v.s.enabledMask = 0b111111;
    v.s.resistor = 10;
    v.s.traceLength = 2550;
    for (auto &buf : v.s.samples)
        buf.fill(1200);
    const auto samplesBefore = v.s.samples;
    ScopeModel scope;
    SampleBuffer work{};
    plotTestTraces(v.s, scope, work);
    std::array<const double *, kChannels> xData{}, yData{};
    for (int c = 0; c < kChannels; ++c) {
        ASSERT_EQ(scope.trace(c).x.size(), 2500u);
        xData[std::size_t(c)] = scope.trace(c).x.data();
        yData[std::size_t(c)] = scope.trace(c).y.data();
    }
    EXPECT_EQ(v.s.samples, samplesBefore);

    v.s.traceLength = 1000;
    plotTestTraces(v.s, scope, work);
    v.s.traceLength = 2500;
    plotTestTraces(v.s, scope, work);
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(scope.trace(c).x.data(), xData[std::size_t(c)]) << c;
        EXPECT_EQ(scope.trace(c).y.data(), yData[std::size_t(c)]) << c;
    }
}

TEST(TestModePlot, OnlyTracesThatCameOutOtherwiseCountAsChanged)
{
    // Channels 0..2 present and enabled, each with samples of its own.
    ViewState v;
    v.s.presentMask = v.s.enabledMask = 0b111;
    v.s.resistor = 10;
    v.s.traceLength = 200;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 200; ++i)
            v.s.samples[std::size_t(c)][std::size_t(i)] = std::int16_t(c * 100 + i);
    ScopeModel scope;
    SampleBuffer work{};
    plotTestTraces(v.s, scope, work);
    const auto changedSince = [&scope](const ScopeModel::Revisions &before) {
        std::vector<int> changed;
        for (int c = 0; c < kChannels; ++c)
            if (scope.revisions().traces[std::size_t(c)] != before.traces[std::size_t(c)])
                changed.push_back(c);
        return changed;
    };
    const struct {
        const char *what;
        std::function<void(DeviceState &)> change;
        std::vector<int> changed;
    } cases[] = {
        {"nothing new", [](DeviceState &) {}, {}},
        {"one sample of channel 1", [](DeviceState &s) { s.samples[1][150] = 2000; }, {1}},
        {"a sample of channel 2 past the plotted length", [](DeviceState &s) { s.samples[2][300] = 3000; }, {}},
        // Its last sample, which is not smoothed: the gain moves every point.
        {"a new peak of channel 2", [](DeviceState &s) { s.samples[2][199] = 3000; }, {2}},
        {"a shorter trace", [](DeviceState &s) { s.traceLength = 150; }, {0, 1, 2}},
        {"channel 0 disabled", [](DeviceState &s) { s.enabledMask = 0b110; }, {0}},
        {"a resistor of 0", [](DeviceState &s) { s.resistor = 0; }, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ScopeModel::Revisions before = scope.revisions();
        c.change(v.s);
        plotTestTraces(v.s, scope, work);
        EXPECT_EQ(changedSince(before), c.changed);
    }
}

} // namespace
