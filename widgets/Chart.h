#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <qcustomplot.h>

#include <functional>

namespace brx {

class Chart;
class TraceRaster;

// One series of a chart: a fast line (points sorted by time, drawn joined) or
// a point series (points kept in the order added, drawn as circles with an
// optional text mark beside each).
class ChartSeries {
public:
    enum class Kind { FastLine, Point };

    ChartSeries(Chart *chart, Kind kind, const QString &name);

    Kind kind() const { return m_kind; }
    QString name() const;
    QCPAbstractPlottable *plottable() const { return m_plottable; }

    void setColor(const QColor &c);
    QColor color() const;
    void setLineWidth(double width);
    void setTitle(const QString &legendTitle);
    QString title() const;
    void setVisible(bool on);
    bool isVisible() const;
    // Listed in the chart's legend (with a check box that hides and shows it).
    void setInLegend(bool on);

    int count() const;
    double x(int i) const;
    double y(int i) const;
    void clear();
    void setPoints(const QVector<double> &xs, const QVector<double> &ys);
    // Replaces the points, reusing the series' storage (no allocation once grown).
    void setPoints(const double *xs, const double *ys, int n);
    void addPoint(double x, double y);
    void removeLast();

    // Point series: the text shown beside point i (empty: no mark).
    void setMarkText(std::function<QString(int)> text);
    // Point series: show the points of another point series, sharing them, so
    // that every change of one shows in the other at once.
    void shareDataWith(const ChartSeries &other);

    // Takes over look and points of another series (the report copy of the scope).
    void assignFrom(const ChartSeries &other);

private:
    Chart *m_chart;
    Kind m_kind;
    QCPAbstractPlottable *m_plottable;
};

class ChartBarSeries;

// A chart on QCustomPlot, owning its series: optional title, axis label
// formats, a legend whose entries carry check boxes, and zoom by dragging a
// dotted rectangle with the left button (dragging up and to the left undoes
// it; no other button ever starts a rectangle).
class Chart : public QCustomPlot {
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    ChartSeries *addSeries(ChartSeries::Kind kind, const QString &name);
    const QVector<ChartSeries *> &series() const { return m_series; }
    ChartSeries *seriesByName(const QString &name) const;
    // A bar series, owned by the chart like the other series. The bar series
    // of one chart stand side by side at each place, in the order made (a
    // series without a bar there leaves its slot empty); the bottom axis names
    // each place by the label of the first series that has a bar there.
    ChartBarSeries *addBarSeries(const QString &name);
    const QVector<ChartBarSeries *> &barSeries() const { return m_barSeries; }

    void setTitle(const QString &title);
    QString title() const;
    // The legend in a row of its own between the title and the plot, its
    // entries side by side from the plot's left edge, so that it never covers
    // the data.
    void showLegendAbovePlot();
    // Tick labels of the axis through a formatter of our own, a tick every
    // `step` axis units; where the axis is too short for labels that close, the
    // smallest of 2, 4, 10, 20, 40, 100 ... times the step that keeps them
    // apart. 0: a step the chart chooses.
    static void setLabelFormat(QCPAxis *axis, std::function<QString(double)> format, double step = 0);
    // The value axis follows the data (unless the user zoomed in).
    void setValueAxisAutomatic(bool on) { m_valueAuto = on; }
    bool valueAxisAutomatic() const { return m_valueAuto; }
    // Fits the value axis to the visible data, when it is automatic and not zoomed.
    void fitValueAxis();
    void setZoomEnabled(bool on);
    bool zoomed() const { return m_zoomed; }

    // Pixel position to axis values (bottom axis, left axis).
    QPointF toAxes(const QPointF &pixel) const;

    // Takes over the chart's own settings (axes, titles, legend, background);
    // the series stay as they are.
    void assignSettings(const Chart &other);

signals:
    // A mouse button went up over the chart (after any zoom it ended).
    void mouseUp(Qt::MouseButton button, QPointF pixel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class ChartSeries;
    friend class ChartBarSeries;
    // Draws the fast lines of this chart (made with the first of them).
    TraceRaster *traceRaster();
    TraceRaster *m_traceRaster = nullptr;

    void onRectAccepted(const QRect &rect, QMouseEvent *event);
    void legendToggled(QCPAbstractPlottable *p);

    QVector<ChartSeries *> m_series;
    QVector<ChartBarSeries *> m_barSeries;
    QCPBarsGroup *m_barsGroup = nullptr;
    QSharedPointer<QCPAxisTickerText> m_barTicker;
    // The bottom axis after a change of any bar series: its labels and range.
    void barsChanged();
    QCPLayoutGrid *m_legendRow = nullptr;
    QCPTextElement *m_title = nullptr;
    bool m_valueAuto = false;
    bool m_zoomEnabled = false;
    bool m_zoomed = false;
    bool m_pressOnLegend = false;
    QPointF m_pressPos;
    QRect m_laidOut; // the widget's rectangle the plot was last laid out for
};

// A bar series in which every bar has its own colour and its own label on the
// bottom axis; bars stand at places 1, 2, 3 ... in the order added, or at the
// place given (which must lie beyond the series' last bar). Made and owned by
// Chart::addBarSeries.
class ChartBarSeries {
public:
    void clear();
    void addBar(double value, const QString &label, const QColor &colour, int place = 0);
    int count() const;
    int place(int i) const;
    double value(int i) const;
    QString label(int i) const;
    QColor colour(int i) const;
    QCPBars *plottable() const;
    QString name() const;

    // The text shown above bar i (empty: no mark); none while unset.
    void setMarkText(std::function<QString(int)> text);
    QString markText(int i) const;

private:
    friend class Chart;
    ChartBarSeries(Chart *chart, const QString &name);

    Chart *m_chart;
    class ColouredBars *m_bars;
};

} // namespace brx
