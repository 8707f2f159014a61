/*
 * Turns up to six curves into per-channel figures, a fault mask and a verdict. diagnoseChannels
 * first takes each curve's features, then picks the reference: the etalon when it shows a pulse,
 * otherwise the set's medians once three channels pulse. Each pulsing channel is compared with
 * that reference, its shape only against the etalon, and faultsOf turns the comparison and the
 * tolerances into fault bits that decide the verdict.
 */
#include "diagnosis/ChannelTable.h"

#include "diagnosis/CurveMath.h"

#include <cmath>

namespace brx::diagnosis {

namespace {

// Figures are compared with their tolerances after rounding away what the
// arithmetic of the curves adds beyond a figure's last shown digit.
bool beyond(double value, double tolerance) { return std::abs(value) > tolerance + 1e-9; }

// The set's middle figures, from the channels with a pulse.
void setReference(ChannelTable &table)
{
    std::vector<double> peaks, openings;
    int pulses = 0;
    for (const ChannelReport &r : table.channels) {
        if (r.features.status != CurveStatus::Pulse)
            continue;
        ++pulses;
        // A clipped top is the range's, not the injector's.
        if (!r.features.clipped)
            peaks.push_back(r.features.peakA);
        if (r.features.opening.found)
            openings.push_back(r.features.opening.atMs);
    }
    // With fewer than three pulses the reference stays None, so no channel gets a comparison and
    // only its own status and opening count.
    if (pulses < 3)
        return;
    // Set even when fewer than three peaks or openings remain; the missing median stays 0 or not
    // found, and compare then skips that figure.
    table.reference = Reference::Set;
    // For example, peaks 10, 12 and 11 A beside a clipped 20 A: the clipped one is left out and
    // the median is 11 A.
    if (peaks.size() >= 3)
        table.setPeakA = median(peaks);
    if (openings.size() >= 3) {
        table.setOpening.found = true;
        table.setOpening.atMs = median(openings);
        table.setOpening.confidence = 1;
    }
}

Comparison compare(const CurveFeatures &f, double referencePeakA, const OpeningPoint &referenceOpening)
{
    Comparison c;
    if (f.opening.found && referenceOpening.found) {
        c.hasOpening = true;
        c.openingShiftMs = f.opening.atMs - referenceOpening.atMs;
    }
    // A reference peak of 0 turns the peak comparison off; a peak of 11.5 A against 10 A gives
    // +15%.
    if (referencePeakA > 0 && !f.clipped) {
        c.hasPeak = true;
        c.peakDiffPct = 100 * (f.peakA - referencePeakA) / referencePeakA;
    }
    return c;
}

unsigned faultsOf(const ChannelReport &r, const Tolerances &t)
{
    switch (r.features.status) {
    case CurveStatus::Empty: return 0;
    case CurveStatus::BadTime: return BadCurve;
    case CurveStatus::NoPulse: return NoPulse;
    case CurveStatus::Pulse: break;
    }
    unsigned faults = r.features.clipped ? unsigned(Clipped) : 0u;
    // Where the range ended before the stop, the curve shows no stop to miss.
    if (t.minOpeningConfidence > 0 && !(r.features.clipped && !r.features.opening.found)) {
        if (!r.features.opening.found)
            faults |= NoOpening;
        else if (r.features.opening.confidence < t.minOpeningConfidence)
            faults |= OpeningUnclear;
    }
    const Comparison &c = r.comparison;
    // The 1e-9 margin means a shift of 0.1000000001 ms is still within a 0.1 ms tolerance.
    if (c.hasOpening && beyond(c.openingShiftMs, t.openingShiftMs))
        faults |= OpeningShift;
    if (c.hasPeak && beyond(c.peakDiffPct, t.peakDiffPct))
        faults |= PeakDiff;
    if (c.hasShape && beyond(c.shapeRmsPct, t.shapeRmsPct))
        faults |= ShapeDiff;
    return faults;
}

} // namespace

bool shapeDifference(CurveView curve, const CurveFeatures &f, CurveView reference, const CurveFeatures &rf,
                     double &rmsPct)
{
    // Each point's difference is taken after both curves lose their own baselines; the etalon's
    // height above its baseline scales the result.
    const double height = rf.peakA - rf.baselineA;
    if (f.status != CurveStatus::Pulse || rf.status != CurveStatus::Pulse || height <= 0 || f.clipped || rf.clipped)
        return false;
    // A curve without an end counts as infinite, so the loop then stops only at the curve's last
    // point.
    const double lastMs = std::max(f.ends ? f.endMs : INFINITY, rf.ends ? rf.endMs : INFINITY);
    double sum = 0;
    int counted = 0, points = 0;
    // The hint carries the last place found in the reference between calls, since the times rise.
    int hint = 1;
    for (int i = f.startIndex; i < curve.size(); ++i) {
        const double since = curve.timeMs[i] - f.pulseStartMs;
        if (since > lastMs)
            break;
        ++points;
        double r = 0;
        // A point outside the reference's time span counts toward the points but not the sum.
        if (!currentAt(reference, rf.pulseStartMs + since, r, hint))
            continue;
        const double d = (curve.currentA[i] - f.baselineA) - (r - rf.baselineA);
        sum += d * d;
        ++counted;
    }
    // At least half the points must find a reference value: 4 matches out of 10 points is refused.
    if (counted == 0 || counted * 2 < points)
        return false;
    // For example, 0.5 A RMS against a 10 A height gives 5%.
    rmsPct = 100 * std::sqrt(sum / counted) / height;
    return true;
}

bool ChannelTable::allWithin() const
{
    for (const ChannelReport &r : channels)
        if (r.verdict == Verdict::Out)
            return false;
    return true;
}

bool ChannelTable::anyMeasured() const
{
    for (const ChannelReport &r : channels)
        if (r.verdict != Verdict::NotMeasured)
            return true;
    return false;
}

ChannelTable diagnoseChannels(const std::array<CurveView, kChannels> &curves, const CurveView *etalon,
                              const Tolerances &t, const TraceForm &form)
{
    ChannelTable table;
    for (int c = 0; c < kChannels; ++c) {
        // Channel numbers run 1..6 for indices 0..5.
        table.channels[size_t(c)].channel = c + 1;
        table.channels[size_t(c)].features = curveFeatures(curves[size_t(c)], form);
    }
    if (etalon) {
        table.etalon = curveFeatures(*etalon, form);
        // An etalon without a pulse is ignored and the set is tried instead.
        if (table.etalon.status == CurveStatus::Pulse)
            table.reference = Reference::Etalon;
    }
    if (table.reference == Reference::None)
        setReference(table);

    for (int c = 0; c < kChannels; ++c) {
        ChannelReport &r = table.channels[size_t(c)];
        if (r.features.status == CurveStatus::Pulse) {
            if (table.reference == Reference::Etalon) {
                // A clipped etalon passes peak 0, which drops the peak comparison but keeps the
                // opening shift.
                r.comparison = compare(r.features, table.etalon.clipped ? 0 : table.etalon.peakA, table.etalon.opening);
                r.comparison.hasShape =
                    shapeDifference(curves[size_t(c)], r.features, *etalon, table.etalon, r.comparison.shapeRmsPct);
            } else if (table.reference == Reference::Set) {
                // Against the set there is no shape comparison, so hasShape stays false.
                r.comparison = compare(r.features, table.setPeakA, table.setOpening);
            }
        }
        r.faults = faultsOf(r, t);
        // Empty comes first; then any fault but Clipped makes Out; a clipped curve with no opening
        // and no other fault is Unjudged.
        r.verdict = r.features.status == CurveStatus::Empty         ? Verdict::NotMeasured
                    : (r.faults & kOutFaults) != 0                  ? Verdict::Out
                    : r.features.clipped && !r.features.opening.found ? Verdict::Unjudged
                                                                    : Verdict::Within;
    }
    return table;
}

} // namespace brx::diagnosis
