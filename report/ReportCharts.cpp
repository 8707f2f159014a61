#include "report/ReportCharts.h"

#include "view/ScopeChart.h"
#include "widgets/Chart.h"
#include "widgets/Fonts.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brx::report {

namespace {

// The current axis of a chart that shows no curve.
constexpr Chart::Range kCurrentAxis{0, 5};
// The time axis: the scope's range before any pulse, and its label step.
constexpr double kScopeTimeAxis = 24;
constexpr double kTimeLabelStep = 0.5;
const QColor kBeforeColour(0, 0, 255);
const QColor kAfterColour(0, 128, 0);

// The current curves: the scope's look, its legend above the plot naming the
// channels shown and the etalon (no check boxes on paper), without a parent
// (so the chart's own font is the application's, which its title takes) and
// with the axes in the window's font, as on the scope.
std::unique_ptr<Chart> makeCurvesChart()
{
    auto chart = std::make_unique<Chart>();
    chart->setObjectName(QStringLiteral("ChartReport"));
    chart->resize(kChartSize);
    view::setUpScopeChart(*chart);
    for (const Chart::Axis axis : {Chart::Axis::Bottom, Chart::Axis::Left, Chart::Axis::Top, Chart::Axis::Right})
        chart->setAxisFont(axis, windowFont());
    chart->setLegendFont(windowFont());
    chart->setLegendChecks(false);
    chart->showLegendAbovePlot();
    for (int c = 0; c < kScopeChannels; ++c)
        chart->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("ReportSeries%1").arg(c + 1))
            ->setTitle(QString::number(c + 1));
    chart->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("ReportSeriesEtalon"))->setTitle(QStringLiteral("Эталон"));
    chart->addSeries(ChartSeries::Kind::Point, QStringLiteral("ReportPoints"))->setVisible(false);
    return chart;
}

QFont flowsFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setPointSize(8);
    return f;
}

// The flows: their title, a legend above the plot naming the bars before and
// after cleaning, a light grey fading to white upward behind the chart and its
// plot, dark axes, grey grid and ticks inside, the marks above the bars.
std::unique_ptr<Chart> makeFlowsChart()
{
    auto chart = std::make_unique<Chart>();
    chart->setObjectName(QStringLiteral("ChartBar"));
    chart->resize(kChartSize);
    const QFont font = flowsFont();
    chart->setFont(font);
    for (const Chart::Axis axis : {Chart::Axis::Bottom, Chart::Axis::Left})
        chart->setAxisFont(axis, font);
    chart->setLegendFont(font);
    chart->setLegendChecks(false);
    chart->showLegendAbovePlot();
    chart->setTitle(QStringLiteral("Расход форсунок, ml"));
    const struct {
        const char *name, *title;
        QColor colour;
    } series[] = {{"SeriesFlowBefore", "до", kBeforeColour}, {"SeriesFlowAfter", "после", kAfterColour}};
    for (const auto &s : series) {
        ChartBarSeries *bars = chart->addBarSeries(QString::fromLatin1(s.name));
        bars->setMarkText([bars](int i) { return flowMarkText(bars->value(i)); });
        bars->setLegendEntry(QString::fromUtf8(s.title), s.colour);
    }
    chart->setAxisRange(Chart::Axis::Left, 0, 1);
    QLinearGradient shade(0, 1, 0, 0);
    shade.setCoordinateMode(QGradient::ObjectMode);
    shade.setColorAt(0, QColor(234, 234, 234));
    shade.setColorAt(1, Qt::white);
    chart->setBackground(QBrush(shade));
    chart->setPlotBackground(QBrush(shade));
    const QPen grey(QColor(169, 169, 169));
    for (const Chart::Axis axis : {Chart::Axis::Bottom, Chart::Axis::Left}) {
        chart->setAxisLook(axis, {QPen(QColor(64, 64, 64)), grey, grey, 4, 2});
        chart->setGridPen(axis, QPen(QColor(169, 169, 169), 0, Qt::DotLine));
    }
    return chart;
}

