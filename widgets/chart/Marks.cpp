/*
 * Draws text marks over charted data. The point series first draws its curve through the library,
 * then each non-empty mark in the series' colour and the plot's font. A bar's mark is a framed
 * pale box placed from the bar's rectangle and its value end.
 */
#include "widgets/chart/Marks.h"

#include <QFontMetrics>

namespace brx::chart {

void MarkedCurve::draw(QCPPainter *painter)
{
    QCPCurve::draw(painter);
    if (!markText)
        return;
    painter->setPen(QPen(pen().color()));
    painter->setFont(parentPlot()->font());
    const QFontMetrics fm(painter->font());
    // i counts points in data order, so markText receives each point's index as the container
    // holds it.
    int i = 0;
    for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
        const QString text = markText(i);
        if (text.isEmpty())
            continue;
        const QPointF p = coordsToPixels(it->key, it->value);
        // Right-aligned, five pixels above the point.
        const QRectF box(p.x() - fm.horizontalAdvance(text), p.y() - 5 - fm.height(), fm.horizontalAdvance(text),
                         fm.height());
        painter->drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
    }
}

void drawBarMark(QCPPainter &painter, const QString &text, const QRectF &bar, double valueEnd, bool hangsDown)
{
    const QFontMetrics fm(painter.font());
    // The box fits the text exactly: a mark of "%2d" keeps its lead blank.
    const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
    // Example: a hanging bar with bottom 200 puts the box top at 204; otherwise valueEnd 50 and a
    // box 16 high put it at 30, four pixels clear of the value end.
    const double top = hangsDown ? bar.bottom() + 4 : valueEnd - 4 - size.height();
    const QRectF box(bar.center().x() - size.width() / 2, top, size.width(), size.height());
    painter.setPen(QPen(Qt::gray));
    painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
    painter.drawRect(box);
    painter.setPen(QPen(Qt::black));
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace brx::chart
