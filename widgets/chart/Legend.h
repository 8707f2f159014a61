#pragma once

#include <QString>

class QCPAbstractPlottable;

namespace brx::chart {

class Plot;

// The legend's entries carry check boxes: a click on one hides or shows its
// series. Entries are added and removed by series.
void setInLegend(Plot &plot, QCPAbstractPlottable *plottable, bool on);
// The name entry i shows (empty: no such entry).
QString legendEntryTitle(const Plot &plot, int i);
// Makes the clicks on the check boxes work (once, when the plot is made).
void connectLegendChecks(Plot &plot);

// The legend in a row of its own between the title and the plot, its entries
// side by side from the plot's left edge, so that it never covers the data.
void placeLegendAbovePlot(Plot &plot);

} // namespace brx::chart
