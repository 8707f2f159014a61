#include "widgets/Chart.h"
#include "widgets/NumberFormats.h"
#include "widgets/chart/TraceRaster.h"

#include <QApplication>
#include <QTabWidget>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace brx;

namespace {

// A chart shown at a size, with the time axis of the scope.
std::unique_ptr<Chart> timeChart(QSize size, double upper)
{
    auto chart = std::make_unique<Chart>();
    chart->resize(size);
    chart->show();
    chart->setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    chart->setAxisRange(Chart::Axis::Bottom, 0, upper);
    chart->setAxisRange(Chart::Axis::Left, 0, 5);
    chart->replot();
    return chart;
}

// Whole multiples of the step, within floating-point noise.
bool onSteps(double tick, double step)
{
    const double n = tick / step;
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
        const QVector<double> ticks = chart->ticks(Chart::Axis::Bottom);
        const QVector<QString> labels = chart->tickLabels(Chart::Axis::Bottom);
        ASSERT_GE(ticks.size(), 2);
        const double step = ticks[1] - ticks[0];
        if (c.everyStep) {
            EXPECT_DOUBLE_EQ(step, 0.5);
        }
        const QFontMetrics fm(chart->axisFont(Chart::Axis::Bottom));
        for (int i = 0; i < ticks.size(); ++i) {
            EXPECT_TRUE(onSteps(ticks[i], 0.5)) << ticks[i];
            EXPECT_EQ(labels[i], formatGrouped2(ticks[i]));
            if (i == 0)
                continue;
            // Neighbouring labels, centred on their ticks, leave a gap between them.
            const double apart = chart->toPixel({ticks[i], 0}).x() - chart->toPixel({ticks[i - 1], 0}).x();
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
    chart->setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    chart->setAxisRange(Chart::Axis::Bottom, 0, 12);
    window.show();
    chart->replot();
    const double narrow = chart->ticks(Chart::Axis::Bottom).value(1);
    EXPECT_GT(narrow, 0.5);

    chart->resize(3000, 550);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(chart->ticks(Chart::Axis::Bottom).value(1), 0.5);
}

TEST(ChartLabels, AChartDrawnBeforeItsPageWasShownIsLabelledForItsRealSizeOnceShown)
{
    // The etalon chart is drawn at start-up, on a page that has not been shown yet.
    QTabWidget pages;
    pages.resize(1047, 590);
    pages.addTab(new QWidget, QStringLiteral("first"));
    auto *page = new QWidget;
    pages.addTab(page, QStringLiteral("second"));
    auto *chart = new Chart(page);
    chart->setGeometry(0, 0, 668, 430);
    chart->setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    chart->setAxisRange(Chart::Axis::Bottom, 0, 24);
    pages.show();
    QApplication::processEvents();
    chart->replot();
    pages.setCurrentIndex(1);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_GT(chart->plotRect().width(), 500);
    // 24 ms over some 600 pixels: a label every 2 ms fits, not only every 10.
    EXPECT_DOUBLE_EQ(chart->ticks(Chart::Axis::Bottom).value(1), 2.0);
    EXPECT_EQ(chart->tickLabels(Chart::Axis::Bottom).value(1), QStringLiteral("2.00"));
}

TEST(ChartLabels, AChartNeverShownIsLaidOutForItsOwnSize)
{
    // As the report chart, which no window ever shows.
    Chart chart;
    chart.resize(3000, 550);
    chart.setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    chart.setAxisRange(Chart::Axis::Bottom, 0, 12);
    chart.replot();
    EXPECT_GT(chart.plotRect().width(), 2500);
    EXPECT_LT(chart.plotRect().right(), 3000);
    EXPECT_DOUBLE_EQ(chart.ticks(Chart::Axis::Bottom).value(1), 0.5);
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
        const Chart::Range x = chart->axisRange(Chart::Axis::Bottom), y = chart->axisRange(Chart::Axis::Left);
        QTest::mousePress(chart.get(), c.button, {}, {200, 150});
        QTest::mouseMove(chart.get(), {400, 350});
        QTest::mouseRelease(chart.get(), c.button, {}, {400, 350});
        EXPECT_EQ(chart->zoomed(), c.zooms);
        EXPECT_EQ(chart->axisRange(Chart::Axis::Bottom) != x, c.zooms);
        EXPECT_EQ(chart->axisRange(Chart::Axis::Left) != y, c.zooms);
    }
}

TEST(ChartZoom, AnotherButtonPressedDuringALeftDragAbandonsIt)
{
    auto chart = timeChart({800, 550}, 4.0);
    chart->setZoomEnabled(true);
    const Chart::Range x = chart->axisRange(Chart::Axis::Bottom);
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, {200, 150});
    QTest::mouseMove(chart.get(), {400, 350});
    QTest::mousePress(chart.get(), Qt::RightButton, {}, {400, 350});
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, {400, 350});
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, {400, 350});
    EXPECT_FALSE(chart->zoomed());
    EXPECT_EQ(chart->axisRange(Chart::Axis::Bottom), x);
}

