// The two charts of the report, drawn from data off-screen: the visit's
// current curves as the scope shows them, and the flows before and after
// cleaning.

#include "report/ReportCharts.h"
#include "widgets/Chart.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brx {
namespace {

using report::CurveColours;
using report::ReportCharts;
using report::VisitFlows;

// Tests for report::ReportCharts, which draws two off-screen Chart objects and returns them as
// images. One chart holds the injector current curves, built from a CurveSet with per-channel
// colours. The other holds the before and after flow bars, built from VisitFlows. Each test feeds
// data through curvesImage or flowsImage and then inspects the retained charts through
// curvesChart, flowsChart, flowsBefore and flowsAfter. Several tests call an image method twice on
// the same object to show that series, legends and axes are rebuilt from each call rather than
// kept from the previous report.
CurveColours colours()
{
    CurveColours c;
    // The loop reads this array by channel index, so kScopeChannels must not exceed its six
    // entries.
    const QColor channel[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < kScopeChannels; ++i)
        c.channel[std::size_t(i)] = channel[i];
    // The etalon colour differs from all six channel colours, so the colour check on series 6 can
    // only pass if the etalon colour was applied.
    c.etalon = QColor(0, 0xAA, 0);
    return c;
}

// A rise to `peak` A over the first 2 ms, then a hold at half of it up to 10 ms.
Curve trace(double peak)
{
    Curve c;
    // Makes 101 points from 0 to 10 ms in 0.1 ms steps. Point 20 (x = 2.0) reaches the peak; for
    // peak 2 the rise is 0.1 A per step, then it holds at 1 A. The test below relies on that count
    // of 101.
    for (int i = 0; i <= 100; ++i) {
        c.x.push_back(i * 0.1);
        c.y.push_back(i <= 20 ? peak * i / 20 : peak / 2);
    }
    return c;
}

TEST(ReportCharts, BothAreOffScreenAt400x250WithTheirSeries)
{
    ReportCharts charts;
    Chart &curves = charts.curvesChart();
    EXPECT_EQ(curves.size(), QSize(400, 250));
    EXPECT_FALSE(curves.isVisible());
    EXPECT_TRUE(curves.legendVisible());
    EXPECT_EQ(curves.title(), QStringLiteral("Ток форсунки"));
    // Series 0 to 5 are the scope channels, 6 is the etalon (both fast lines) and 7 holds the
    // marks as points.
    ASSERT_EQ(curves.series().size(), 8);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(curves.series()[c]->kind(), ChartSeries::Kind::FastLine) << c;
    EXPECT_EQ(curves.series()[7]->kind(), ChartSeries::Kind::Point);

    Chart &flows = charts.flowsChart();
    EXPECT_FALSE(flows.isVisible());
    EXPECT_EQ(flows.size(), QSize(400, 250));
    EXPECT_EQ(flows.title(), QStringLiteral("Расход форсунок, ml"));
    EXPECT_TRUE(flows.legendVisible());
    EXPECT_EQ(flows.font().families().value(0), QStringLiteral("Verdana"));
    EXPECT_EQ(flows.axisFont(Chart::Axis::Bottom).families().value(0), QStringLiteral("Verdana"));
    ASSERT_EQ(flows.barSeries().size(), 2);
    EXPECT_EQ(flows.barSeries()[0]->name(), QStringLiteral("SeriesFlowBefore"));
    EXPECT_EQ(flows.barSeries()[1]->name(), QStringLiteral("SeriesFlowAfter"));

    // An empty CurveSet or empty flows still yields a full 400x250 image.
    const QImage image = charts.curvesImage({}, colours());
    EXPECT_EQ(image.size(), QSize(400, 250));
    EXPECT_EQ(charts.flowsImage({}).size(), QSize(400, 250));
}

TEST(ReportCharts, TheCurvesTakeTheSettingsColoursAndTheMarksAreNotDrawn)
{
    ReportCharts charts;
    CurveSet set;
    // Only the third channel (index 2) gets a trace, yet all six channel series must still take
    // their colours.
    set.traces[2] = trace(2.0);
    set.etalon = trace(1.0);
    set.points = Curve{{1.0}, {1.0}};
    const CurveColours c = colours();
    charts.curvesImage(set, c);
    const QVector<ChartSeries *> &series = charts.curvesChart().series();
    for (int ch = 0; ch < kScopeChannels; ++ch)
        EXPECT_EQ(series[ch]->color(), c.channel[std::size_t(ch)]) << ch;
    EXPECT_EQ(series[6]->color(), c.etalon);
    EXPECT_EQ(series[2]->count(), 101);
    EXPECT_EQ(series[6]->count(), 101);
    EXPECT_EQ(series[7]->count(), 1);
    // The marks series is filled with its one point but kept hidden.
    EXPECT_FALSE(series[7]->isVisible());
}

// The legend's entries as drawn: each entry's box on the chart.
QVector<QRect> legendEntries(const Chart &chart)
{
    QVector<QRect> entries;
    for (int i = 0; i < chart.legendEntryCount(); ++i)
        entries << chart.legendEntryRect(i);
    return entries;
}

TEST(ReportCharts, BothLegendsNameWhatTheChartShowsAboveThePlot)
{
    ReportCharts charts;
    CurveSet set;
    set.traces[0] = trace(2.0);
    set.traces[2] = trace(3.0);
    set.etalon = trace(1.0);
    set.points = Curve{{1.0}, {1.0}};
    charts.curvesImage(set, colours());
    Chart &curves = charts.curvesChart();
    // The channels with a curve and the etalon, by name; the marks never.
    const QVector<ChartSeries *> &series = curves.series();
    QStringList named;
    for (int i = 0; i < curves.legendEntryCount(); ++i)
        named << curves.legendEntryTitle(i);
    // Legend titles are one-based: index 0 shows "1" and index 2 shows "3". Channels without a
    // trace are left out, and the etalon entry comes last.
    EXPECT_EQ(named, QStringList({"1", "3", "Эталон"}));
    EXPECT_EQ(series[2]->title(), QStringLiteral("3"));
    for (const QRect &entry : legendEntries(curves)) {
        EXPECT_FALSE(entry.isEmpty());
        // Every legend box ends at or above the plot's top edge, so the legend never overlaps the
        // data.
        EXPECT_LE(entry.bottom(), curves.plotRect().top()) << "the legend covers no curve";
    }
    // Another visit with other channels: the legend follows it.
    CurveSet other;
    other.traces[5] = trace(2.0);
    // A second call on the same object; the legend is rebuilt from this set alone, so index 5
    // becomes the single entry "6".
    charts.curvesImage(other, colours());
    ASSERT_EQ(curves.legendEntryCount(), 1);
    EXPECT_EQ(curves.legendEntryTitle(0), QStringLiteral("6"));

    // The first array is the flows before cleaning and the second the flows after, one value per
    // channel.
    charts.flowsImage(VisitFlows{{100, 0, 0, 0, 0, 0}, {120, 0, 0, 0, 0, 0}});
    Chart &flows = charts.flowsChart();
    ASSERT_EQ(flows.legendEntryCount(), 2);
    EXPECT_EQ(flows.legendEntryTitle(0), QStringLiteral("до"));
    EXPECT_EQ(flows.legendEntryTitle(1), QStringLiteral("после"));
    for (const QRect &entry : legendEntries(flows))
        EXPECT_LE(entry.bottom(), flows.plotRect().top()) << "the legend covers no bar";
}

TEST(ReportCharts, TheCurrentAxisIsZeroToFiveAmpsAndWidensSoThatNoCurveIsCutOff)
{
    ReportCharts charts;
    Chart &chart = charts.curvesChart();
    // The left axis starts at 0 to 5 A and grows to the highest point, which trace reaches at x =
    // 2 ms. The last case checks that an earlier 18 A report does not leave the axis wide.
    const struct {
        const char *what;
        double earlier; // channel 1's peak in the report made before; 0: none
        double peak;    // channel 1's peak; 0: no curve at all
        double lower, upper; // the axis shown
    } cases[] = {
        {"a common-rail injector's 18 A", 0, 18.0, 0.0, 18.0},
        {"a small current", 0, 1.6, 0.0, 5.0},
        {"no curve", 0, 0, 0.0, 5.0},
        {"a small current after a large one", 18.0, 1.6, 0.0, 5.0},
    };
    // A peak of 0 leaves every trace empty, which is the no-curve case.
    const auto withPeak = [](double peak) {
        CurveSet set;
        if (peak > 0)
            set.traces[0] = trace(peak);
        return set;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier report goes through the same charts object, so any range carried over from
        // it would show up in the result.
        if (c.earlier > 0)
            charts.curvesImage(withPeak(c.earlier), colours());
        charts.curvesImage(withPeak(c.peak), colours());
        const Chart::Range axis = chart.axisRange(Chart::Axis::Left);
        EXPECT_DOUBLE_EQ(axis.lower, c.lower);
        EXPECT_DOUBLE_EQ(axis.upper, c.upper);
    }
}

// A trace from 0 to `end` ms.
Curve lasting(double end)
{
    Curve c;
    // Makes 51 evenly spaced points at a constant 1 A; the last x equals end exactly, so end is
    // the trace's duration.
    for (int i = 0; i <= 50; ++i) {
        c.x.push_back(end * i / 50);
        c.y.push_back(1.0);
    }
    return c;
}

TEST(ReportCharts, TheTimeAxisFitsTheVisitsPulseWithLabelsEveryHalfMillisecondWhereTheyFit)
{
    ReportCharts charts;
    Chart &chart = charts.curvesChart();
    const struct {
        const char *what;
        double earlier;      // channel 1's end in the report made before; 0: none
        double trace, etalon; // the ends of channel 3's trace and the etalon; 0: none
        double upper;        // the axis's end shown
        // 0.5 ms steps apply where labels fit. A 20 ms pulse needs wider steps, and the empty case
        // accepts any step.
        double step;         // between its labelled ticks; -1: wider than 0.5 ms; 0: any
    } cases[] = {
        {"a 4 ms pulse", 0, 4.0, 0, 4.0, 0.5},
        {"ending between half milliseconds", 0, 3.2, 0, 3.5, 0.5},
        {"the etalon longer than the trace", 0, 2.0, 3.0, 3.0, 0.5},
        {"a long pulse, labels further apart", 0, 20.0, 0, 20.0, -1},
        {"a short pulse after a long one", 20.0, 4.0, 0, 4.0, 0.5},
        {"no curve: the scope's first range", 0, 0, 0, 24.0, 0},
    };
    // The axis end is rounded up to the next half millisecond (3.2 gives 3.5) and follows the
    // longest of the trace and the etalon. With no curve it falls back to 24 ms.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.earlier > 0) {
            CurveSet before;
            before.traces[0] = lasting(c.earlier);
            charts.curvesImage(before, colours());
        }
        CurveSet set;
        if (c.trace > 0)
            set.traces[2] = lasting(c.trace);
        if (c.etalon > 0)
            set.etalon = lasting(c.etalon);
        charts.curvesImage(set, colours());
        const Chart::Range axis = chart.axisRange(Chart::Axis::Bottom);
        EXPECT_DOUBLE_EQ(axis.lower, 0);
        EXPECT_DOUBLE_EQ(axis.upper, c.upper);
        const QVector<double> ticks = chart.ticks(Chart::Axis::Bottom);
        ASSERT_GE(ticks.size(), 2);
        if (c.step > 0) {
            EXPECT_DOUBLE_EQ(ticks[1] - ticks[0], c.step);
        } else if (c.step < 0) {
            EXPECT_GT(ticks[1] - ticks[0], 0.5);
        }
        // Tick labels use two decimals, so a tick at 0.5 reads "0.50".
        EXPECT_EQ(chart.tickLabels(Chart::Axis::Bottom).value(1), QString::number(ticks[1], 'f', 2));
    }
}

