#pragma once

#include "scope/Curve.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <memory>

namespace brx {

class Chart;
class ChartBarSeries;

namespace report {

// The size both charts are drawn at, whole, on white.
inline constexpr QSize kChartSize(400, 250);

// A visit's flow figures by channel 0..5, before and after cleaning; 0 is
// "not measured".
struct VisitFlows {
    std::array<int, kScopeChannels> before{}, after{};
    bool operator==(const VisitFlows &) const = default;
};

// The colours of the settings row: each channel's trace and the etalon.
struct CurveColours {
    std::array<QColor, kScopeChannels> channel;
    QColor etalon;
};

// The mark above a flow bar: the value cut toward zero, two places wide.
QString flowMarkText(double value);

// The two charts of the report, drawn off-screen and never shown: made once,
// filled anew for each report.
class ReportCharts {
public:
    ReportCharts();
    ~ReportCharts();

    // A visit's current curves as the scope shows them (the marked points are
    // kept with the visit but not drawn), in the settings' colours, on a
    // current axis from 0 to 5 A or wider where a curve goes beyond it, and
    // a time axis from 0 to the end of the visit's pulse (its curves'
    // latest time, to the next half millisecond), labelled every 0.5 ms
    // where the labels fit, as on the scope.
    // Drawn at the report's size unless another is asked for.
    QImage curvesImage(const CurveSet &curves, const CurveColours &colours, QSize size = kChartSize);
    // The flows before (blue) and after (green) cleaning: a bar for each
    // measured one, labelled with its channel, a channel's two side by side.
    QImage flowsImage(const VisitFlows &flows);

    // The charts as the images show them.
    Chart &curvesChart() { return *m_curves; }
    Chart &flowsChart() { return *m_flows; }
    ChartBarSeries &flowsBefore() { return *m_before; }
    ChartBarSeries &flowsAfter() { return *m_after; }

private:
    std::unique_ptr<Chart> m_curves;
    std::unique_ptr<Chart> m_flows;
    ChartBarSeries *m_before = nullptr;
    ChartBarSeries *m_after = nullptr;
};

} // namespace report
} // namespace brx
