#include "widgets/Chart.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace brx {
namespace {

// Tick labels through a formatter of our own (the charts' own label formats).
// With a step, the ticks stand at that step wherever labels that close fit the
// axis, and at the smallest of 2, 4, 10, 20, 40, 100 ... times it elsewhere.
class FormatTicker : public QCPAxisTicker {
public:
    FormatTicker(QCPAxis *axis, std::function<QString(double)> f, double step)
        : m_axis(axis), m_format(std::move(f)), m_step(step)
    {
    }

    // The same labels on another axis (a chart that takes over this one's settings).
    QSharedPointer<QCPAxisTicker> copyFor(QCPAxis *axis) const
    {
        return QSharedPointer<QCPAxisTicker>(new FormatTicker(axis, m_format, m_step));
    }

protected:
    QString getTickLabel(double tick, const QLocale &, QChar, int) override { return m_format(tick); }
    double getTickStep(const QCPRange &range) override
    {
        return m_step > 0 ? readableStep(range) : QCPAxisTicker::getTickStep(range);
    }

private:
    double readableStep(const QCPRange &range) const
    {
        const bool horizontal = m_axis->orientation() == Qt::Horizontal;
        const QRect plot = m_axis->axisRect()->rect();
        const int length = horizontal ? plot.width() : plot.height();
        if (length <= 0 || !(range.size() > 0))
            return m_step;
        // The label of the largest magnitude, at one end of the range, is the widest.
        const QFontMetrics fm(m_axis->tickLabelFont());
        const int label = horizontal ? std::max(fm.horizontalAdvance(m_format(range.lower)),
                                                fm.horizontalAdvance(m_format(range.upper)))
                                     : fm.height();
        const double room = label + fm.height(); // a label and a gap as high as the text
        for (double decade = 1; decade < 1e12; decade *= 10)
            for (const int k : {1, 2, 4}) {
                const double step = m_step * k * decade;
                if (step / range.size() * length >= room)
                    return step;
            }
        return m_step;
    }

    QCPAxis *m_axis;
    std::function<QString(double)> m_format;
    double m_step;
};

// A legend entry with a check box: a click hides or shows its series.
class CheckLegendItem : public QCPAbstractLegendItem {
public:
    CheckLegendItem(QCPLegend *legend, QCPAbstractPlottable *plottable)
        : QCPAbstractLegendItem(legend), m_plottable(plottable)
    {
        setAntialiased(true);
    }
    QCPAbstractPlottable *plottable() const { return m_plottable; }

protected:
    void draw(QCPPainter *painter) override
    {
        const QRect r = mRect;
        const int box = 11;
        const QRect check(r.left(), r.top() + (r.height() - box) / 2, box, box);
        painter->setPen(QPen(QColor(0x60, 0x60, 0x60)));
        painter->setBrush(Qt::white);
        painter->drawRect(check);
        if (m_plottable->visible()) {
            QPen tick(QColor(0x20, 0x20, 0x20), 1.8);
            painter->setPen(tick);
            painter->drawLine(QPointF(check.left() + 2.5, check.center().y() + 0.5),
                              QPointF(check.left() + 4.5, check.bottom() - 2.5));
            painter->drawLine(QPointF(check.left() + 4.5, check.bottom() - 2.5),
                              QPointF(check.right() - 2, check.top() + 2.5));
        }
        const int lineLeft = check.right() + 5;
        QPen line = m_plottable->pen();
        line.setWidthF(3);
        painter->setPen(line);
        const int y = r.top() + r.height() / 2;
        painter->drawLine(QLineF(lineLeft, y, lineLeft + 18, y));
        painter->setPen(QPen(mTextColor));
        painter->setFont(mFont);
        painter->drawText(QRect(lineLeft + 24, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          text());
    }
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics fm(mFont);
        const QSize text = fm.size(0, this->text());
        return QSize(11 + 5 + 18 + 6 + text.width(), std::max(text.height(), 13)) + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    // Blanks that padded a title out to a legend column would only space a
    // row of entries unevenly.
    QString text() const { return m_plottable->name().trimmed(); }

    QCPAbstractPlottable *m_plottable;
};

// A point series whose points may carry a text mark beside them.
class MarkedCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    std::function<QString(int)> markText;

protected:
    void draw(QCPPainter *painter) override
    {
        QCPCurve::draw(painter);
        if (!markText)
            return;
        painter->setPen(QPen(pen().color()));
        painter->setFont(parentPlot()->font());
        const QFontMetrics fm(painter->font());
        int i = 0;
        for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
            const QString text = markText(i);
            if (text.isEmpty())
                continue;
            const QPointF p = coordsToPixels(it->key, it->value);
            // Right-aligned, five pixels above the point.
            const QRectF box(p.x() - fm.horizontalAdvance(text), p.y() - 5 - fm.height(),
                             fm.horizontalAdvance(text), fm.height());
            painter->drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
        }
    }
};

} // namespace

