#pragma once

#include "diagnosis/Curve.h"
#include "diagnosis/Verdict.h"

#include <array>

namespace brx::diagnosis {

// The flows of a visit in ml, channel c + 1 at index c, as the flow grid keeps
// them: 0 is not measured. A negative value (a typing slip the grid keeps)
// is left out as well: no injector delivers less than nothing.
using Flows = std::array<int, kChannels>;

// One injector's flow at one stage (before or after cleaning).
struct FlowFigure {
    bool measured = false;
    int ml = 0;
    double deviationPct = 0; // from the mean of the measured injectors of that stage
    Verdict verdict = Verdict::NotMeasured;
};

struct FlowChannel {
    FlowFigure before, after;
    // What cleaning changed, where both stages were measured.
    bool changed = false;
    int changeMl = 0;
    double changePct = 0; // of the flow before

    // The injector's verdict as it leaves the workshop: after cleaning where
    // that was measured, else before.
    Verdict verdict() const { return after.measured ? after.verdict : before.verdict; }
};

// One stage over the set of injectors.
struct FlowStage {
    int measured = 0;      // injectors with a flow
    double meanMl = 0;
    double spreadPct = 0;  // (largest - smallest) / mean
    bool allWithin = true; // no measured injector out of tolerance
};

struct FlowBalance {
    std::array<FlowChannel, kChannels> channels;
    FlowStage before, after;

    bool anyMeasured() const { return before.measured + after.measured > 0; }
    // Every injector's verdict() within tolerance (or not measured).
    bool allWithin() const;
};

// The flow balance of a visit, with a tolerance of ± deviationPct from the mean.
FlowBalance balanceFlows(const Flows &before, const Flows &after, double deviationPct);

} // namespace brx::diagnosis