TEST(ChartZoom, ADragThatComesThroughTheWindowIsTheCharts)
{
    // The window hands the events to whatever lies under the pointer.
    auto chart = timeChart({800, 550}, 4.0);
    chart->setZoomEnabled(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    std::vector<Qt::MouseButton> ups;
    QObject::connect(chart.get(), &Chart::mouseUp, [&ups](Qt::MouseButton b, QPointF) { ups.push_back(b); });
    QWindow *window = chart->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, {200, 150});
    QTest::mouseMove(window, {400, 350});
    QTest::mouseRelease(window, Qt::LeftButton, {}, {400, 350});
    EXPECT_TRUE(chart->zoomed());
    EXPECT_EQ(ups, std::vector<Qt::MouseButton>{Qt::LeftButton});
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
    EXPECT_EQ(title->font().families(), font.families());
    EXPECT_TRUE(title->font().bold());
}

namespace {

// A chart 400 x 300 with axes 0..10 both ways and one wide red trace, drawn
// without antialiasing as the scope draws its traces.
struct TraceFixture {
    Chart chart;
    ChartSeries *trace;
    TraceFixture()
    {
        chart.resize(400, 300);
        chart.setSeriesAntialiased(false);
        chart.setAxisRange(Chart::Axis::Bottom, 0, 10);
        chart.setAxisRange(Chart::Axis::Left, 0, 10);
        trace = chart.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("Series1"));
        trace->setColor(Qt::red);
        trace->setLineWidth(2);
    }
    QImage render()
    {
        chart.replot();
        return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The rows of one column that hold the colour.
    static std::vector<int> rowsOf(const QImage &img, int x, QColor colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == colour)
                rows.push_back(y);
        return rows;
    }
    static int count(const QImage &img, QColor colour, QRect within)
    {
        int n = 0;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                n += img.pixelColor(x, y) == colour;
        return n;
    }
};

} // namespace

TEST(ChartTraces, AWideTraceIsDrawnTwoPixelsThickWhereItsValuesAreAndNowhereElse)
{
    TraceFixture f;
    const double xs[] = {0, 10}, ys[] = {5, 5};
    f.trace->setPoints(xs, ys, 2);
    const QImage img = f.render();
    const QRect plot = f.chart.plotRect();
    const int x = plot.center().x();
    const int y = int(std::lround(f.chart.toPixel({0, 5}).y()));
    const std::vector<int> rows = TraceFixture::rowsOf(img, x, Qt::red);
    EXPECT_EQ(rows, (std::vector<int>{y, y + 1}));
    // Every red pixel lies in the plot area and on those two rows.
    EXPECT_EQ(TraceFixture::count(img, Qt::red, img.rect()), TraceFixture::count(img, Qt::red, QRect(plot.left(), y, plot.width(), 2)));
}

TEST(ChartTraces, TheNextRefreshShowsOnlyTheNewTraceAndHiddenOrOffScaleTracesLeaveNoPixel)
{
    TraceFixture f;
    const double xs[] = {0, 10}, low[] = {2, 2}, high[] = {8, 8};
    f.trace->setPoints(xs, low, 2);
    f.render();
    f.trace->setPoints(xs, high, 2);
    QImage img = f.render();
    const int x = f.chart.plotRect().center().x();
    const int yHigh = int(std::lround(f.chart.toPixel({0, 8}).y()));
    EXPECT_EQ(TraceFixture::rowsOf(img, x, Qt::red), (std::vector<int>{yHigh, yHigh + 1})) << "the old trace is gone";

    f.trace->setVisible(false);
    img = f.render();
    EXPECT_EQ(TraceFixture::count(img, Qt::red, img.rect()), 0);

    // Far above the scale, and a steep line through the plot: clipped to the plot.
    f.trace->setVisible(true);
    const double above[] = {1e9, 1e9};
    f.trace->setPoints(xs, above, 2);
    img = f.render();
    EXPECT_EQ(TraceFixture::count(img, Qt::red, img.rect()), 0);
    const double steepX[] = {4, 6}, steepY[] = {-1e6, 1e6};
    f.trace->setPoints(steepX, steepY, 2);
    img = f.render();
    const QRect plot = f.chart.plotRect();
    EXPECT_GT(TraceFixture::count(img, Qt::red, plot), plot.height());
    EXPECT_EQ(TraceFixture::count(img, Qt::red, img.rect()), TraceFixture::count(img, Qt::red, plot));
}

