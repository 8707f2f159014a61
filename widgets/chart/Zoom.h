#pragma once

#include <QObject>
#include <QPointF>

class QMouseEvent;
class QRect;

namespace brx::chart {

class Plot;

// Zoom by dragging a dotted rectangle with the left button: dragged right and
// down it zooms in, up or to the left it goes back to the whole view. No
// other button ever starts a rectangle, and another button pressed during a
// drag abandons it. A press on the legend is a click on a check box, never
// the start of a zoom.
class Zoom : public QObject {
public:
    explicit Zoom(Plot &plot);

    void setEnabled(bool on);
    bool zoomed() const { return m_zoomed; }

    // Before the chart library sees a press.
    void pressing(const QMouseEvent &event);
    // After it saw the release: whether the release is the chart's own (not
    // the end of a click on the legend).
    bool released();

private:
    void accepted(const QRect &rect, QMouseEvent *event);

    Plot &m_plot;
    bool m_enabled = false;
    bool m_zoomed = false;
    bool m_pressOnLegend = false;
    QPointF m_pressPos;
};

} // namespace brx::chart