// The traces of a chart, rasterised by our own line drawing into one scratch
// image of the plot area and laid over the plot in a single blend. The
// painter's own per-pixel line drawing, with a pen one pixel wide drawn once
// for each pixel of thickness, cost more than everything else of a scope
// refresh together, fifty times a second; this costs a fraction.
//
// Lines are one pixel wide, thickened by setting each pixel once more to the
// right and once below for each further pixel of pen width; solid colour, no
// antialiasing. Segments are clipped to the image first, so a trace far off
// scale costs no more than one on it. The pixels set are remembered and reset
// after the blend, so the image needs no clearing of its own.
class TraceRaster : public QCPLayerable {
public:
    explicit TraceRaster(QCustomPlot *plot) : QCPLayerable(plot, QStringLiteral("traces")) {}

    // It lays the image over the traces, so it must come after the last of them.
    void moveAfterTraces() { moveToLayer(layer(), false); }

    // Whether a line with this pen on this painter can be drawn here.
    static bool suits(const QCPPainter *painter, const QPen &pen)
    {
        return !painter->modes().testFlag(QCPPainter::pmVectorized) && !painter->antialiasing()
               && painter->transform().type() <= QTransform::TxTranslate && pen.style() == Qt::SolidLine
               && pen.color().alpha() == 255;
    }

    // `points` and `area` in the painter's coordinates, as the chart library gives them.
    void polyline(const QVector<QPointF> &points, const QRect &area, const QPen &pen)
    {
        if (m_image.size() != area.size()) {
            m_image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            m_image.fill(Qt::transparent);
            m_set.clear();
            m_dirty = {};
        }
        m_area = area;
        m_w = m_image.width();
        m_h = m_image.height();
        m_bits = reinterpret_cast<QRgb *>(m_image.bits());
        m_stride = int(m_image.bytesPerLine() / 4);
        m_colour = pen.color().rgba();
        m_width = std::max(1, int(std::lround(pen.widthF())));
        const QPointF origin = area.topLeft();
        for (int i = 1; i < points.size(); ++i)
            segment(points[i - 1] - origin, points[i] - origin);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *) const override {}

    // Drawn after the traces of its layer: lays the image over them, then resets it.
    void draw(QCPPainter *painter) override
    {
        if (m_set.empty())
            return;
        const QRect dirty(QPoint(m_dirty.left, m_dirty.top), QPoint(m_dirty.right, m_dirty.bottom));
        painter->drawImage(m_area.topLeft() + dirty.topLeft(), m_image, dirty);
        for (const int at : m_set)
            m_bits[at] = 0;
        m_set.clear();
        m_dirty = {};
    }

private:
    void segment(QPointF a, QPointF b)
    {
        // Liang-Barsky against the image, widened by one pixel on each side.
        double t0 = 0, t1 = 1;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x() + 1, m_w - a.x(), a.y() + 1, m_h - a.y()};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return;
        }
        int x = int(std::floor(a.x() + t0 * dx + 0.5)), y = int(std::floor(a.y() + t0 * dy + 0.5));
        const int x1 = int(std::floor(a.x() + t1 * dx + 0.5)), y1 = int(std::floor(a.y() + t1 * dy + 0.5));
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        const int ax = std::abs(x1 - x), ay = std::abs(y1 - y);
        int err = ax - ay;
        for (;;) {
            plot(x, y);
            if (x == x1 && y == y1)
                break;
            const int e2 = 2 * err;
            if (e2 > -ay) {
                err -= ay;
                x += sx;
            }
            if (e2 < ax) {
                err += ax;
                y += sy;
            }
        }
    }

    void plot(int x, int y)
    {
        set(x, y);
        for (int k = 1; k < m_width; ++k) {
            set(x + k, y);
            set(x, y + k);
        }
    }

    void set(int x, int y)
    {
        if (unsigned(x) >= unsigned(m_w) || unsigned(y) >= unsigned(m_h))
            return;
        const int at = y * m_stride + x;
        if (m_bits[at] == 0) {
            m_set.push_back(at);
            m_dirty.add(x, y);
        }
        m_bits[at] = m_colour;
    }

    struct Box {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        void add(int x, int y)
        {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    };

    QImage m_image;
    QRect m_area;
    QRgb *m_bits = nullptr;
    int m_w = 0, m_h = 0, m_stride = 0;
    QRgb m_colour = 0;
    int m_width = 1;
    std::vector<int> m_set;
    Box m_dirty;
};

