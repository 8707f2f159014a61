#pragma once

#include <span>
#include <vector>

namespace brx::diagnosis {

// A current curve as the program keeps it: points of time in ms (from the
// start of the trace) and current in amperes, in rising time order.
struct Curve {
    std::vector<double> timeMs;
    std::vector<double> currentA;

    int size() const { return int(timeMs.size()); }
    bool empty() const { return timeMs.empty(); }
    bool operator==(const Curve &) const = default;
};

// The points of a curve held elsewhere (a stored visit's curve, a chart's
// series), read without copying. Both spans have the same length.
struct CurveView {
    std::span<const double> timeMs;
    std::span<const double> currentA;

    CurveView() = default;
    CurveView(std::span<const double> t, std::span<const double> i) : timeMs(t), currentA(i) {}
    CurveView(const Curve &c) : timeMs(c.timeMs), currentA(c.currentA) {}

    int size() const { return int(timeMs.size() < currentA.size() ? timeMs.size() : currentA.size()); }
    bool empty() const { return size() == 0; }
};

// The channels of a bench, shown as 1..6.
inline constexpr int kChannels = 6;

} // namespace brx::diagnosis