TEST(ChartTraces, MarkedPointsLieOverTheTracesAndPrintingDrawsTheTracesToo)
{
    TraceFixture f;
    const double xs[] = {0, 10}, ys[] = {5, 5};
    f.trace->setPoints(xs, ys, 2);
    ChartSeries *points = f.chart.addSeries(ChartSeries::Kind::Point, QStringLiteral("Points"));
    points->setColor(Qt::blue);
    points->addPoint(5, 5);
    const QImage img = f.render();
    const QPointF pixel = f.chart.toPixel({5, 5});
    const QPoint at(int(std::lround(pixel.x())), int(std::lround(pixel.y())));
    EXPECT_NE(img.pixelColor(at), QColor(Qt::red)) << "the point is drawn over the trace";

    // A picture made for a report goes through the chart's own drawing, and an
    // antialiased chart through the chart library's: the trace is there both times.
    const QImage picture = f.chart.toImage({400, 300});
    EXPECT_GT(TraceFixture::count(picture, Qt::red, picture.rect()), f.chart.plotRect().width());
    f.chart.setSeriesAntialiased(true);
    const QImage smooth = f.render();
    EXPECT_GT(TraceFixture::count(smooth, Qt::red, smooth.rect()), f.chart.plotRect().width() / 2);
}

TEST(ChartTraces, OnlyAChartWithSmoothSeriesBlendsTheEdgesOfItsTraces)
{
    // A slanting trace: our rasteriser sets whole pixels of the trace's
    // colour, the chart library's smooth drawing blends its edges into white.
    TraceFixture f;
    const double xs[] = {0, 10}, ys[] = {1, 9};
    f.trace->setPoints(xs, ys, 2);
    const auto blended = [&f](const QImage &img) {
        const QRect plot = f.chart.plotRect();
        int n = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > c.green() && c.green() == c.blue() && c.green() > 0 && c.green() < 255;
            }
        return n;
    };
    EXPECT_EQ(blended(f.render()), 0);
    f.chart.setSeriesAntialiased(true);
    EXPECT_GT(blended(f.render()), 0);
    f.chart.setSeriesAntialiased(false);
    EXPECT_EQ(blended(f.render()), 0);
}