namespace {

// A fast line: drawn by the chart's trace rasteriser where it can, otherwise
// (printing, vector export, antialiasing, scaled displays) by the chart library.
class FastLine : public QCPGraph {
public:
    FastLine(QCPAxis *key, QCPAxis *value, TraceRaster *raster) : QCPGraph(key, value), m_raster(raster)
    {
        setLayer(QStringLiteral("traces"));
    }

protected:
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override
    {
        const QPen pen = painter->pen();
        if (lines.size() < 2 || !m_raster || !TraceRaster::suits(painter, pen)) {
            QCPGraph::drawLinePlot(painter, lines);
            return;
        }
        m_raster->polyline(lines, mKeyAxis->axisRect()->rect(), pen);
    }

private:
    TraceRaster *m_raster;
};

// The row that holds a legend above the plot. Its left margin follows the
// plot's through a margin group; reporting no margin of its own keeps it from
// holding on to the widest margin the plot ever had.
class LegendRow : public QCPLayoutGrid {
protected:
    int calculateAutoMargin(QCP::MarginSide) override { return 0; }
};

} // namespace

class ColouredBars : public QCPBars {
public:
    using QCPBars::QCPBars;
    QVector<QColor> colours;
    QVector<QString> labels;
    std::function<QString(int)> markText;

protected:
    void draw(QCPPainter *painter) override
    {
        int i = 0;
        for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
            const QRectF r = getBarRect(it->key, it->value);
            painter->setPen(QPen(colours.value(i).darker(130)));
            painter->setBrush(colours.value(i));
            painter->drawRect(r);
        }
        if (markText)
            drawMarks(painter);
    }

private:
    // Each mark in a small framed box centred above its bar (below a bar
    // that hangs down), so that it reads on any bar colour.
    void drawMarks(QCPPainter *painter)
    {
        painter->setFont(parentPlot()->font());
        const QFontMetrics fm(painter->font());
        int i = 0;
        for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
            const QString text = markText(i);
            if (text.isEmpty())
                continue;
            const QRectF bar = getBarRect(it->key, it->value);
            const QPointF pos = dataPixelPosition(i);
            // The box fits the text exactly: a mark of "%2d" keeps its lead blank.
            const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
            const bool down = it->value < 0;
            const double top = down ? bar.bottom() + 4 : pos.y() - 4 - size.height();
            const QRectF box(bar.center().x() - size.width() / 2, top, size.width(), size.height());
            painter->setPen(QPen(Qt::gray));
            painter->setBrush(QColor(0xFF, 0xFF, 0xE1));
            painter->drawRect(box);
            painter->setPen(QPen(Qt::black));
            painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        }
    }
};

ChartBarSeries::ChartBarSeries(Chart *chart, const QString &name)
    : m_chart(chart), m_bars(new ColouredBars(chart->xAxis, chart->yAxis))
{
    m_bars->setObjectName(name);
    m_bars->setName(name);
    m_bars->setWidth(0.6);
    m_bars->removeFromLegend();
}

