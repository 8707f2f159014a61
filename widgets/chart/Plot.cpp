#include "widgets/chart/Plot.h"

#include "widgets/chart/Legend.h"
#include "widgets/chart/TraceRaster.h"
#include "widgets/chart/Zoom.h"

#include <algorithm>

namespace brx::chart {

Plot::Plot(Chart &owner) : QCustomPlot(&owner), m_owner(owner), m_zoom(std::make_unique<Zoom>(*this))
{
    setObjectName(QStringLiteral("plot"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(owner.rect());
    legend->setVisible(false);
    connectLegendChecks(*this);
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
