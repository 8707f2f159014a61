#include "etalon/EtalonPage.h"

#include "widgets/Chart.h"
#include "widgets/Make.h"

namespace brx {

EtalonPage::EtalonPage(QWidget *page) : QObject(page)
{
    setObjectName(QStringLiteral("EtalonPage"));
    ChartEtalon = makeChild<Chart>(page, "ChartEtalon", {0, 0, 668, 430});
    // Until the page is first opened the axis shows the longest pulse.
    ChartEtalon->xAxis->setRange(0, 24);
    SeriesExamleEtalon = ChartEtalon->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesExamleEtalon"));
    // The marked points live here, never drawn; the scope shows them through Series7.
    PointSeries1 = ChartEtalon->addSeries(ChartSeries::Kind::Point, QStringLiteral("PointSeries1"));
    PointSeries1->setVisible(false);
}

void EtalonPage::showCurrentEtalon() { ++m_shown; }

void EtalonPage::setTimeAxisEnd(double ms)
{
    ChartEtalon->xAxis->setRangeUpper(ms);
    ChartEtalon->replot();
}

} // namespace brx