void ChartBarSeries::clear()
{
    m_bars->data()->clear();
    m_bars->colours.clear();
    m_bars->labels.clear();
    m_chart->barsChanged();
}

void ChartBarSeries::addBar(double value, const QString &label, const QColor &colour, int place)
{
    const int last = count() > 0 ? int(std::lround((m_bars->data()->constEnd() - 1)->key)) : 0;
    m_bars->addData(place > last ? place : last + 1, value);
    m_bars->colours.push_back(colour);
    m_bars->labels.push_back(label);
    m_chart->barsChanged();
}

int ChartBarSeries::place(int i) const { return int(std::lround((m_bars->data()->constBegin() + i)->key)); }

int ChartBarSeries::count() const { return m_bars->data()->size(); }
double ChartBarSeries::value(int i) const { return (m_bars->data()->constBegin() + i)->value; }
QString ChartBarSeries::label(int i) const { return m_bars->labels.value(i); }
QColor ChartBarSeries::colour(int i) const { return m_bars->colours.value(i); }
QString ChartBarSeries::name() const { return m_bars->name(); }
void ChartBarSeries::setMarkText(std::function<QString(int)> text) { m_bars->markText = std::move(text); }
QString ChartBarSeries::markText(int i) const { return m_bars->markText && i >= 0 && i < count() ? m_bars->markText(i) : QString(); }
QCPBars *ChartBarSeries::plottable() const { return m_bars; }

ChartSeries::ChartSeries(Chart *chart, Kind kind, const QString &name) : m_chart(chart), m_kind(kind)
{
    if (kind == Kind::FastLine) {
        TraceRaster *raster = chart->traceRaster();
        auto *g = new FastLine(chart->xAxis, chart->yAxis, raster);
        raster->moveAfterTraces();
        g->setAdaptiveSampling(true);
        m_plottable = g;
    } else {
        // A curve keeps its points in the order added, which marked points need.
        auto *c = new MarkedCurve(chart->xAxis, chart->yAxis);
        c->setLineStyle(QCPCurve::lsNone);
        c->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 7));
        m_plottable = c;
    }
    m_plottable->setObjectName(name);
    m_plottable->setName(name);
    m_plottable->removeFromLegend();
}

QString ChartSeries::name() const { return m_plottable->objectName(); }

void ChartSeries::setColor(const QColor &c)
{
    QPen pen = m_plottable->pen();
    pen.setColor(c);
    m_plottable->setPen(pen);
    if (m_kind == Kind::Point) {
        auto *curve = static_cast<QCPCurve *>(m_plottable);
        QCPScatterStyle s = curve->scatterStyle();
        s.setPen(QPen(c));
        s.setBrush(c);
        curve->setScatterStyle(s);
    }
}

QColor ChartSeries::color() const { return m_plottable->pen().color(); }

void ChartSeries::setLineWidth(double width)
{
    QPen pen = m_plottable->pen();
    pen.setWidthF(width);
    m_plottable->setPen(pen);
}

void ChartSeries::setTitle(const QString &t) { m_plottable->setName(t); }
QString ChartSeries::title() const { return m_plottable->name(); }
void ChartSeries::setVisible(bool on) { m_plottable->setVisible(on); }
bool ChartSeries::isVisible() const { return m_plottable->visible(); }

void ChartSeries::setInLegend(bool on)
{
    QCPLegend *legend = m_chart->legend;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto *item = dynamic_cast<CheckLegendItem *>(legend->item(i));
        if (item && item->plottable() == m_plottable) {
            if (!on)
                legend->removeItem(i);
            return;
        }
    }
    if (on)
        legend->addItem(new CheckLegendItem(legend, m_plottable));
}

int ChartSeries::count() const { return m_plottable->interface1D()->dataCount(); }
double ChartSeries::x(int i) const { return m_plottable->interface1D()->dataMainKey(i); }
double ChartSeries::y(int i) const { return m_plottable->interface1D()->dataMainValue(i); }

void ChartSeries::clear()
{
    if (m_kind == Kind::FastLine)
        static_cast<QCPGraph *>(m_plottable)->data()->clear();
    else
        static_cast<QCPCurve *>(m_plottable)->data()->clear();
}

