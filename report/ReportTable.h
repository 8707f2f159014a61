#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace brx::report {

// A small table on the page: a heading row, then rows of cells, each column
// as wide as its widest cell. The font is Arial at the largest size up to
// 8 pt at which every column fits the frame; rows below the frame are left out.
struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    QList<QColor> lastCellColours; // by row; the last cell's colour (invalid: black)

    bool isEmpty() const { return rows.isEmpty(); }
};

// Paints the table in `frame` (device units).
void paintTable(QPainter &painter, const ReportTable &table, const QRectF &frame);

} // namespace brx::report
