#pragma once

#include <QString>
#include <QVector>

namespace brx {

class ChartSeries;
namespace store { class Table; }

// A curve as it is stored and read: its points in stored order.
struct Curve {
    QVector<double> x, y;
    int size() const { return int(x.size()); }
    bool operator==(const Curve &) const = default;
};

// The curve held in a field pair of the current record (X field, Y field).
// Only the points present whole in both fields are read, in stored order,
// without sorting or merging; a field without a value gives no points.
Curve readCurve(const store::Table &table, const QString &xField, const QString &yField);
// Replaces the field pair's content with the curve (the record must be in edit
// or insert state; it is stored when the record is posted).
void writeCurve(store::Table &table, const QString &xField, const QString &yField, const Curve &curve);

// Between a chart series and a field pair.
Curve curveOf(const ChartSeries &series);
void showCurve(const Curve &curve, ChartSeries &series);
void readCurve(const store::Table &table, const QString &xField, const QString &yField, ChartSeries &series);
void writeCurve(store::Table &table, const QString &xField, const QString &yField, const ChartSeries &series);

} // namespace brx