TEST(ChartTraces, AChartNeverShownIsDrawnWholeAtTheSizeAskedFor)
{
    // As the report draws its charts: made off-screen and never shown.
    TraceFixture f;
    const double xs[] = {0, 10}, ys[] = {5, 5};
    f.trace->setPoints(xs, ys, 2);
    for (const QSize size : {QSize(400, 300), QSize(800, 500)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        const QImage picture = f.chart.toImage(size);
        ASSERT_EQ(picture.size(), size);
        // The trace at half the value axis crosses a plot nearly as wide as the picture.
        QRect red;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (picture.pixelColor(x, y) == QColor(Qt::red))
                    red |= QRect(x, y, 1, 1);
        EXPECT_LT(red.left(), size.width() / 5);
        EXPECT_GT(red.right(), size.width() * 9 / 10);
        EXPECT_NEAR(red.center().y(), size.height() / 2, size.height() / 8);
    }
}

namespace {

// The traces' rasteriser alone, drawing on a white picture: straight into
// an image, or (on a pixmap) through its own image laid over it.
struct Raster : chart::TraceRaster {
    using TraceRaster::TraceRaster;
    template <typename Lines>
    QImage picture(QSize size, bool direct, Lines lines)
    {
        if (direct) {
            QImage img(size, QImage::Format_RGB32);
            img.fill(Qt::white);
            QCPPainter painter(&img);
            lines(&painter);
            draw(&painter);
            return img;
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::white);
        {
            QCPPainter painter(&pixmap);
            lines(&painter);
            draw(&painter);
        }
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(ChartTraces, ALongTraceDrawnFromEachPixelColumnsExtremesHasThePixelsOfEveryPointJoined)
{
    // A scope trace: 2500 points over 700 pixel columns, a pulse with ringing
    // and noise, a spike far above the picture. Only each column's first,
    // lowest, highest and last point are joined; drawn one segment per pair
    // of points instead, the pixels are the same.
    QCustomPlot plot;
    plot.addLayer(QStringLiteral("traces"));
    Raster raster(&plot);
    const QRect area(0, 0, 700, 400);
    const QPen pen(Qt::red, 2);
    QVector<QPointF> points(2500);
    for (int i = 0; i < 2500; ++i) {
        const double y = i < 200 ? i : 200 + 150 * std::exp(-(i - 200) / 300.0) * std::sin(i * 0.05);
        points[i] = QPointF(0.3 + i * 699.0 / 2499, 390 - y + ((i * 7919) % 13 - 6) * 1.5 - (i == 1200 ? 1e6 : 0));
    }
    QVector<QPointF> reduced;
    chart::reduceToPixelColumns(points, reduced);
    EXPECT_LE(reduced.size(), 4 * 701);
    QImage drawn[2];
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "straight into the picture" : "through the rasteriser's image");
        const QImage fromExtremes =
            raster.picture(area.size(), direct, [&](QCPPainter *painter) { raster.polyline(points, area, pen, painter); });
        const QImage whole = raster.picture(area.size(), direct, [&](QCPPainter *painter) {
            for (int i = 1; i < points.size(); ++i)
                raster.polyline({points[i - 1], points[i]}, area, pen, painter);
        });
        EXPECT_GT(TraceFixture::count(whole, Qt::red, whole.rect()), 700);
        EXPECT_TRUE(fromExtremes == whole);
        drawn[direct] = whole;
    }
    EXPECT_TRUE(drawn[0] == drawn[1]);

    // The chart's series keeps every point.
    TraceFixture f;
    std::vector<double> xs(2500), ys(2500);
    for (int i = 0; i < 2500; ++i)
        xs[std::size_t(i)] = i * 10.0 / 2499, ys[std::size_t(i)] = points[i].y() / 40;
    f.trace->setPoints(xs.data(), ys.data(), 2500);
    f.render();
    EXPECT_EQ(f.trace->count(), 2500);
}

TEST(ChartTraces, ALineMapsItsPointsToTheSamePixelsAsTheChartLibraryAtAnyZoom)
{
    // A scope trace with ringing and noise, a gap (a point without a value)
    // and points beyond both ends of the time axis; drawn at the full range
    // and zoomed to odd fractions, where rounding differences would show.
    TraceFixture f;
    f.chart.resize(777, 431);
    std::vector<double> xs(2500), ys(2500);
    for (int i = 0; i < 2500; ++i) {
        xs[std::size_t(i)] = -0.5 + i * 11.0 / 2499;
        ys[std::size_t(i)] = (i < 200 ? i / 25.0 : 8 - 3 * std::exp(-(i - 200) / 300.0) * std::sin(i * 0.05)) +
                             ((i * 7919) % 13 - 6) * 0.02;
    }
    ys[1700] = std::numeric_limits<double>::quiet_NaN();
    f.trace->setPoints(xs.data(), ys.data(), 2500);
    auto *line = dynamic_cast<chart::FastLine *>(f.chart.findChild<QCustomPlot *>()->graph(0));
    ASSERT_NE(line, nullptr);
    struct Range {
        double keyLow, keyHigh, valueLow, valueHigh;
    };
    for (const Range r : {Range{0, 10, 0, 10}, Range{1.234567, 3.3333, 4.1, 8.77}, Range{6.01, 6.02, -1, 12}}) {
        SCOPED_TRACE(r.keyLow);
        f.chart.setAxisRange(Chart::Axis::Bottom, r.keyLow, r.keyHigh);
        f.chart.setAxisRange(Chart::Axis::Left, r.valueLow, r.valueHigh);
        line->setOwnMapping(false);
        const QImage library = f.render();
        line->setOwnMapping(true);
        const QImage own = f.render();
        EXPECT_GT(TraceFixture::count(own, Qt::red, own.rect()), f.chart.plotRect().width() / 2);
        EXPECT_TRUE(own == library);
    }
}

// The plot copies its one opaque buffer to the screen, where the library
// filled the screen and blended its buffers over it: the same pixels, and
// where there is no opaque background the library paints.
TEST(ChartPaint, TheBackgroundShowsAfterAReplotAResizeAndWithoutAColourOfItsOwn)
{
    const QColor background(30, 40, 50);
    struct Case {
        const char *what;
        QColor set;
        void (*before)(Chart &);
    };
    const Case cases[] = {
        {"replotted", background, [](Chart &c) { c.replot(); }},
        {"resized", background,
         [](Chart &c) {
             c.replot();
             c.resize(500, 350);
         }},
        {"transparent", QColor(0, 0, 0, 0), [](Chart &c) { c.replot(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TraceFixture f;
        f.chart.setBackground(c.set);
        const double xs[] = {0, 10}, ys[] = {5, 5};
        f.trace->setPoints(xs, ys, 2);
        c.before(f.chart);
        const QImage img = f.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor want = c.set.alpha() == 255 ? c.set : f.chart.palette().color(QPalette::Window);
        // Every corner pixel, the last row and column too.
        for (const QPoint corner : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                                    QPoint(img.width() - 1, img.height() - 1)})
            EXPECT_EQ(img.pixelColor(corner), want) << corner.x() << ", " << corner.y();
        EXPECT_GT(TraceFixture::count(img, Qt::red, f.chart.plotRect()), 0);
    }
}

TEST(ChartPaint, ADraggedZoomRectangleIsShownOverTheTraces)
{
    TraceFixture f;
    f.chart.setZoomEnabled(true);
    const double xs[] = {0, 10}, ys[] = {5, 5};
    f.trace->setPoints(xs, ys, 2);
    f.chart.replot();
    QTest::mousePress(&f.chart, Qt::LeftButton, {}, {100, 80});
    QTest::mouseMove(&f.chart, {300, 200});
    const QImage img = f.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(TraceFixture::count(img, Qt::black, QRect(110, 80, 180, 1)), 30);
    QTest::mouseRelease(&f.chart, Qt::LeftButton, {}, {300, 200});
}

// The title and the legend's entries keep their laid-out texts between
// replots; renamed, they draw as a chart named so from the start.
TEST(ChartPaint, ARenamedTitleAndLegendEntryDrawAsIfNamedSoFromTheStart)
{
    const auto make = [](const QString &title, const QString &entry) {
        auto f = std::make_unique<TraceFixture>();
        f->trace->setTitle(entry);
        f->trace->setInLegend(true);
        f->chart.setTitle(title);
        f->chart.showLegendAbovePlot();
        const double xs[] = {0, 10}, ys[] = {5, 5};
        f->trace->setPoints(xs, ys, 2);
        return f;
    };
    auto renamed = make(QStringLiteral("Ток"), QStringLiteral("Канал 1"));
    renamed->render();
    renamed->chart.setTitle(QStringLiteral("Ток форсунок, А"));
    renamed->trace->setTitle(QStringLiteral("Форсунка 1 (эталон)"));
    auto fresh = make(QStringLiteral("Ток форсунок, А"), QStringLiteral("Форсунка 1 (эталон)"));
    EXPECT_EQ(renamed->render(), fresh->render());
    EXPECT_NE(renamed->render(), make(QStringLiteral("Ток"), QStringLiteral("Канал 1"))->render());
}

// The time axis keeps its labels between replots of the same range; a range
// or length changed and changed back labels as a chart set so at once.
TEST(ChartLabels, KeptLabelsFollowEveryChangeOfRangeAndLength)
{
    auto chart = timeChart({800, 550}, 4.0);
    const struct {
        QSize size;
        double upper;
    } steps[] = {{{800, 550}, 4.0}, {{800, 550}, 25.5}, {{400, 550}, 25.5}, {{800, 550}, 4.0}, {{800, 550}, 4.0}};
    for (const auto &s : steps) {
        SCOPED_TRACE(std::to_string(s.size.width()) + " px, 0.." + std::to_string(s.upper) + " ms");
        chart->resize(s.size);
        chart->setAxisRange(Chart::Axis::Bottom, 0, s.upper);
        chart->replot();
        const auto fresh = timeChart(s.size, s.upper);
        EXPECT_EQ(chart->ticks(Chart::Axis::Bottom), fresh->ticks(Chart::Axis::Bottom));
        EXPECT_EQ(chart->tickLabels(Chart::Axis::Bottom), fresh->tickLabels(Chart::Axis::Bottom));
    }
}