// Where the time axis ends: at the visit's pulse, the latest time of its
// curves, rounded up to the half millisecond the labels step by; with no
// curve, the scope's first range.
double timeAxisEnd(const CurveSet &curves)
{
    double end = 0;
    const auto reach = [&end](const Curve &curve) {
        for (const double x : curve.x)
            if (std::isfinite(x))
                end = std::max(end, x);
    };
    for (const Curve &trace : curves.traces)
        reach(trace);
    reach(curves.etalon);
    return end > 0 ? std::ceil(end / kTimeLabelStep) * kTimeLabelStep : kScopeTimeAxis;
}

void draw(ChartSeries &series, const Curve &curve)
{
    series.setPoints(curve.x.data(), curve.y.data(), curve.size());
}

} // namespace

QString flowMarkText(double value)
{
    // Flows are whole millilitres; a value beyond the int range has no mark worth reading.
    const double cut = std::trunc(value);
    if (!(std::abs(cut) <= double(std::numeric_limits<int>::max())))
        return QString::number(cut, 'f', 0);
    return QString::asprintf("%2d", int(cut));
}

ReportCharts::ReportCharts() : m_curves(makeCurvesChart()), m_flows(makeFlowsChart())
{
    m_before = m_flows->barSeries()[0];
    m_after = m_flows->barSeries()[1];
}

ReportCharts::~ReportCharts() = default;

QImage ReportCharts::curvesImage(const CurveSet &curves, const CurveColours &colours, QSize size)
{
    const QVector<ChartSeries *> &series = m_curves->series();
    // The legend names the curves this visit has.
    for (int c = 0; c < kScopeChannels; ++c) {
        series[c]->setColor(colours.channel[std::size_t(c)]);
        draw(*series[c], curves.traces[std::size_t(c)]);
        series[c]->setInLegend(series[c]->count() > 0);
    }
    series[kScopeChannels]->setColor(colours.etalon);
    draw(*series[kScopeChannels], curves.etalon);
    series[kScopeChannels]->setInLegend(series[kScopeChannels]->count() > 0);
    draw(*series[kScopeChannels + 1], curves.points);
    // The current axis shows the scope's first range, 0 to 5 A, which holds
    // the curves of most injectors; it widens to hold a curve beyond it
    // rather than cut the curve off.
    m_curves->setAxisRange(Chart::Axis::Left, kCurrentAxis.lower, kCurrentAxis.upper);
    m_curves->fitValueAxis();
    const Chart::Range fitted = m_curves->axisRange(Chart::Axis::Left);
    m_curves->setAxisRange(Chart::Axis::Left, std::min(fitted.lower, kCurrentAxis.lower),
                           std::max(fitted.upper, kCurrentAxis.upper));
    m_curves->setAxisRange(Chart::Axis::Bottom, 0, timeAxisEnd(curves));
    return m_curves->toImage(size);
}

QImage ReportCharts::flowsImage(const VisitFlows &flows)
{
    m_before->clear();
    m_after->clear();
    double low = 0, high = 0;
    // The two bars of a channel stand side by side at the channel's place,
    // also when only one of them was measured; channels without either get
    // no place.
    int place = 0;
    for (int c = 0; c < kScopeChannels; ++c) {
        const int before = flows.before[std::size_t(c)];
        const int after = flows.after[std::size_t(c)];
        if (before == 0 && after == 0)
            continue;
        ++place;
        const QString label = QString::number(c + 1);
        if (before != 0)
            m_before->addBar(before, label, kBeforeColour, place);
        if (after != 0)
            m_after->addBar(after, label, kAfterColour, place);
        low = std::min<double>({low, double(before), double(after)});
        high = std::max<double>({high, double(before), double(after)});
    }
    // From zero to the longest bar, with room beyond it for the marks.
    const double room = std::max(1.0, (high - low) * 0.15);
    m_flows->setAxisRange(Chart::Axis::Left, low < 0 ? low - room : 0, high > 0 ? high + room : (low < 0 ? 0 : 1));
    return m_flows->toImage(kChartSize);
}

} // namespace brx::report
