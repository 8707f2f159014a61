#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPen>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

namespace brx {

class Chart;
namespace chart {
class ColouredBars;
class Plot;
} // namespace chart

// One series of a chart: a fast line (points sorted by time, drawn joined) or
// a point series (points kept in the order added, drawn as circles with an
// optional text mark beside each).
class ChartSeries {
public:
    enum class Kind { FastLine, Point };

    ChartSeries(Chart *chart, Kind kind, const QString &name);
    ~ChartSeries();

    Kind kind() const { return m_kind; }
    QString name() const;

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
    struct Item; // the chart library's series behind this one
    Chart *m_chart;
    Kind m_kind;
    std::unique_ptr<Item> m_item;
};

class ChartBarSeries;

// A chart that owns its series: optional title, axis label formats, a legend
// whose entries carry check boxes, and zoom by dragging a dotted rectangle
// with the left button (dragging up and to the left undoes it; no other
// button ever starts a rectangle). It holds the chart library's plot, which
// draws it; nothing of the library shows here.
class Chart : public QWidget {
    Q_OBJECT
public:
    enum class Axis { Bottom, Left, Top, Right };
    struct Range {
        double lower = 0, upper = 0;
        double size() const { return upper - lower; }
        double center() const { return (lower + upper) / 2; }
        bool operator==(const Range &) const = default;
    };
    // How an axis line and its ticks are drawn; the ticks stand inside the plot.
    struct AxisLook {
        QPen line, tick, subTick;
        int tickLength = 5, subTickLength = 2;
    };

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
    // The names of the places on the bottom axis, by place.
    QMap<double, QString> placeNames() const;

    // Above the plot, in the chart's font, larger and bold.
    void setTitle(const QString &title);
    QString title() const;
    // Where the title's text stands, centred across the top of the chart, in
    // the chart's pixels (empty without a title); what lies on the chart
    // keeps clear of it.
    QRect titleRect() const;

    void setAxisTitle(Axis axis, const QString &title);
    void setAxisVisible(Axis axis, bool on);
    // An empty or reversed range leaves the axis as it is.
    void setAxisRange(Axis axis, double lower, double upper);
    void setAxisLower(Axis axis, double lower);
    void setAxisUpper(Axis axis, double upper);
    Range axisRange(Axis axis) const;
    // Tick labels of the axis through our own format, a tick every `step`
    // axis units; where the axis is too short for labels that close, the
    // smallest of 2, 4, 10, 20, 40, 100 ... times the step that keeps them
    // apart. 0: a step the chart chooses.
    void setLabelFormat(Axis axis, std::function<QString(double)> format, double step = 0);
    // The font of the axis's title and tick labels.
    void setAxisFont(Axis axis, const QFont &font);
    QFont axisFont(Axis axis) const;
    void setAxisLook(Axis axis, const AxisLook &look);
    void setGridPen(Axis axis, const QPen &pen);
    // The ticks and their labels as the last drawing placed them.
    QVector<double> ticks(Axis axis) const;
    QVector<QString> tickLabels(Axis axis) const;

    void setLegendVisible(bool on);
    bool legendVisible() const;
    void setLegendFont(const QFont &font);
    // The legend in a row of its own between the title and the plot, its
    // entries side by side from the plot's left edge, so that it never covers
    // the data.
    void showLegendAbovePlot();
    // Where the legend and its entries were last drawn, in the chart's pixels.
    QRect legendRect() const;
    int legendEntryCount() const;
    QRect legendEntryRect(int i) const;
    // The name entry i shows.
    QString legendEntryTitle(int i) const;
    // Whether the entries carry the check boxes that hide and show their
    // series (on by default); a chart for paper does without.
    void setLegendChecks(bool on);

    // Behind the whole chart, and behind the plot area alone.
    void setBackground(const QBrush &brush);
    void setPlotBackground(const QBrush &brush);
    // The plot area as last laid out, in the chart's pixels.
    QRect plotRect() const;
    // Smooth edges for the series; a scope drawn fifty times a second does without.
    void setSeriesAntialiased(bool on);

    // The value axis follows the data (unless the user zoomed in).
    void setValueAxisAutomatic(bool on);
    bool valueAxisAutomatic() const;
    // Fits the value axis to the visible data, when it is automatic and not zoomed.
    void fitValueAxis();
    void setZoomEnabled(bool on);
    bool zoomed() const;

    // Pixel position to axis values (bottom axis, left axis), and back.
    QPointF toAxes(const QPointF &pixel) const;
    QPointF toPixel(const QPointF &axes) const;

    // Draws the chart anew, now; the screen shows it at its next repaint.
    void replot();
    // Draws it once the event loop runs, however often asked until then.
    void queueReplot();
    // The whole chart drawn at the image's size over what the image holds.
    void renderInto(QImage &image);
    // The whole chart drawn at that size on white.
    QImage toImage(QSize size);

    // Takes over the chart's own settings (axes, titles, legend, background);
    // the series stay as they are.
    void assignSettings(const Chart &other);

signals:
    // A mouse button went up over the chart (after any zoom it ended).
    void mouseUp(Qt::MouseButton button, QPointF pixel);
    // The chart was drawn anew.
    void replotted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class ChartSeries;
    friend class ChartBarSeries;
    // The bottom axis after a change of any bar series: its labels and range.
    void barsChanged();

    chart::Plot *m_plot;
    QVector<ChartSeries *> m_series;
    QVector<ChartBarSeries *> m_barSeries;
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
    QString name() const;
    // The series' entry in the legend: its name there and the colour its
    // sample is drawn in.
    void setLegendEntry(const QString &title, const QColor &colour);

    // The text shown above bar i (empty: no mark); none while unset.
    void setMarkText(std::function<QString(int)> text);
    QString markText(int i) const;

private:
    friend class Chart;
    ChartBarSeries(Chart *chart, const QString &name);

    Chart *m_chart;
    chart::ColouredBars *m_bars;
};

} // namespace brx