void ChartSeries::setPoints(const QVector<double> &xs, const QVector<double> &ys)
{
    setPoints(xs.constData(), ys.constData(), int(std::min(xs.size(), ys.size())));
}

void ChartSeries::setPoints(const double *xs, const double *ys, int n)
{
    if (m_kind == Kind::FastLine) {
        auto data = static_cast<QCPGraph *>(m_plottable)->data();
        // Same size: overwrite in place; the traces keep their length from pass to pass.
        if (data->size() != n) {
            data->clear();
            QVector<QCPGraphData> points(n);
            for (int i = 0; i < n; ++i)
                points[i] = QCPGraphData(xs[i], ys[i]);
            data->set(points, true);
            return;
        }
        int i = 0;
        for (auto it = data->begin(); it != data->end(); ++it, ++i) {
            it->key = xs[i];
            it->value = ys[i];
        }
    } else {
        auto data = static_cast<QCPCurve *>(m_plottable)->data();
        QVector<QCPCurveData> points(n);
        for (int i = 0; i < n; ++i)
            points[i] = QCPCurveData(i, xs[i], ys[i]);
        data->set(points, true);
    }
}

void ChartSeries::addPoint(double x, double y)
{
    if (m_kind == Kind::FastLine) {
        static_cast<QCPGraph *>(m_plottable)->addData(x, y);
    } else {
        auto *c = static_cast<QCPCurve *>(m_plottable);
        const double t = c->data()->isEmpty() ? 0.0 : (c->data()->constEnd() - 1)->t + 1.0;
        c->addData(t, x, y);
    }
}

void ChartSeries::removeLast()
{
    if (count() == 0)
        return;
    // Each container sorts by its own key (time for lines, insertion order for points).
    if (m_kind == Kind::FastLine) {
        auto d = static_cast<QCPGraph *>(m_plottable)->data();
        d->remove((d->constEnd() - 1)->sortKey());
    } else {
        auto d = static_cast<QCPCurve *>(m_plottable)->data();
        d->remove((d->constEnd() - 1)->sortKey());
    }
}

void ChartSeries::setMarkText(std::function<QString(int)> text)
{
    if (m_kind == Kind::Point)
        static_cast<MarkedCurve *>(m_plottable)->markText = std::move(text);
}

void ChartSeries::shareDataWith(const ChartSeries &other)
{
    if (m_kind == Kind::Point && other.m_kind == Kind::Point)
        static_cast<QCPCurve *>(m_plottable)->setData(static_cast<QCPCurve *>(other.m_plottable)->data());
}

void ChartSeries::assignFrom(const ChartSeries &other)
{
    m_plottable->setPen(other.m_plottable->pen());
    m_plottable->setVisible(other.m_plottable->visible());
    if (m_kind == Kind::Point && other.m_kind == Kind::Point) {
        auto *to = static_cast<QCPCurve *>(m_plottable);
        const auto *from = static_cast<const QCPCurve *>(other.m_plottable);
        to->setScatterStyle(from->scatterStyle());
        to->setLineStyle(from->lineStyle());
        static_cast<MarkedCurve *>(m_plottable)->markText = static_cast<const MarkedCurve *>(from)->markText;
    }
    QVector<double> xs, ys;
    for (int i = 0; i < other.count(); ++i) {
        xs.push_back(other.x(i));
        ys.push_back(other.y(i));
    }
    setPoints(xs, ys);
}

Chart::Chart(QWidget *parent) : QCustomPlot(parent)
{
    legend->setVisible(false);
    connect(this, &QCustomPlot::legendClick, this, [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
        if (auto *check = dynamic_cast<CheckLegendItem *>(item))
            legendToggled(check->plottable());
    });
    connect(selectionRect(), &QCPSelectionRect::accepted, this, &Chart::onRectAccepted);
    // A replot chooses the axis labels before it lays the plot out, so the
    // first one at a new size (or the very first, or one made before the chart
    // was ever shown) would label for the old size. Laying out first, only
    // then, gives the labels the plot's real length.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        if (rect() == m_laidOut)
            return;
        m_laidOut = rect();
        setViewport(m_laidOut);
        updateLayout();
    });
}

