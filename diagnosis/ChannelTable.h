#pragma once

#include "diagnosis/Curve.h"
#include "diagnosis/Features.h"
#include "diagnosis/Tolerances.h"
#include "diagnosis/Verdict.h"

#include <array>

namespace brx::diagnosis {

// What a channel's curve is compared with: the etalon when one is given,
// otherwise the middle (median) of the set of channels, which needs three
// channels with a pulse to tell which one differs.
enum class Reference { None, Etalon, Set };

// A channel's figures against the reference; each only where both sides have it.
struct Comparison {
    bool hasOpening = false;
    double openingShiftMs = 0; // the channel's opening point minus the reference's
    bool hasPeak = false;
    double peakDiffPct = 0;    // the channel's peak against the reference's, %
    bool hasShape = false;
    double shapeRmsPct = 0;    // the RMS difference over the pulse, % of the etalon's peak (etalon only)
};

// Why a channel is out of tolerance; several may hold at once.
enum Fault : unsigned {
    NoPulse = 1u << 0,        // the curve shows no current
    BadCurve = 1u << 1,       // its times do not rise: not a trace
    NoOpening = 1u << 2,      // no opening point to be seen
    OpeningUnclear = 1u << 3, // seen, with less than the least confidence
    OpeningShift = 1u << 4,   // opens earlier or later than the reference
    PeakDiff = 1u << 5,       // its peak differs from the reference's
    ShapeDiff = 1u << 6,      // its curve differs from the etalon's
    // The current reached the end of the measuring range: its peak and shape
    // are not compared, and before an opening point it cannot be judged at
    // all. Said, but not held against the injector.
    Clipped = 1u << 7,
};

// The faults that put a channel out of tolerance.
inline constexpr unsigned kOutFaults = ~unsigned(Clipped);

struct ChannelReport {
    int channel = 0; // 1..6
    CurveFeatures features;
    Comparison comparison;
    Verdict verdict = Verdict::NotMeasured;
    unsigned faults = 0;
};

struct ChannelTable {
    Reference reference = Reference::None;
    CurveFeatures etalon;          // the etalon's own figures, when one was given
    OpeningPoint setOpening;       // the set's middle opening point (reference Set)
    double setPeakA = 0;           // and its middle peak
    std::array<ChannelReport, kChannels> channels;

    // No measured channel is out of tolerance.
    bool allWithin() const;
    // Whether any channel was measured at all.
    bool anyMeasured() const;
};

// The figures and verdicts of up to six channels (channel c + 1 at index c;
// an empty curve is a channel not measured), against the etalon when one is
// given and shows a pulse, otherwise against the set; every curve made as
// `form` says.
ChannelTable diagnoseChannels(const std::array<CurveView, kChannels> &curves, const CurveView *etalon,
                              const Tolerances &tolerances, const TraceForm &form = {});

// The RMS difference between two curves over the pulse of the first (and of
// the second, where it lasts longer), their pulse starts laid on each other;
// in % of the second's peak. False when they overlap over less than half of it.
bool shapeDifference(CurveView curve, const CurveFeatures &features, CurveView reference,
                     const CurveFeatures &referenceFeatures, double &rmsPct);

} // namespace brx::diagnosis
