#pragma once

#include <QImage>
#include <QRect>
#include <qcustomplot.h>

#include <climits>
#include <vector>

namespace brx::chart {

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
// A polyline in pixels reduced, per pixel column (x rounded as the rasteriser
// rounds it), to the column's first, lowest, highest and last point in their
// order. Within a column a line only runs up and down, so the rasteriser sets
// the same pixels for both: a 2500-point trace on a few hundred columns is
// drawn from a fraction of its segments.
void reduceToPixelColumns(const QVector<QPointF> &points, QVector<QPointF> &out);

class TraceRaster : public QCPLayerable {
public:
    // On the plot's layer "traces", which the caller made.
    explicit TraceRaster(QCustomPlot *plot) : QCPLayerable(plot, QStringLiteral("traces")) {}

    // It lays the image over the traces, so it must come after the last of them.
    void moveAfterTraces() { moveToLayer(layer(), false); }

    // Whether a line with this pen on this painter can be drawn here.
    static bool suits(const QCPPainter *painter, const QPen &pen);

    // `points` and `area` in the painter's coordinates, as the chart library
    // gives them. Where the painter paints an image that holds the whole
    // area (the plot's paint buffer), the pixels go straight into it: the
    // traces are opaque and the layer above them is drawn later, so laying
    // an image of them over it would give the same pixels for one more pass
    // over the plot.
    void polyline(const QVector<QPointF> &points, const QRect &area, const QPen &pen, QCPPainter *painter);

protected:
    void applyDefaultAntialiasingHint(QCPPainter *) const override {}
    // Drawn after the traces of its layer: lays the image over them, then resets it.
    void draw(QCPPainter *painter) override;

private:
    void segment(QPointF a, QPointF b);
    void plot(int x, int y);
    void set(int x, int y);

    struct Box {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        void add(int x, int y)
        {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    };

    // The image painted on, where the pixels go straight in; else null.
    static QImage *directTarget(QCPPainter *painter, const QRect &area);

    QImage m_image;
    QRect m_area;
    bool m_direct = false; // the pixels go into the painter's image
    QRgb *m_bits = nullptr;
    int m_w = 0, m_h = 0, m_stride = 0;
    QRgb m_colour = 0;
    int m_width = 1;
    std::vector<int> m_set;
    Box m_dirty;
    QVector<QPointF> m_reduced;
};

// A fast line: drawn by the chart's trace rasteriser where it can, otherwise
// (printing, vector export, antialiasing, scaled displays) by the chart library.
class FastLine : public QCPGraph {
public:
    // On the layer of the raster's traces.
    FastLine(QCPAxis *key, QCPAxis *value, TraceRaster *raster);

    // Whether a plain line on linear axes maps its points to pixels itself
    // (on by default) or through the chart library's general mapping, which
    // gives the same pixels at several times the cost; tests compare them.
    void setOwnMapping(bool on) { m_ownMapping = on; }

protected:
    void draw(QCPPainter *painter) override;
    // Every point for the rasteriser, which reduces by its own pixel columns;
    // the chart library's sampling for its own drawing.
    void getOptimizedLineData(QVector<QCPGraphData> *lineData, const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;

private:
    // The points in pixels, mapped in one plain loop; false where this line
    // or its axes need the library's general drawing.
    bool drawMappedHere(QCPPainter *painter);

    TraceRaster *m_raster;
    bool m_rasterising = false; // while drawn by the rasteriser
    bool m_ownMapping = true;
    QVector<QPointF> m_pixels;
};

} // namespace brx::chart
