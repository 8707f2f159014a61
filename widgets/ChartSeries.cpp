/*
 * Series that Chart owns. Each one wraps either a fast line sorted by x or a curve whose points
 * keep the order added. Item holds the plot object, and each method branches on which of the two
 * is set. Points are read back through the plot's generic data interface, so count, x and y behave
 * the same for both kinds. The constructor hides every series from the legend until setInLegend is
 * called.
 */
#include "widgets/Chart.h"

#include "widgets/chart/Legend.h"
#include "widgets/chart/Marks.h"
#include "widgets/chart/Plot.h"
#include "widgets/chart/TraceRaster.h"

#include <algorithm>

namespace brx {

// Exactly one of the two is set, as the kind says; `plottable` is that one.
struct ChartSeries::Item {
    // The shared base used for pen, visibility, name and data access.
    QCPAbstractPlottable *plottable = nullptr;
    chart::FastLine *line = nullptr;
    chart::MarkedCurve *curve = nullptr;
};

ChartSeries::ChartSeries(Chart *chart, Kind kind, const QString &name)
    : m_chart(chart), m_kind(kind), m_item(std::make_unique<Item>())
{
    chart::Plot &plot = *chart->m_plot;
    if (kind == Kind::FastLine) {
        chart::TraceRaster *raster = plot.traceRaster();
        // A fast line draws through the plot's shared trace raster.
        m_item->line = new chart::FastLine(plot.xAxis, plot.yAxis, raster);
        raster->moveAfterTraces();
        m_item->line->setAdaptiveSampling(true);
        m_item->plottable = m_item->line;
    } else {
        // A curve keeps its points in the order added, which marked points need.
        m_item->curve = new chart::MarkedCurve(plot.xAxis, plot.yAxis);
        m_item->curve->setLineStyle(QCPCurve::lsNone);
        // No joining line: points show only as circles of size 7.
        m_item->curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 7));
        m_item->plottable = m_item->curve;
    }
    // objectName stays the lookup name for seriesByName, while setTitle changes only the legend
    // name.
    m_item->plottable->setObjectName(name);
    m_item->plottable->setName(name);
    m_item->plottable->removeFromLegend();
}

ChartSeries::~ChartSeries() = default;

QString ChartSeries::name() const { return m_item->plottable->objectName(); }

void ChartSeries::setColor(const QColor &c)
{
    // The pen is modified rather than replaced, so width and colour survive each other's setters.
    QPen pen = m_item->plottable->pen();
    pen.setColor(c);
    m_item->plottable->setPen(pen);
    if (m_item->curve) {
        // A point series also takes the colour for its circles' outline and fill.
        QCPScatterStyle s = m_item->curve->scatterStyle();
        s.setPen(QPen(c));
        s.setBrush(c);
        m_item->curve->setScatterStyle(s);
    }
}

QColor ChartSeries::color() const { return m_item->plottable->pen().color(); }

void ChartSeries::setLineWidth(double width)
{
    QPen pen = m_item->plottable->pen();
    pen.setWidthF(width);
    m_item->plottable->setPen(pen);
}

void ChartSeries::setTitle(const QString &t) { m_item->plottable->setName(t); }
QString ChartSeries::title() const { return m_item->plottable->name(); }
void ChartSeries::setVisible(bool on) { m_item->plottable->setVisible(on); }
bool ChartSeries::isVisible() const { return m_item->plottable->visible(); }
void ChartSeries::setInLegend(bool on) { chart::setInLegend(*m_chart->m_plot, m_item->plottable, on); }

int ChartSeries::count() const { return m_item->plottable->interface1D()->dataCount(); }
// Gives the point's x for both kinds; for a curve, its order parameter is not exposed here.
double ChartSeries::x(int i) const { return m_item->plottable->interface1D()->dataMainKey(i); }
double ChartSeries::y(int i) const { return m_item->plottable->interface1D()->dataMainValue(i); }

void ChartSeries::clear()
{
    if (m_item->line)
        m_item->line->data()->clear();
    else
        m_item->curve->data()->clear();
}

