#pragma once

#include <QObject>

class QWidget;

namespace brx {

class Chart;
class ChartSeries;

// The Etalon page: the etalon chart with its example curve and the marked
// points of the scope (kept here, never drawn, shown on the scope by its own
// point series). The etalon library fills the rest of the page.
class EtalonPage : public QObject {
    Q_OBJECT
public:
    explicit EtalonPage(QWidget *page);

    // The current etalon changed (the etalon table's after-scroll reaction).
    void showCurrentEtalon();
    // The page was opened: its time axis ends there (ms).
    void setTimeAxisEnd(double ms);

    Chart *ChartEtalon;
    ChartSeries *SeriesExamleEtalon;
    ChartSeries *PointSeries1;

    // How often the current etalon was shown; for tests of the wiring.
    int shownCount() const { return m_shown; }

private:
    int m_shown = 0;
};

} // namespace brx
