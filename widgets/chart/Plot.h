#pragma once

#include "widgets/Chart.h"

#include <qcustomplot.h>

#include <memory>

namespace brx::chart {

class TraceRaster;
class Zoom;

// The chart library's plot behind a Chart, filling it and drawing it. It
// takes no mouse input of its own: the chart hands it its mouse events, so
// that the chart and whatever lies on it (the etalon's name) share one cursor
// and one handler. What the chart's pieces keep with the library's objects
// lives here.
class Plot : public QCustomPlot {
    Q_OBJECT
public:
    explicit Plot(Chart &owner);
    ~Plot() override;

    QCPAxis *axis(Chart::Axis which) const;

    // Fits the value axis to the visible data, when it is automatic and not zoomed.
    void fitValueAxis();
    bool valueAuto = false;

    // Draws the fast lines of this plot (made with the first of them).
    TraceRaster *traceRaster();
    Zoom &zoom() { return *m_zoom; }

    QCPTextElement *title = nullptr;
    bool legendChecks = true;          // the legend's entries carry check boxes
    QCPLayoutGrid *legendRow = nullptr; // the legend's row above the plot, once made
    QCPBarsGroup *barsGroup = nullptr;  // with the first bar series
    QSharedPointer<QCPAxisTickerText> barTicker;

    // The chart's mouse events.
    void takePress(QMouseEvent *event);
    void takeMove(QMouseEvent *event) { mouseMoveEvent(event); }
    // Whether the release is the chart's own (not the end of a click on the legend).
    bool takeRelease(QMouseEvent *event);
    void takeDoubleClick(QMouseEvent *event) { mouseDoubleClickEvent(event); }
    void takeWheel(QWheelEvent *event) { wheelEvent(event); }

    const QBrush &backgroundBrush() const { return mBackgroundBrush; }

protected:
    // Copies the paint buffer that holds an opaque background, rather than
    // filling the widget and blending the buffer over it: the same pixels,
    // for one pass over the plot's memory instead of three.
    void paintEvent(QPaintEvent *event) override;

private:
    friend class BackgroundFill;
    friend class FilledBuffer;
    // Whether the background is one opaque colour, which the bottom layer fills.
    bool opaqueBackground() const;
    Chart &m_owner;
    TraceRaster *m_traceRaster = nullptr;
    std::unique_ptr<Zoom> m_zoom;
    QRect m_laidOut; // the rectangle the plot was last laid out for
    QBrush m_filledWith; // the background the bottom layer last filled
};

} // namespace brx::chart
