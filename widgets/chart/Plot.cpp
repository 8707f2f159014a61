#include "widgets/chart/Plot.h"

#include "widgets/chart/Legend.h"
#include "widgets/chart/TraceRaster.h"
#include "widgets/chart/Zoom.h"

#include <algorithm>

namespace brx::chart {

// The plot's background colour as the first thing its bottom layer draws, so
// that the paint buffer under every layer is opaque. Drawn wherever the plot
// is drawn (the screen, an image, paper); where the library fills the same
// colour first too, the pixels are the same.
class BackgroundFill : public QCPLayerable {
public:
    explicit BackgroundFill(Plot &plot) : QCPLayerable(&plot, QStringLiteral("background")), m_plot(plot)
    {
        // Below the plot area's own background, the first thing of the bottom layer.
        moveToLayer(layer(), true);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *) const override {}
    // The layer clips each of its things one row higher than it says; the
    // fill covers the bottom row too.
    QRect clipRect() const override { return m_plot.viewport().adjusted(0, 0, 0, 1); }
    void draw(QCPPainter *painter) override
    {
        if (!m_plot.opaqueBackground())
            return;
        painter->fillRect(m_plot.viewport(), m_plot.backgroundBrush());
        m_plot.m_filledWith = m_plot.backgroundBrush();
    }

private:
    Plot &m_plot;
};

// The paint buffer under every layer: an image, which the trace rasteriser
// writes its pixels into directly. Where the bottom layer fills the whole of
// it with an opaque background, clearing it first would only write every
// pixel twice a replot.
class FilledBuffer : public QCPAbstractPaintBuffer {
public:
    FilledBuffer(const QSize &size, double ratio, const Plot &plot) : QCPAbstractPaintBuffer(size, ratio), m_plot(plot)
    {
        FilledBuffer::reallocateBuffer();
    }
    QCPPainter *startPainting() override
    {
        auto *painter = new QCPPainter(&m_image);
        painter->setRenderHint(QPainter::Antialiasing);
        return painter;
    }
    void draw(QCPPainter *painter) const override
    {
        if (painter && painter->isActive())
            painter->drawImage(0, 0, m_image);
    }
    void clear(const QColor &colour) override
    {
        if (!m_plot.opaqueBackground())
            m_image.fill(colour);
    }

protected:
    void reallocateBuffer() override
    {
        setInvalidated();
        m_image = QImage(mSize * mDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(mDevicePixelRatio);
        // Never shown as it comes from memory, should a paint come before the first replot.
        m_image.fill(Qt::transparent);
    }

private:
    const Plot &m_plot;
    QImage m_image;
};

Plot::Plot(Chart &owner) : QCustomPlot(&owner), m_owner(owner), m_zoom(std::make_unique<Zoom>(*this))
{
    setObjectName(QStringLiteral("plot"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(owner.rect());
    legend->setVisible(false);
    connectLegendChecks(*this);
    new BackgroundFill(*this);
    // One paint buffer for every layer: the zoom rectangle, which alone would
    // have a buffer of its own, is drawn seldom; a whole replot serves it.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    mPaintBuffers.clear();
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
        new FilledBuffer(viewport().size(), mBufferDevicePixelRatio, *this)));
    // The plot follows the chart's size, also while the chart is hidden and
    // hears of no resize. And a replot chooses the axis labels before it lays
    // the plot out, so the first one at a new size (or the very first, or one
    // made before the chart was ever shown) would label for the old size.
    // Laying out first, only then, gives the labels the plot's real length.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        if (geometry() != m_owner.rect())
            setGeometry(m_owner.rect());
        if (rect() == m_laidOut)
            return;
        m_laidOut = rect();
        setViewport(m_laidOut);
        updateLayout();
    });
}

Plot::~Plot() = default;

bool Plot::opaqueBackground() const
{
    return mBackgroundPixmap.isNull() && mBackgroundBrush.style() == Qt::SolidPattern
           && mBackgroundBrush.color().alpha() == 255;
}

void Plot::paintEvent(QPaintEvent *event)
{
    // Until a replot has filled the buffers with this background, and on a
    // screen of another pixel ratio (which the library adapts the buffers to),
    // the library paints.
    if (!opaqueBackground() || m_filledWith != mBackgroundBrush || hasInvalidatedPaintBuffers()
        || mPaintBuffers.isEmpty() || !qFuzzyCompare(devicePixelRatioF(), mBufferDevicePixelRatio)) {
        QCustomPlot::paintEvent(event);
        return;
    }
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    mPaintBuffers.front()->draw(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (qsizetype i = 1; i < mPaintBuffers.size(); ++i)
        mPaintBuffers[i]->draw(&painter);
}

QCPAxis *Plot::axis(Chart::Axis which) const
{
    switch (which) {
    case Chart::Axis::Bottom: return xAxis;
    case Chart::Axis::Left: return yAxis;
    case Chart::Axis::Top: return xAxis2;
    case Chart::Axis::Right: return yAxis2;
    }
    return xAxis;
}

TraceRaster *Plot::traceRaster()
{
    if (!m_traceRaster) {
        // The traces lie below the marked points and bars of the main layer.
        addLayer(QStringLiteral("traces"), layer(QStringLiteral("main")), QCustomPlot::limBelow);
        m_traceRaster = new TraceRaster(this);
    }
    return m_traceRaster;
}

void Plot::fitValueAxis()
{
    if (!valueAuto || m_zoom->zoomed())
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

void Plot::takePress(QMouseEvent *event)
{
    m_zoom->pressing(*event);
    mousePressEvent(event);
}

bool Plot::takeRelease(QMouseEvent *event)
{
    mouseReleaseEvent(event);
    return m_zoom->released();
}

} // namespace brx::chart
