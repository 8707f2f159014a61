/*
 * Paints a ReportTable into a frame given in device units. It first picks the largest font size,
 * from 8 pt down to 5 pt, at which all columns plus their gaps fit the frame's width. Each column
 * is measured to its widest cell. Then it draws the bold heading, a thin grey rule under it, and
 * as many whole rows as fit. Everything is clipped to the frame.
 */
#include "report/ReportTable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace brx::report {

namespace {

// Column count comes from the header; extra cells in a longer row are neither measured nor drawn,
// and a shorter row leaves its last columns blank.
std::vector<double> columnWidths(const ReportTable &table, const QFontMetricsF &metrics)
{
    std::vector<double> widths(std::size_t(table.header.size()), 0.0);
    const auto widen = [&](const QStringList &cells) {
        for (int c = 0; c < cells.size() && c < int(widths.size()); ++c)
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], metrics.horizontalAdvance(cells[c]));
    };
    widen(table.header);
    for (const QStringList &row : table.rows)
        widen(row);
    return widths;
}

} // namespace

void paintTable(QPainter &painter, const ReportTable &table, const QRectF &frame)
{
    // With no heading nothing is drawn, even when rows exist.
    if (table.header.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    std::vector<double> widths;
    double gap = 0;
    // The largest size at which the columns fit side by side.
    for (double points = 8; points >= 5; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, painter.device());
        widths = columnWidths(table, metrics);
        gap = metrics.horizontalAdvance(QLatin1Char('n')) * 1.5;
        // The header is not empty here, so widths.size() - 1 is at least 0.
        double total = gap * double(widths.size() - 1);
        for (double w : widths)
            total += w;
        if (total <= frame.width())
            break;
    }
    // Measured on the painter's device, so widths and heights are in the frame's device units.
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.lineSpacing() * 1.15;

    painter.save();
    painter.setClipRect(frame);
    double y = frame.top();
    const auto paintRow = [&](const QStringList &cells, bool heading, const QColor &last) {
        QFont f = font;
        f.setBold(heading);
        painter.setFont(f);
        double x = frame.left();
        for (int c = 0; c < cells.size() && c < int(widths.size()); ++c) {
            // The colour goes to the row's own last cell, and only if that cell lies within the
            // header's columns.
            painter.setPen(c == cells.size() - 1 && last.isValid() ? last : QColor(Qt::black));
            painter.drawText(QPointF(x, y + metrics.ascent()), cells[c]);
            x += widths[std::size_t(c)] + gap;
        }
        y += lineHeight;
    };
    paintRow(table.header, true, QColor());
    painter.setPen(QPen(QColor(128, 128, 128), 0));
    // The rule sits just above the bottom of the heading's line, 8 % of a line height up.
    painter.drawLine(QPointF(frame.left(), y - lineHeight * 0.08), QPointF(frame.right(), y - lineHeight * 0.08));
    // A row is drawn only if its whole line fits above the frame's bottom; the half-unit allows
    // for rounding.
    for (int r = 0; r < table.rows.size() && y + lineHeight <= frame.bottom() + 0.5; ++r)
        paintRow(table.rows[r], false, r < table.lastCellColours.size() ? table.lastCellColours[r] : QColor());
    painter.restore();
}

} // namespace brx::report
