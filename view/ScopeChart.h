#pragma once

namespace brx {

class Chart;

namespace view {

// How the scope chart looks: its title, the time axis (0 to 24 ms until a
// Test pass sets it, labelled every 0.5 ms where the labels fit), the current
// axis following the data, and the hidden top axis of the cleaning time. The
// Terminal page's scope has it, and the report draws a visit's curves with it.
void setUpScopeChart(Chart &chart);

} // namespace view
} // namespace brx
