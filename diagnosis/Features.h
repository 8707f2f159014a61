#pragma once

#include "diagnosis/Curve.h"

namespace brx::diagnosis {

// What can be read off one injector's current curve. Times are in ms from the
// pulse start (the moment the current rises through 5 % of its peak), so that
// curves taken with different delays before the drive compare directly; the
// pulse start itself is in ms of the trace.
// How the program made the curves it judges. Every trace it shows and keeps
// has passed the display's smoothing (a first-order low-pass, this weight of
// the previous output per sample, starting from 0, the last point left as it
// was) and is made of the bench's converter counts times one gain per trace;
// the converter's top count ends the measuring range. The analysis undoes the
// smoothing, so that its figures are the current the bench measured, and
// finds the counts again to tell a top at the range's end.
inline constexpr double kDisplaySmoothing = 0.9;
inline constexpr int kBenchTopCounts = 4095;

struct TraceForm {
    double smoothing = kDisplaySmoothing; // 0: the curve is as measured
    int topCounts = kBenchTopCounts;
};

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
    double atMs = 0;        // from the pulse start: the moment the armature stops
    double drawnMs = 0;     // ms of the trace: where the drawn (smoothed) trace shows it
    double confidence = 0;  // 0..1: how clearly the curve shows it
    bool dip = false;       // the current fell before it (a dip), not only a change of slope
};

struct CurveFeatures {
    CurveStatus status = CurveStatus::Empty;
    double pulseStartMs = 0; // ms of the trace
    double baselineA = 0;    // the current before and after the pulse
    double noiseA = 0;       // the curve's noise, one standard deviation, never below a count
    double countA = 0;       // one converter count in amperes; 0: the curve is not made of counts
    double peakA = 0;
    double peakMs = 0;
    bool clipped = false;    // the top reached the end of the measuring range
    double clippedMs = 0;    // from the pulse start: where it first did
    OpeningPoint opening;
    bool hasHold = false;    // a hold phase at a steady current follows the peak
    double holdA = 0;        // the mean current over the hold phase
    double holdFromMs = 0, holdToMs = 0;
    bool ends = false;       // the current falls back within the curve
    double endMs = 0;        // where it falls below 5 % of its peak after the pulse

    // Where these lie in the curve's points, for comparing curves (-1: nowhere).
    int startIndex = 0, peakIndex = 0, endIndex = 0;
    int clippedIndex = -1;
};

// Reads the figures off a curve made as `form` says.
CurveFeatures curveFeatures(CurveView curve, const TraceForm &form = {});

// The opening point of a curve whose pulse, peak and noise are known (part of
// curveFeatures), on the current as measured (the smoothing undone); `drawn`
// is the curve as shown, where the point is marked.
OpeningPoint findOpening(CurveView measured, CurveView drawn, const CurveFeatures &pulse, const TraceForm &form);

} // namespace brx::diagnosis
