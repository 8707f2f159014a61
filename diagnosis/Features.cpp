#include "diagnosis/Features.h"

#include "diagnosis/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace brx::diagnosis {

namespace {

// The share of the peak (above the baseline) at which the pulse starts and ends.
constexpr double kEdgeShare = 0.05;
// A pulse must rise this far above the baseline: in amperes, and in noise deviations.
constexpr double kLeastPulseA = 0.05;
constexpr double kLeastPulseNoise = 8;
// A hold phase stays within this share of its level (above the baseline) of it.
constexpr double kHoldBand = 0.25;
// A hold phase lies clearly below the peak: a top the current stays at (a
// driver that does not chop) is the peak, and no hold.
constexpr double kHoldBelowPeak = 0.85;
// The least time a hold phase lasts, ms.
constexpr double kLeastHoldMs = 0.03;
// Points a curve needs before a pulse can be told in it.
constexpr int kLeastPoints = 8;
// The current must stay above the start's level this long for the pulse to start, ms.
constexpr double kStartRunMs = 0.015;
// A current at the end of the measuring range: within this many counts of
// its top count, over this long (ms).
constexpr double kClipMarginCounts = 3;
constexpr double kClipRunMs = 0.02;

bool usable(CurveView c)
{
    const int n = c.size();
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(c.timeMs[i]) || !std::isfinite(c.currentA[i]))
            return false;
        if (i > 0 && !(c.timeMs[i] > c.timeMs[i - 1]))
            return false;
    }
    return true;
}

// The first point of `count` in a row from `from` on that lie at or above `level`.
int firstRunAbove(CurveView c, int from, int to, double level, int count)
{
    int run = 0;
    for (int i = from; i <= to; ++i) {
        run = c.currentA[i] >= level ? run + 1 : 0;
        if (run == count)
            return i - count + 1;
    }
    return -1;
}

void findHold(CurveView c, CurveFeatures &f, int leastPoints)
{
    const int from = f.peakIndex;
    const int to = f.endIndex;
    if (to - from < leastPoints)
        return;
    std::vector<double> values(c.currentA.begin() + from, c.currentA.begin() + to + 1);
    const double level = median(values);
    const double height = f.peakA - f.baselineA;
    const double band = kHoldBand * (level - f.baselineA);
    if (level - f.baselineA < kEdgeShare * height || level - f.baselineA > kHoldBelowPeak * height)
        return;
    int first = -1, last = -1;
    for (int i = from; i <= to; ++i)
        if (average3(c, i) <= level + band) {
            first = i;
            break;
        }
    for (int i = to; i >= from; --i)
        if (average3(c, i) >= level - band) {
            last = i;
            break;
        }
    if (first < 0 || last - first < leastPoints)
        return;
    // A steady level, not a stretch of a decay that happens to pass it.
    int inside = 0;
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        inside += std::abs(c.currentA[i] - level) <= band;
        sum += c.currentA[i];
    }
    const int count = last - first + 1;
    const double drift = std::abs(lineSlope(c, first, last)) * (c.timeMs[last] - c.timeMs[first]);
    if (inside < 0.8 * count || drift > band)
        return;
    f.hasHold = true;
    f.holdA = sum / count;
    f.holdFromMs = c.timeMs[first] - f.pulseStartMs;
    f.holdToMs = c.timeMs[last] - f.pulseStartMs;
}

// Where the measured current first reached the end of the measuring range
// and stayed there a while; -1 when it never did. Told on the current with
// the smoothing undone (on the drawn curve a short clipped top never climbs
// all the way), over a few points, whose mean the noise hardly moves.
int clippedAt(CurveView measured, const CurveFeatures &f, const TraceForm &form)
{
    if (f.countA <= 0 || form.topCounts <= 0)
        return -1;
    const int n = measured.size();
    const int run = pointsIn(measured, kClipRunMs, 3);
    const double level = (form.topCounts - kClipMarginCounts) * f.countA;
    double sum = 0;
    for (int i = f.startIndex; i < n; ++i) {
        sum += measured.currentA[i];
        if (i - f.startIndex >= run)
            sum -= measured.currentA[i - run];
        if (i - f.startIndex + 1 >= run && sum / run >= level)
            return i - run + 1;
    }
    return -1;
}

