#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <qcustomplot.h>

namespace brx {

// One series of a chart: a fast line (points sorted by time, drawn joined) or
// a point series (points kept in the order added, drawn as marks).
class ChartSeries {
public:
    enum class Kind { FastLine, Point };

    ChartSeries(QCustomPlot *plot, Kind kind, const QString &name);

    Kind kind() const { return m_kind; }
    QString name() const;
    QCPAbstractPlottable *plottable() const { return m_plottable; }

    void setColor(const QColor &c);
    QColor color() const;
    void setTitle(const QString &legendTitle);
    QString title() const;
    void setVisible(bool on);
    bool isVisible() const;

    int count() const;
    double x(int i) const;
    double y(int i) const;
    void clear();
    void setPoints(const QVector<double> &xs, const QVector<double> &ys);
    void addPoint(double x, double y);
    void removeLast();

    // Takes over look and points of another series (used by the report copy of the scope).
    void assignFrom(const ChartSeries &other);

private:
    Kind m_kind;
    QCPAbstractPlottable *m_plottable;
};

// A chart on QCustomPlot, owning its series.
class Chart : public QCustomPlot {
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    ChartSeries *addSeries(ChartSeries::Kind kind, const QString &name);
    const QVector<ChartSeries *> &series() const { return m_series; }
    ChartSeries *seriesByName(const QString &name) const;

    // Takes over the chart's own settings (axes, titles, legend, background);
    // the series stay as they are.
    void assignSettings(const Chart &other);

private:
    QVector<ChartSeries *> m_series;
};

// A colour value of the store (0x00BBGGRR, red in the lowest byte) as a QColor, and back.
QColor colorFromValue(int value);
int valueFromColor(const QColor &c);

} // namespace brx
