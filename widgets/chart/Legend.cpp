#include "widgets/chart/Legend.h"

#include "widgets/chart/LaidText.h"
#include "widgets/chart/Plot.h"

#include <QFontMetrics>

#include <algorithm>

namespace brx::chart {
namespace {

// A legend entry with a check box: a click hides or shows its series.
class CheckLegendItem : public QCPAbstractLegendItem {
public:
    CheckLegendItem(QCPLegend *legend, QCPAbstractPlottable *plottable)
        : QCPAbstractLegendItem(legend), m_plottable(plottable)
    {
        setAntialiased(true);
    }
    QCPAbstractPlottable *plottable() const { return m_plottable; }
    // Blanks that padded a title out to a legend column would only space a
    // row of entries unevenly.
    QString text() const { return m_plottable->name().trimmed(); }

protected:
    void draw(QCPPainter *painter) override
    {
        const QRect r = mRect;
        const int box = checks() ? 11 : 0;
        const QRect check(r.left(), r.top() + (r.height() - box) / 2, box, box);
        if (checks()) {
            painter->setPen(QPen(QColor(0x60, 0x60, 0x60)));
            painter->setBrush(Qt::white);
            painter->drawRect(check);
        }
        if (checks() && m_plottable->visible()) {
            QPen tick(QColor(0x20, 0x20, 0x20), 1.8);
            painter->setPen(tick);
            painter->drawLine(QPointF(check.left() + 2.5, check.center().y() + 0.5),
                              QPointF(check.left() + 4.5, check.bottom() - 2.5));
            painter->drawLine(QPointF(check.left() + 4.5, check.bottom() - 2.5),
                              QPointF(check.right() - 2, check.top() + 2.5));
        }
        const int lineLeft = checks() ? check.right() + 5 : r.left();
        QPen line = m_plottable->pen();
        line.setWidthF(3);
        painter->setPen(line);
        const int y = r.top() + r.height() / 2;
        painter->drawLine(QLineF(lineLeft, y, lineLeft + 18, y));
        painter->setPen(QPen(mTextColor));
        painter->setFont(mFont);
        const QRect textRect(lineLeft + 24, r.top(), r.width(), r.height());
        if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
            return;
        }
        // Laid out once, not at every replot of a scope fifty times a second.
        const LaidText &laid = laidOut();
        painter->drawStaticText(QPointF(textRect.left(), textRect.top() + (textRect.height() - laid.size().height()) / 2.0),
                                laid.text());
    }
    QSize minimumOuterSizeHint() const override
    {
        const QSize text = laidOut().size();
        return QSize((checks() ? 11 + 5 : 0) + 18 + 6 + text.width(), std::max(text.height(), 13))
               + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    bool checks() const { return static_cast<const Plot *>(mParentPlot)->legendChecks; }

    const LaidText &laidOut() const { return m_laid.of(text(), mFont); }

    QCPAbstractPlottable *m_plottable;
    mutable LaidText m_laid;
};

// The row that holds a legend above the plot. Its left margin follows the
// plot's through a margin group; reporting no margin of its own keeps it from
// holding on to the widest margin the plot ever had.
class LegendRow : public QCPLayoutGrid {
protected:
    int calculateAutoMargin(QCP::MarginSide) override { return 0; }
};

} // namespace

void setInLegend(Plot &plot, QCPAbstractPlottable *plottable, bool on)
{
    QCPLegend *legend = plot.legend;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto *item = dynamic_cast<CheckLegendItem *>(legend->item(i));
        if (item && item->plottable() == plottable) {
            if (!on)
                legend->removeItem(i);
            return;
        }
    }
    if (on)
        legend->addItem(new CheckLegendItem(legend, plottable));
}

QString legendEntryTitle(const Plot &plot, int i)
{
    const auto *item = dynamic_cast<const CheckLegendItem *>(plot.legend->item(i));
    return item ? item->text() : QString();
}

void connectLegendChecks(Plot &plot)
{
    QObject::connect(&plot, &QCustomPlot::legendClick, &plot,
                     [&plot](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                         auto *check = dynamic_cast<CheckLegendItem *>(item);
                         if (!check)
                             return;
                         check->plottable()->setVisible(!check->plottable()->visible());
                         plot.replot();
                     });
}

void placeLegendAbovePlot(Plot &plot)
{
    QCPLegend *legend = plot.legend;
    legend->setVisible(true);
    if (plot.legendRow)
        return;
    plot.axisRect()->insetLayout()->take(legend);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    legend->setBorderPen(Qt::NoPen);
    legend->setBrush(Qt::NoBrush);
    // The row: the legend at its left, an empty cell taking the rest; its
    // left margin follows the plot's, so the entries start above the plot.
    plot.legendRow = new LegendRow;
    const int row = plot.title ? 1 : 0;
    plot.plotLayout()->insertRow(row);
    plot.plotLayout()->addElement(row, 0, plot.legendRow);
    plot.plotLayout()->setRowStretchFactor(row, 0.001);
    plot.legendRow->addElement(0, 0, legend);
    plot.legendRow->expandTo(1, 2);
    plot.legendRow->setColumnStretchFactors({0.001, 1});
    auto *left = new QCPMarginGroup(&plot);
    plot.axisRect()->setMarginGroup(QCP::msLeft, left);
    plot.legendRow->setMarginGroup(QCP::msLeft, left);
}

} // namespace brx::chart
