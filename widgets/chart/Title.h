#pragma once

#include "widgets/chart/LaidText.h"

#include <qcustomplot.h>

namespace brx::chart {

// A chart's title: the chart library's text element with its text laid out
// once, not again at every replot of a scope fifty times a second (its size,
// asked twice a layout, and its drawing each shaped the text anew).
class Title : public QCPTextElement {
public:
    Title(QCustomPlot *plot, const QString &text, const QFont &font) : QCPTextElement(plot, text, font) {}

    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

protected:
    void draw(QCPPainter *painter) override;

private:
    const LaidText &laidOut() const { return m_laid.of(mText, mainFont(), Qt::TextDontClip); }

    mutable LaidText m_laid;
};

} // namespace brx::chart