// The peak: the highest measured point is as high as the noise of the
// undone smoothing lets one point be, so the top is read off the straight
// line through the run of points at it (a flat top, or the last points of a
// rise the driver cuts off), at its higher end.
double topOf(CurveView c, int peak, double noise)
{
    const int n = c.size();
    const double level = c.currentA[peak] - 3 * noise;
    int first = peak, last = peak;
    while (first > 0 && average3(c, first - 1) >= level)
        --first;
    while (last + 1 < n && average3(c, last + 1) >= level)
        ++last;
    // A sharp top, where the driver cut the rise off: the line through the
    // last points of the rise, at the highest.
    if (last - first < 3) {
        first = std::max(0, peak - 3);
        last = peak;
    }
    const double slope = lineSlope(c, first, last);
    double meanT = 0, meanY = 0;
    for (int i = first; i <= last; ++i) {
        meanT += c.timeMs[i];
        meanY += c.currentA[i];
    }
    meanT /= last - first + 1;
    meanY /= last - first + 1;
    return meanY + std::abs(slope) * (slope >= 0 ? c.timeMs[last] - meanT : meanT - c.timeMs[first]);
}

} // namespace

CurveFeatures curveFeatures(CurveView drawn, const TraceForm &form)
{
    CurveFeatures f;
    const int n = drawn.size();
    if (n == 0)
        return f;
    if (!usable(drawn)) {
        f.status = CurveStatus::BadTime;
        return f;
    }
    f.status = CurveStatus::NoPulse;
    if (n < kLeastPoints)
        return f;

    // The current as the bench measured it: the display's smoothing undone.
    // Its noise is never taken below one count, which the smoothed counts
    // hide on a quiet curve.
    f.countA = countStep(drawn);
    const std::vector<double> values = unsmoothed(drawn, form.smoothing);
    const CurveView c(drawn.timeMs.first(size_t(n)), values);

    const int edge = std::max(3, n / 100);
    const auto first = c.currentA.begin(), last = c.currentA.begin() + n;
    f.baselineA = std::min(median(std::vector<double>(first, first + edge)),
                           median(std::vector<double>(last - edge, last)));
    f.noiseA = std::max(noiseDeviation(c), f.countA);
    f.peakIndex = int(std::max_element(first, last) - first);
    f.peakA = topOf(c, f.peakIndex, f.noiseA);
    const double height = f.peakA - f.baselineA;
    if (height < std::max(kLeastPulseA, kLeastPulseNoise * f.noiseA))
        return f;

    const double level = f.baselineA + kEdgeShare * height;
    const int start = firstRunAbove(c, 0, f.peakIndex, level, pointsIn(c, kStartRunMs, 2));
    f.startIndex = start < 0 ? f.peakIndex : start;
    f.pulseStartMs = f.startIndex == 0 ? c.timeMs[0] : crossingTime(c, f.startIndex, level);
    f.status = CurveStatus::Pulse;
    f.peakMs = c.timeMs[f.peakIndex] - f.pulseStartMs;

    f.clippedIndex = clippedAt(c, f, form);
    if (f.clippedIndex >= 0) {
        f.clipped = true;
        f.clippedMs = c.timeMs[f.clippedIndex] - f.pulseStartMs;
        f.peakA = std::max(f.peakA, form.topCounts * f.countA);
    }

    // The end: the last point (of three averaged, against the noise) still above the level.
    f.endIndex = n - 1;
    for (int i = n - 1; i > f.peakIndex; --i)
        if (average3(c, i) >= level) {
            f.endIndex = i;
            break;
        }
    if (f.endIndex < n - 1) {
        f.ends = true;
        f.endMs = crossingTime(c, f.endIndex + 1, level) - f.pulseStartMs;
    }
    findHold(c, f, pointsIn(c, kLeastHoldMs, 3));
    f.opening = findOpening(c, drawn, f, form);
    return f;
}

} // namespace brx::diagnosis
