#pragma once

#include <QString>

namespace brx {

// Axis label formats of the charts.
// Two decimals, thousands grouped with commas, negative values in brackets: 1,234.50 / (0.25).
QString formatGrouped2(double v);
// At least one integer digit, at most two decimals, no trailing zeros: 0 / 1.5 / 2.25.
QString formatUpTo2(double v);

} // namespace brx
