/*
 * Checks the scope chart widget on screen: time-axis labels on a fixed 0.5 step that widen to a
 * larger multiple where neighbours would touch, relabelling after a resize with no replot,
 * drag-to-zoom by the left button only, and the title's font. Each label and zoom case builds its
 * chart through timeChart, which sets the label format and both ranges and then replots, so the
 * tick vectors match the shown size.
 */
#include "widgets/Chart.h"
#include "widgets/NumberFormats.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace brx;

namespace {

// A chart shown at a size, with the time axis of the scope.
std::unique_ptr<Chart> timeChart(QSize size, double upper)
{
    auto chart = std::make_unique<Chart>();
    chart->resize(size);
    chart->show();
    Chart::setLabelFormat(chart->xAxis, formatGrouped2, 0.5);
    chart->xAxis->setRange(0, upper);
    chart->yAxis->setRange(0, 5);
    // The replot lays the axes out, so the tickVector and tickVectorLabels read afterwards belong
    // to this size and range.
    chart->replot();
    return chart;
}

// Whole multiples of the step, within floating-point noise.
bool onSteps(double tick, double step)
{
    const double n = tick / step;
    // n is the tick counted in steps and must be within 1e-9 of a whole number, e.g. 2.5 / 0.5 = 5
    // passes and 2.25 / 0.5 = 4.5 fails.
    return std::abs(n - std::round(n)) < 1e-9;
}

} // namespace

TEST(ChartLabels, AFixedStepLabelsEveryStepWhereTheLabelsFitAndAWiderMultipleWhereTheyWouldTouch)
{
    struct Case {
        int width;
        double upper;
        bool everyStep; // labels every 0.5: the axis is long enough for any sane font
    };
    const Case cases[] = {
        {800, 4.0, true}, {800, 25.5, false}, {400, 25.5, false}, {3000, 25.5, true}, {800, 2.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, 0.." + std::to_string(c.upper) + " ms");
        auto chart = timeChart({c.width, 550}, c.upper);
        const QVector<double> ticks = chart->xAxis->tickVector();
        const QVector<QString> labels = chart->xAxis->tickVectorLabels();
        ASSERT_GE(ticks.size(), 2);
        // The step is taken from the first two ticks; cases marked false skip only the 0.5 check,
        // while the gap check below applies to every case.
        const double step = ticks[1] - ticks[0];
        if (c.everyStep) {
            EXPECT_DOUBLE_EQ(step, 0.5);
        }
        const QFontMetrics fm(chart->xAxis->tickLabelFont());
        for (int i = 0; i < ticks.size(); ++i) {
            // Even a widened step must land on multiples of 0.5, and each label is formatGrouped2
            // of its own tick.
            EXPECT_TRUE(onSteps(ticks[i], 0.5)) << ticks[i];
            EXPECT_EQ(labels[i], formatGrouped2(ticks[i]));
            if (i == 0)
                continue;
            // Neighbouring labels, centred on their ticks, leave a gap between them.
            const double apart = chart->xAxis->coordToPixel(ticks[i]) - chart->xAxis->coordToPixel(ticks[i - 1]);
            // Half of the two label widths, integer-divided: two centred labels touch when their
            // ticks are this far apart, so 4 px more is required.
            const int halves = (fm.horizontalAdvance(labels[i]) + fm.horizontalAdvance(labels[i - 1])) / 2;
            EXPECT_GT(apart, halves + 4) << labels[i - 1].toStdString() << " and " << labels[i].toStdString();
        }
    }
}

TEST(ChartLabels, AResizedChartLabelsForItsNewLength)
{
    // A chart inside a window, as on a page, and no new data after the resize
    // (Settings mode, a bench that is stopped).
    QWidget window;
    window.resize(3100, 600);
    auto *chart = new Chart(&window);
    chart->setGeometry(0, 0, 400, 550);
    Chart::setLabelFormat(chart->xAxis, formatGrouped2, 0.5);
    chart->xAxis->setRange(0, 12);
    window.show();
    chart->replot();
    // value(1) gives 0 when fewer than two ticks exist, which fails this check as well.
    const double narrow = chart->xAxis->tickVector().value(1);
    EXPECT_GT(narrow, 0.5);

    chart->resize(3000, 550);
    // processEvents delivers the resize; no replot follows, so the chart must relabel for its new
    // length by itself.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(chart->xAxis->tickVector().value(1), 0.5);
}

TEST(ChartZoom, OnlyALeftButtonDragZooms)
{
    struct Case {
        const char *what;
        Qt::MouseButton button;
        bool zooms;
    };
    const Case cases[] = {
        {"right", Qt::RightButton, false},
        {"middle", Qt::MiddleButton, false},
        {"left", Qt::LeftButton, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = timeChart({800, 550}, 4.0);
        chart->setZoomEnabled(true);
        // A zoom must change both ranges; a drag by any other button must leave both as they were.
        const QCPRange x = chart->xAxis->range(), y = chart->yAxis->range();
        QTest::mousePress(chart.get(), c.button, {}, {200, 150});
        QTest::mouseMove(chart.get(), {400, 350});
        QTest::mouseRelease(chart.get(), c.button, {}, {400, 350});
        EXPECT_EQ(chart->zoomed(), c.zooms);
        EXPECT_EQ(chart->xAxis->range() != x, c.zooms);
        EXPECT_EQ(chart->yAxis->range() != y, c.zooms);
    }
}

TEST(ChartZoom, AnotherButtonPressedDuringALeftDragAbandonsIt)
{
    auto chart = timeChart({800, 550}, 4.0);
    chart->setZoomEnabled(true);
    const QCPRange x = chart->xAxis->range();
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, {200, 150});
    QTest::mouseMove(chart.get(), {400, 350});
    // The right press arrives mid-drag, before either release, and must abandon the left drag.
    QTest::mousePress(chart.get(), Qt::RightButton, {}, {400, 350});
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, {400, 350});
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, {400, 350});
    EXPECT_FALSE(chart->zoomed());
    EXPECT_EQ(chart->xAxis->range(), x);
}

TEST(ChartTitle, TheTitleKeepsTheFallBackFamiliesOfTheChartsFont)
{
    Chart chart;
    QFont font = chart.font();
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    chart.setFont(font);
    chart.setTitle(QStringLiteral("Ток форсунки"));
    auto *title = chart.findChild<QCPTextElement *>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    // families() compares the whole list, so every fallback family set on the chart must reach the
    // title.
    EXPECT_EQ(title->font().families(), font.families());
    EXPECT_TRUE(title->font().bold());
}
