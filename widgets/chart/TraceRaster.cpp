#include "widgets/chart/TraceRaster.h"

#include <algorithm>
#include <cmath>

namespace brx::chart {

namespace {

// std::floor for a value the clipping has brought within the image: the same
// result without the call into the maths library that the baseline
// instruction set needs for it.
inline int floorToInt(double v)
{
    const int t = int(v);
    return t - (v < t);
}

} // namespace

void reduceToPixelColumns(const QVector<QPointF> &points, QVector<QPointF> &out)
{
    out.clear();
    const auto column = [](const QPointF &p) { return std::floor(p.x() + 0.5); };
    const int n = int(points.size());
    for (int first = 0; first < n;) {
        const double col = column(points[first]);
        int last = first, low = first, high = first;
        while (last + 1 < n && column(points[last + 1]) == col) {
            ++last;
            if (points[last].y() < points[low].y())
                low = last;
            if (points[last].y() > points[high].y())
                high = last;
        }
        out.push_back(points[first]);
        const int a = std::min(low, high), b = std::max(low, high);
        if (a != first && a != last)
            out.push_back(points[a]);
        if (b != a && b != first && b != last)
            out.push_back(points[b]);
        if (last != first)
            out.push_back(points[last]);
        first = last + 1;
    }
}

bool TraceRaster::suits(const QCPPainter *painter, const QPen &pen)
{
    return !painter->modes().testFlag(QCPPainter::pmVectorized) && !painter->antialiasing()
           && painter->transform().type() <= QTransform::TxTranslate && pen.style() == Qt::SolidLine
           && pen.color().alpha() == 255;
}

QImage *TraceRaster::directTarget(QCPPainter *painter, const QRect &area)
{
    QPaintDevice *device = painter->device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
         && format != QImage::Format_ARGB32)
        || image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform &t = painter->transform();
    if (t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    const QRect placed = area.translated(int(t.dx()), int(t.dy()));
    return image->rect().contains(placed) ? image : nullptr;
}

void TraceRaster::polyline(const QVector<QPointF> &points, const QRect &area, const QPen &pen, QCPPainter *painter)
{
    m_area = area;
    if (QImage *target = directTarget(painter, area)) {
        const QPoint at = area.topLeft() + painter->transform().map(QPoint(0, 0));
        m_direct = true;
        m_w = area.width();
        m_h = area.height();
        m_stride = int(target->bytesPerLine() / 4);
        m_bits = reinterpret_cast<QRgb *>(target->scanLine(at.y())) + at.x();
    } else {
        if (m_image.size() != area.size()) {
            m_image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            m_image.fill(Qt::transparent);
            m_set.clear();
            m_dirty = {};
        }
        m_direct = false;
        m_w = m_image.width();
        m_h = m_image.height();
        m_bits = reinterpret_cast<QRgb *>(m_image.bits());
        m_stride = int(m_image.bytesPerLine() / 4);
    }
    m_colour = pen.color().rgba();
    m_width = std::max(1, int(std::lround(pen.widthF())));
    const QPointF origin = area.topLeft();
    reduceToPixelColumns(points, m_reduced);
    for (int i = 1; i < m_reduced.size(); ++i)
        segment(m_reduced[i - 1] - origin, m_reduced[i] - origin);
}

void TraceRaster::draw(QCPPainter *painter)
{
    if (m_set.empty()) {
        m_dirty = {};
        return;
    }
    const QRect dirty = QRect(QPoint(m_dirty.left, m_dirty.top), QPoint(m_dirty.right, m_dirty.bottom)) & m_image.rect();
    painter->drawImage(m_area.topLeft() + dirty.topLeft(), m_image, dirty);
    for (const int at : m_set)
        m_bits[at] = 0;
    m_set.clear();
    m_dirty = {};
}

// Called for every pixel of every trace: kept inline in the line loop.
inline void TraceRaster::set(int x, int y)
{
    if (unsigned(x) >= unsigned(m_w) || unsigned(y) >= unsigned(m_h))
        return;
    const int at = y * m_stride + x;
    if (!m_direct && m_bits[at] == 0)
        m_set.push_back(at);
    m_bits[at] = m_colour;
}

inline void TraceRaster::plot(int x, int y)
{
    set(x, y);
    for (int k = 1; k < m_width; ++k) {
        set(x + k, y);
        set(x, y + k);
    }
}

void TraceRaster::segment(QPointF a, QPointF b)
{
    // A point without a value (or beyond any scale) joins nothing.
    if (!(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x()) && std::isfinite(b.y())))
        return;
    // Liang-Barsky against the image, widened by one pixel on each side. A
    // segment with both ends inside keeps t0 = 0 and t1 = 1, and most do: the
    // divisions are skipped for them.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto inside = [this](QPointF p) { return p.x() >= -1 && p.x() <= m_w && p.y() >= -1 && p.y() <= m_h; };
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() + 1, m_w - a.x(), a.y() + 1, m_h - a.y()};
    if (!(inside(a) && inside(b))) {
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
    }
    int x = floorToInt(a.x() + t0 * dx + 0.5), y = floorToInt(a.y() + t0 * dy + 0.5);
    const int x1 = floorToInt(a.x() + t1 * dx + 0.5), y1 = floorToInt(a.y() + t1 * dy + 0.5);
    // What the segment may set, widened by the pen: the part laid over the plot.
    m_dirty.add(std::min(x, x1), std::min(y, y1));
    m_dirty.add(std::max(x, x1) + m_width - 1, std::max(y, y1) + m_width - 1);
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

