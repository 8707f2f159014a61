/*
 * Judges each injector's flow against the mean of the measured injectors of its stage, before and
 * after cleaning, then records what cleaning changed. balanceFlows runs balanceStage once per
 * stage; each run writes into its own half of the shared channel array. The change pass must come
 * last, because it reads the measured flags both stages set.
 */
#include "diagnosis/FlowBalance.h"

#include <algorithm>
#include <cmath>

namespace brx::diagnosis {

namespace {

// `stage` is a member pointer that picks the before or after figure of each channel. Example:
// flows 100, 0, 110, 90 give 3 measured, mean 100 and spread 20 %, and the 110 channel deviates by
// +10 %.
FlowStage balanceStage(const Flows &flows, double tolerancePct, FlowFigure FlowChannel::*stage,
                       std::array<FlowChannel, kChannels> &channels)
{
    FlowStage s;
    long long sum = 0;
    int least = 0, most = 0;
    for (int ml : flows) {
        if (ml <= 0)
            continue;
        // The first measured flow sets both least and most, because s.measured is still 0 then.
        least = s.measured == 0 ? ml : std::min(least, ml);
        most = s.measured == 0 ? ml : std::max(most, ml);
        sum += ml;
        ++s.measured;
    }
    // With no flow above 0, the stage keeps mean 0 and allWithin true, and no channel figure is
    // touched.
    if (s.measured == 0)
        return s;
    s.meanMl = double(sum) / s.measured;
    s.spreadPct = 100 * (most - least) / s.meanMl;
    for (int c = 0; c < kChannels; ++c) {
        FlowFigure &f = channels[size_t(c)].*stage;
        const int ml = flows[size_t(c)];
        if (ml <= 0)
            continue;
        f.measured = true;
        f.ml = ml;
        f.deviationPct = 100 * (ml - s.meanMl) / s.meanMl;
        // A deviation right at the tolerance is within it, whatever the last bit of the division says.
        f.verdict = std::abs(f.deviationPct) <= tolerancePct + 1e-9 ? Verdict::Within : Verdict::Out;
        s.allWithin = s.allWithin && f.verdict == Verdict::Within;
    }
    return s;
}

} // namespace

bool FlowBalance::allWithin() const
{
    // A channel measured at neither stage keeps NotMeasured and so counts as within.
    return std::none_of(channels.begin(), channels.end(),
                        [](const FlowChannel &c) { return c.verdict() == Verdict::Out; });
}

FlowBalance balanceFlows(const Flows &before, const Flows &after, double deviationPct)
{
    FlowBalance b;
    b.before = balanceStage(before, deviationPct, &FlowChannel::before, b.channels);
    b.after = balanceStage(after, deviationPct, &FlowChannel::after, b.channels);
    for (FlowChannel &c : b.channels) {
        if (!c.before.measured || !c.after.measured)
            continue;
        c.changed = true;
        c.changeMl = c.after.ml - c.before.ml;
        // before.ml is above 0 here, since only positive flows are marked measured.
        c.changePct = 100.0 * c.changeMl / c.before.ml;
    }
    return b;
}

} // namespace brx::diagnosis