Chart::~Chart()
{
    qDeleteAll(m_series);
    qDeleteAll(m_barSeries);
}

TraceRaster *Chart::traceRaster()
{
    if (!m_traceRaster) {
        // The traces lie below the marked points and bars of the main layer.
        addLayer(QStringLiteral("traces"), layer(QStringLiteral("main")), QCustomPlot::limBelow);
        m_traceRaster = new TraceRaster(this);
    }
    return m_traceRaster;
}

ChartSeries *Chart::addSeries(ChartSeries::Kind kind, const QString &name)
{
    auto *s = new ChartSeries(this, kind, name);
    m_series.push_back(s);
    return s;
}

ChartBarSeries *Chart::addBarSeries(const QString &name)
{
    if (!m_barsGroup) {
        m_barsGroup = new QCPBarsGroup(this);
        m_barsGroup->setSpacing(0);
        m_barTicker.reset(new QCPAxisTickerText);
        xAxis->setTicker(m_barTicker);
    }
    auto *s = new ChartBarSeries(this, name);
    m_barSeries.push_back(s);
    m_barsGroup->append(s->plottable());
    // One series keeps its bars at 0.6 of a place; more share 0.8 of it.
    const double width = m_barSeries.size() == 1 ? 0.6 : 0.8 / m_barSeries.size();
    for (auto *bars : std::as_const(m_barSeries))
        bars->plottable()->setWidth(width);
    return s;
}

void Chart::barsChanged()
{
    m_barTicker->clear();
    int places = 0;
    // A place is named by the first series that has a bar there.
    for (const auto *bars : std::as_const(m_barSeries))
        for (int i = 0; i < bars->count(); ++i) {
            const int key = bars->place(i);
            places = std::max(places, key);
            if (!m_barTicker->ticks().contains(key))
                m_barTicker->addTick(key, bars->label(i));
        }
    // The bottom axis follows the bars.
    if (places > 0)
        xAxis->setRange(0.4, places + 0.6);
}

ChartSeries *Chart::seriesByName(const QString &name) const
{
    for (auto *s : m_series)
        if (s->name() == name)
            return s;
    return nullptr;
}

void Chart::setTitle(const QString &title)
{
    if (!m_title) {
        plotLayout()->insertRow(0);
        // The chart's own font with its fall-back families, larger and bold.
        QFont titleFont = font();
        titleFont.setPointSize(11);
        titleFont.setBold(true);
        m_title = new QCPTextElement(this, title, titleFont);
        m_title->setObjectName(QStringLiteral("title"));
        plotLayout()->addElement(0, 0, m_title);
    }
    m_title->setText(title);
}

QString Chart::title() const { return m_title ? m_title->text() : QString(); }

void Chart::showLegendAbovePlot()
{
    legend->setVisible(true);
    if (m_legendRow)
        return;
    axisRect()->insetLayout()->take(legend);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    legend->setBorderPen(Qt::NoPen);
    legend->setBrush(Qt::NoBrush);
    // The row: the legend at its left, an empty cell taking the rest; its
    // left margin follows the plot's, so the entries start above the plot.
    m_legendRow = new LegendRow;
    const int row = m_title ? 1 : 0;
    plotLayout()->insertRow(row);
    plotLayout()->addElement(row, 0, m_legendRow);
    plotLayout()->setRowStretchFactor(row, 0.001);
    m_legendRow->addElement(0, 0, legend);
    m_legendRow->expandTo(1, 2);
    m_legendRow->setColumnStretchFactors({0.001, 1});
    auto *left = new QCPMarginGroup(this);
    axisRect()->setMarginGroup(QCP::msLeft, left);
    m_legendRow->setMarginGroup(QCP::msLeft, left);
}

void Chart::setLabelFormat(QCPAxis *axis, std::function<QString(double)> format, double step)
{
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new FormatTicker(axis, std::move(format), step)));
}

