/*
 * Gives a Chart the scope's fixed titles, axes and label formats in one stateless call. Calling it
 * again puts the time axis back to 0..24 ms.
 */
#include "view/ScopeChart.h"

#include "widgets/Chart.h"
#include "widgets/NumberFormats.h"

namespace brx::view {

void setUpScopeChart(Chart &chart)
{
    chart.setTitle(QStringLiteral("Ток форсунки"));
    chart.setAxisTitle(Chart::Axis::Bottom, QStringLiteral("Время, ms"));
    chart.setAxisRange(Chart::Axis::Bottom, 0, 24);
    chart.setLabelFormat(Chart::Axis::Bottom, formatGrouped2, 0.5);
    chart.setAxisTitle(Chart::Axis::Left, QStringLiteral("Ток форсунки, A"));
    chart.setLabelFormat(Chart::Axis::Left, formatUpTo2);
    // The current axis follows the data; the Terminal page fits it after each Test pass.
    chart.setValueAxisAutomatic(true);
    chart.setAxisTitle(Chart::Axis::Top, QStringLiteral("Время чистки"));
    chart.setAxisVisible(Chart::Axis::Top, false);
}

} // namespace brx::view
