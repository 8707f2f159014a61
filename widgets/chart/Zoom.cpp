/*
 * Turns the chart library's selection rectangle into drag-to-zoom: its accepted signal reaches
 * accepted, which sets both axis ranges or fits the value axis. pressing must run before the
 * library sees each press and switches the rectangle off for any press but a left one off the
 * legend; released switches it back on.
 */
#include "widgets/chart/Zoom.h"

#include "widgets/chart/Plot.h"

namespace brx::chart {

Zoom::Zoom(Plot &plot) : m_plot(plot)
{
    connect(m_plot.selectionRect(), &QCPSelectionRect::accepted, this, &Zoom::accepted);
}

void Zoom::setEnabled(bool on)
{
    m_enabled = on;
    m_plot.setSelectionRectMode(on ? QCP::srmCustom : QCP::srmNone);
    m_plot.selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    m_plot.selectionRect()->setBrush(Qt::NoBrush);
}

void Zoom::pressing(const QMouseEvent &event)
{
    // With the rectangle active the legend would not see the click. The chart
    // library starts its rectangle for any button; only the left one zooms here.
    QCPLegend *legend = m_plot.legend;
    m_pressOnLegend = legend->visible() && legend->selectTest(event.position(), false) >= 0;
    m_pressPos = event.position();
    if (!m_enabled)
        return;
    const bool zoomDrag = event.button() == Qt::LeftButton && !m_pressOnLegend;
    if (!zoomDrag && m_plot.selectionRect()->isActive())
        m_plot.selectionRect()->cancel();
    m_plot.setSelectionRectMode(zoomDrag ? QCP::srmCustom : QCP::srmNone);
}

bool Zoom::released()
{
    if (m_enabled)
        m_plot.setSelectionRectMode(QCP::srmCustom);
    const bool onLegend = m_pressOnLegend;
    m_pressOnLegend = false;
    return !onLegend;
}

void Zoom::accepted(const QRect &rect, QMouseEvent *event)
{
    const QPointF end = event->position();
    const QPointF start = m_pressPos;
    const bool zoomIn = end.x() > start.x() && end.y() > start.y();
    QCPAxis *x = m_plot.xAxis, *y = m_plot.yAxis;
    // A right-and-down drag of 2 pixels or less either way changes no range, and only replots.
    if (zoomIn && rect.width() > 2 && rect.height() > 2) {
        x->setRange(x->pixelToCoord(rect.left()), x->pixelToCoord(rect.right()));
        // The rectangle's bottom pixel gives the range's lower value, since pixel y grows
        // downward.
        y->setRange(y->pixelToCoord(rect.bottom()), y->pixelToCoord(rect.top()));
        m_zoomed = true;
    } else if (!zoomIn) {
        m_zoomed = false;
        m_plot.fitValueAxis();
    }
    m_plot.replot();
}

} // namespace brx::chart