void Chart::fitValueAxis()
{
    if (!m_valueAuto || m_zoomed)
        return;
    bool found = false;
    QCPRange all;
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable *p = plottable(i);
        if (!p->visible() || p->interface1D()->dataCount() == 0)
            continue;
        bool ok = false;
        const QCPRange r = p->getValueRange(ok, QCP::sdBoth, xAxis->range());
        if (!ok)
            continue;
        all = found ? QCPRange(std::min(all.lower, r.lower), std::max(all.upper, r.upper)) : r;
        found = true;
    }
    if (!found)
        return;
    if (all.size() <= 0)
        all = QCPRange(all.lower - 0.5, all.upper + 0.5);
    yAxis->setRange(all);
}

void Chart::setZoomEnabled(bool on)
{
    m_zoomEnabled = on;
    setSelectionRectMode(on ? QCP::srmCustom : QCP::srmNone);
    selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    selectionRect()->setBrush(Qt::NoBrush);
}

QPointF Chart::toAxes(const QPointF &pixel) const
{
    return {xAxis->pixelToCoord(pixel.x()), yAxis->pixelToCoord(pixel.y())};
}

void Chart::mousePressEvent(QMouseEvent *event)
{
    // A press on the legend is a click on a check box, never the start of a
    // zoom: with the rectangle active the legend would not see the click.
    // QCustomPlot starts its rectangle for any button; only the left one
    // zooms here, and another button pressed during a drag abandons it.
    m_pressOnLegend = legend->visible() && legend->selectTest(event->position(), false) >= 0;
    m_pressPos = event->position();
    if (m_zoomEnabled) {
        const bool zoomDrag = event->button() == Qt::LeftButton && !m_pressOnLegend;
        if (!zoomDrag && selectionRect()->isActive())
            selectionRect()->cancel();
        setSelectionRectMode(zoomDrag ? QCP::srmCustom : QCP::srmNone);
    }
    QCustomPlot::mousePressEvent(event);
}

void Chart::mouseReleaseEvent(QMouseEvent *event)
{
    QCustomPlot::mouseReleaseEvent(event);
    if (m_zoomEnabled)
        setSelectionRectMode(QCP::srmCustom);
    const bool onLegend = m_pressOnLegend;
    m_pressOnLegend = false;
    if (!onLegend)
        emit mouseUp(event->button(), event->position());
}

void Chart::onRectAccepted(const QRect &rect, QMouseEvent *event)
{
    const QPointF end = event->position();
    const QPointF start = m_pressPos;
    // Dragged to the right and down: zoom in. Up or to the left: back to the whole view.
    const bool zoomIn = end.x() > start.x() && end.y() > start.y();
    if (zoomIn && rect.width() > 2 && rect.height() > 2) {
        xAxis->setRange(xAxis->pixelToCoord(rect.left()), xAxis->pixelToCoord(rect.right()));
        yAxis->setRange(yAxis->pixelToCoord(rect.bottom()), yAxis->pixelToCoord(rect.top()));
        m_zoomed = true;
    } else if (!zoomIn) {
        m_zoomed = false;
        fitValueAxis();
    }
    replot();
}

void Chart::legendToggled(QCPAbstractPlottable *p)
{
    p->setVisible(!p->visible());
    replot();
}

void Chart::assignSettings(const Chart &o)
{
    setBackground(o.background());
    for (auto pair : {std::pair{xAxis, o.xAxis}, std::pair{yAxis, o.yAxis}, std::pair{xAxis2, o.xAxis2},
                      std::pair{yAxis2, o.yAxis2}}) {
        QCPAxis *to = pair.first;
        const QCPAxis *from = pair.second;
        to->setVisible(from->visible());
        to->setRange(from->range());
        to->setLabel(from->label());
        to->setLabelFont(from->labelFont());
        to->setTickLabelFont(from->tickLabelFont());
        if (const auto *format = dynamic_cast<const FormatTicker *>(from->ticker().data()))
            to->setTicker(format->copyFor(to));
        else
            to->setTicker(from->ticker());
        to->setBasePen(from->basePen());
        to->grid()->setVisible(from->grid()->visible());
        to->grid()->setPen(from->grid()->pen());
    }
    axisRect()->setBackground(o.axisRect()->background());
    legend->setVisible(o.legend->visible());
    legend->setFont(o.legend->font());
    m_valueAuto = o.m_valueAuto;
    if (!o.title().isEmpty())
        setTitle(o.title());
}

} // namespace brx
