#pragma once

#include <QString>

#include <functional>

class QCPAxis;

namespace brx::chart {

// Tick labels of the axis through a formatter of our own, a tick every `step`
// axis units wherever labels that close fit the axis; where it is too short
// for them, the smallest of 2, 4, 10, 20, 40, 100 ... times the step that
// keeps them apart. 0: a step the chart library chooses. The format gives
// the same text for the same value each time: the labels of a range are
// kept while the range, the axis length and the font stay as they are.
void setLabelFormat(QCPAxis &axis, std::function<QString(double)> format, double step);

// The ticks of `from` on `to`: the same labels, spaced for the other axis's own length.
void copyTicks(const QCPAxis &from, QCPAxis &to);

} // namespace brx::chart
