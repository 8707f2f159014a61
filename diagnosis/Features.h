#pragma once

#include "diagnosis/Curve.h"

namespace brx::diagnosis {

// What can be read off one injector's current curve. Times are in ms from the
// pulse start (the moment the current rises through 5 % of its peak), so that
// curves taken with different delays before the drive compare directly; the
// pulse start itself is in ms of the trace.
enum class CurveStatus {
    Empty,      // no points: the channel was not measured
    BadTime,    // its times do not rise, or a value is not a number
    NoPulse,    // flat: no current rises above the noise
    Pulse,      // a pulse, described by the figures below
};

// The moment the armature reaches its stop. While it moves, its back-EMF holds
// the rising current back (the current dips, or only rises more slowly); when
// it stops, the current rises at the coil's own rate again. That sudden rise
// of the slope is the opening point.
struct OpeningPoint {
    bool found = false;
    double atMs = 0;        // from the pulse start
    double confidence = 0;  // 0..1: how clearly the curve shows it
    bool dip = false;       // the current fell before it (a dip), not only a change of slope
};

struct CurveFeatures {
    CurveStatus status = CurveStatus::Empty;
    double pulseStartMs = 0; // ms of the trace
    double baselineA = 0;    // the current before and after the pulse
    double noiseA = 0;       // the curve's noise, one standard deviation
    double peakA = 0;
    double peakMs = 0;
    bool clipped = false;    // the top is flat: the measuring range ended there
    OpeningPoint opening;
    bool hasHold = false;    // a hold phase at a steady current follows the peak
    double holdA = 0;        // the mean current over the hold phase
    double holdFromMs = 0, holdToMs = 0;
    bool ends = false;       // the current falls back within the curve
    double endMs = 0;        // where it falls below 5 % of its peak after the pulse

    // Where these lie in the curve's points, for comparing curves.
    int startIndex = 0, peakIndex = 0, endIndex = 0;
};

// Reads the figures off a curve.
CurveFeatures curveFeatures(CurveView curve);

// The opening point of a curve whose pulse, peak and noise are known (part of
// curveFeatures; on its own for its tests).
OpeningPoint findOpening(CurveView curve, const CurveFeatures &pulse);

} // namespace brx::diagnosis