FastLine::FastLine(QCPAxis *key, QCPAxis *value, TraceRaster *raster) : QCPGraph(key, value), m_raster(raster)
{
    setLayer(QStringLiteral("traces"));
}

void FastLine::draw(QCPPainter *painter)
{
    m_rasterising = m_raster && TraceRaster::suits(painter, mPen);
    if (!(m_rasterising && m_ownMapping && drawMappedHere(painter)))
        QCPGraph::draw(painter);
    m_rasterising = false;
}

bool FastLine::drawMappedHere(QCPPainter *painter)
{
    QCPAxis *key = mKeyAxis.data();
    QCPAxis *value = mValueAxis.data();
    // What the general drawing would add: fills, scatter symbols, selection,
    // other line styles, other scales, a reversed or vertical key axis.
    if (!key || !value || mLineStyle != lsLine || !mScatterStyle.isNone() || mBrush.style() != Qt::NoBrush ||
        selected() || key->scaleType() != QCPAxis::stLinear || value->scaleType() != QCPAxis::stLinear ||
        key->orientation() != Qt::Horizontal || key->rangeReversed() || value->rangeReversed())
        return false;
    if (key->range().size() <= 0 || mDataContainer->isEmpty())
        return true;
    // The visible points and one beyond each end, so that the line reaches the edges.
    const auto begin = mDataContainer->findBegin(key->range().lower);
    const auto end = mDataContainer->findEnd(key->range().upper);
    // The axes' own mapping, written out with its operations in the same
    // order, so that every point lands on the same pixel.
    const QRect rect = key->axisRect()->rect();
    const QRect valueRect = value->axisRect()->rect();
    const double keyLower = key->range().lower, keySize = key->range().size();
    const double valueLower = value->range().lower, valueSize = value->range().size();
    const double width = rect.width(), left = rect.left();
    const double height = valueRect.height(), bottom = valueRect.bottom();
    const QPen pen = mPen;
    // A point without a value breaks the line, as it does in the general drawing.
    const auto flush = [&] {
        if (m_pixels.size() >= 2)
            m_raster->polyline(m_pixels, rect, pen, painter);
        m_pixels.clear();
    };
    m_pixels.clear();
    m_pixels.reserve(int(end - begin));
    for (auto it = begin; it != end; ++it) {
        if (std::isnan(it->value)) {
            flush();
            continue;
        }
        m_pixels.push_back(QPointF((it->key - keyLower) / keySize * width + left,
                                   bottom - (it->value - valueLower) / valueSize * height));
    }
    flush();
    return true;
}

void FastLine::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                    const QCPGraphDataContainer::const_iterator &begin,
                                    const QCPGraphDataContainer::const_iterator &end) const
{
    if (!m_rasterising) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    // The library's sampling places a column's extremes at fractions of the
    // column, which round into the next one: the picture would change.
    lineData->resize(int(end - begin));
    std::copy(begin, end, lineData->begin());
}

void FastLine::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    const QPen pen = painter->pen();
    if (lines.size() < 2 || !m_raster || !TraceRaster::suits(painter, pen)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    m_raster->polyline(lines, mKeyAxis->axisRect()->rect(), pen, painter);
}

} // namespace brx::chart
