#pragma once

#include <QString>
#include <qcustomplot.h>

#include <functional>

namespace brx::chart {

// A point series whose points may carry a text mark, right-aligned five
// pixels above the point, in the series' colour.
class MarkedCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    // The text beside point i (empty: no mark); none while unset.
    std::function<QString(int)> markText;

protected:
    void draw(QCPPainter *painter) override;
};

// The mark of a bar: the text in a small framed box centred above the bar
// (below a bar that hangs down from the axis), so that it reads on any bar
// colour. `valueEnd` is the pixel height of the bar's value end.
void drawBarMark(QCPPainter &painter, const QString &text, const QRectF &bar, double valueEnd, bool hangsDown);

} // namespace brx::chart