TEST(ReportCharts, TheFlowsHaveABarForEachMeasuredChannelLabelledWithItsNumber)
{
    ReportCharts charts;
    // A zero flow counts as not measured and gets no bar. Before has only index 3 (value 7),
    // labelled "4". After has indices 1 and 5, labelled "2" and "6".
    charts.flowsImage(VisitFlows{{0, 0, 0, 7, 0, 0}, {0, 123, 0, 0, 0, 45}});

    ChartBarSeries &before = charts.flowsBefore(), &after = charts.flowsAfter();
    ASSERT_EQ(before.count(), 1);
    EXPECT_EQ(before.label(0), QStringLiteral("4"));
    EXPECT_EQ(before.value(0), 7);
    // Before bars are blue and after bars green, set per bar.
    EXPECT_EQ(before.colour(0), QColor(0, 0, 255));
    EXPECT_EQ(before.markText(0), QStringLiteral(" 7"));
    ASSERT_EQ(after.count(), 2);
    EXPECT_EQ(after.label(0), QStringLiteral("2"));
    EXPECT_EQ(after.label(1), QStringLiteral("6"));
    EXPECT_EQ(after.value(0), 123);
    EXPECT_EQ(after.colour(1), QColor(0, 128, 0));
    EXPECT_EQ(after.markText(0), QStringLiteral("123"));
    EXPECT_EQ(after.markText(1), QStringLiteral("45"));
    // A channel's two bars share its place, also when one of them is missing:
    // channels 2, 4 and 6 stand at places 1, 2 and 3, named on the axis.
    EXPECT_EQ(before.place(0), 2);
    EXPECT_EQ(after.place(0), 1);
    EXPECT_EQ(after.place(1), 3);
    const auto ticks = charts.flowsChart().placeNames();
    EXPECT_EQ(ticks.values(), QStringList({"2", "4", "6"}));
    EXPECT_EQ(ticks.keys(), QList<double>({1, 2, 3}));

    // Filled anew, not added to.
    charts.flowsImage(VisitFlows{{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
    EXPECT_EQ(before.count(), 0);
    ASSERT_EQ(after.count(), 1);
    EXPECT_EQ(after.label(0), QStringLiteral("1"));

    // None measured: no bars.
    charts.flowsImage({});
    EXPECT_EQ(before.count(), 0);
    EXPECT_EQ(after.count(), 0);
}

// flowMarkText cuts the fraction off toward zero and pads to at least two characters: 7.9 gives "
// 7", -7.9 gives "-7", and -0.5 gives " 0" with no minus sign. -12 keeps all three characters.
TEST(ReportCharts, AFlowMarkIsTheValueCutTowardZeroTwoPlacesWide)
{
    const struct {
        double value;
        const char *mark;
    } cases[] = {{7, " 7"}, {123, "123"}, {7.9, " 7"}, {-7.9, "-7"}, {-0.5, " 0"}, {0, " 0"}, {-12, "-12"}};
    for (const auto &c : cases)
        EXPECT_EQ(report::flowMarkText(c.value), QString::fromLatin1(c.mark)) << c.value;
}

} // namespace
} // namespace brx
