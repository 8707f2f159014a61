#pragma once

#include <array>
#include <vector>

namespace brx {

// A curve as the program draws and stores it: its points in order (for the
// scope's curves, the time in ms and the current in A). The order is kept as
// it is, sorted or not: marked points come in the order they were made.
struct Curve {
    std::vector<double> x, y;

    int size() const { return int(x.size()); }
    bool empty() const { return x.empty(); }
    void clear()
    {
        x.clear();
        y.clear();
    }
    bool operator==(const Curve &) const = default;
};

// The injector channels the scope has a trace for, numbered 0..5 (shown as 1..6).
inline constexpr int kScopeChannels = 6;

// What the scope shows at one moment, as a visit keeps it: the trace of each
// channel (by channel 0..5), the etalon curve and the marked points.
struct CurveSet {
    std::array<Curve, kScopeChannels> traces;
    Curve etalon;
    Curve points;

    bool operator==(const CurveSet &) const = default;
};

} // namespace brx