void ChartSeries::setPoints(const QVector<double> &xs, const QVector<double> &ys)
{
    // The shorter vector sets the count: 5 xs and 3 ys give 3 points.
    setPoints(xs.constData(), ys.constData(), int(std::min(xs.size(), ys.size())));
}

void ChartSeries::setPoints(const double *xs, const double *ys, int n)
{
    if (m_item->line) {
        auto data = m_item->line->data();
        // Same size: overwrite in place; the traces keep their length from pass to pass.
        if (data->size() != n) {
            data->clear();
            QVector<QCPGraphData> points(n);
            for (int i = 0; i < n; ++i)
                points[i] = QCPGraphData(xs[i], ys[i]);
            // Passing true says the points are already sorted, so xs must rise. The in-place path
            // below does not re-sort either.
            data->set(points, true);
            return;
        }
        int i = 0;
        for (auto it = data->begin(); it != data->end(); ++it, ++i) {
            it->key = xs[i];
            it->value = ys[i];
        }
    } else {
        QVector<QCPCurveData> points(n);
        for (int i = 0; i < n; ++i)
            points[i] = QCPCurveData(i, xs[i], ys[i]);
        m_item->curve->data()->set(points, true);
    }
}

void ChartSeries::addPoint(double x, double y)
{
    if (m_item->line) {
        m_item->line->addData(x, y);
    } else {
        auto *c = m_item->curve;
        // The order parameter is one past the last: 0, 1, 2 give 3, and an empty curve starts at
        // 0.
        const double t = c->data()->isEmpty() ? 0.0 : (c->data()->constEnd() - 1)->t + 1.0;
        c->addData(t, x, y);
    }
}

void ChartSeries::removeLast()
{
    // Does nothing on an empty series.
    if (count() == 0)
        return;
    // Each container sorts by its own key (time for lines, insertion order for points).
    if (m_item->line) {
        auto d = m_item->line->data();
        // For a line, the point removed is the one with the largest x, not necessarily the last
        // one added.
        d->remove((d->constEnd() - 1)->sortKey());
    } else {
        auto d = m_item->curve->data();
        d->remove((d->constEnd() - 1)->sortKey());
    }
}

void ChartSeries::setMarkText(std::function<QString(int)> text)
{
    // Ignored for a fast line, which draws no marks.
    if (m_item->curve)
        m_item->curve->markText = std::move(text);
}

void ChartSeries::shareDataWith(const ChartSeries &other)
{
    // Done only when both are point series. The two then hold one container, so a change through
    // either shows in both.
    if (m_item->curve && other.m_item->curve)
        m_item->curve->setData(other.m_item->curve->data());
}

void ChartSeries::assignFrom(const ChartSeries &other)
{
    // Copies pen and visibility but not the title or the legend entry.
    m_item->plottable->setPen(other.m_item->plottable->pen());
    m_item->plottable->setVisible(other.m_item->plottable->visible());
    if (m_item->curve && other.m_item->curve) {
        m_item->curve->setScatterStyle(other.m_item->curve->scatterStyle());
        m_item->curve->setLineStyle(other.m_item->curve->lineStyle());
        m_item->curve->markText = other.m_item->curve->markText;
    }
    QVector<double> xs, ys;
    for (int i = 0; i < other.count(); ++i) {
        xs.push_back(other.x(i));
        ys.push_back(other.y(i));
    }
    // A curve's order parameter is renumbered 0 to n - 1. A source line is already sorted by x,
    // which the sorted set in setPoints requires.
    setPoints(xs, ys);
}

ChartSeries *Chart::addSeries(ChartSeries::Kind kind, const QString &name)
{
    auto *s = new ChartSeries(this, kind, name);
    // The chart keeps the pointer in m_series.
    m_series.push_back(s);
    return s;
}

ChartSeries *Chart::seriesByName(const QString &name) const
{
    // The first series whose name matches, or nullptr.
    for (auto *s : m_series)
        if (s->name() == name)
            return s;
    return nullptr;
}

} // namespace brx
