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
// Points a curve needs before a pulse can be told in it.
constexpr int kLeastPoints = 8;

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

void findHold(CurveView c, CurveFeatures &f)
{
    const int from = f.peakIndex;
    const int to = f.endIndex;
    if (to - from < 4)
        return;
    std::vector<double> values(c.currentA.begin() + from, c.currentA.begin() + to + 1);
    const double level = median(values);
    const double band = kHoldBand * (level - f.baselineA);
    if (level - f.baselineA < kEdgeShare * (f.peakA - f.baselineA))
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
    if (first < 0 || last - first < 3)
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

} // namespace

CurveFeatures curveFeatures(CurveView c)
{
    CurveFeatures f;
    const int n = c.size();
    if (n == 0)
        return f;
    if (!usable(c)) {
        f.status = CurveStatus::BadTime;
        return f;
    }
    f.status = CurveStatus::NoPulse;
    if (n < kLeastPoints)
        return f;

    const int edge = std::max(3, n / 100);
    const auto first = c.currentA.begin(), last = c.currentA.begin() + n;
    f.baselineA = std::min(median(std::vector<double>(first, first + edge)),
                           median(std::vector<double>(last - edge, last)));
    f.noiseA = noiseDeviation(c);
    f.peakIndex = int(std::max_element(first, last) - first);
    f.peakA = c.currentA[f.peakIndex];
    const double height = f.peakA - f.baselineA;
    if (height < std::max(kLeastPulseA, kLeastPulseNoise * f.noiseA))
        return f;

    const double level = f.baselineA + kEdgeShare * height;
    const int start = firstRunAbove(c, 0, f.peakIndex, level, 3);
    f.startIndex = start < 0 ? f.peakIndex : start;
    f.pulseStartMs = f.startIndex == 0 ? c.timeMs[0] : crossingTime(c, f.startIndex, level);
    f.status = CurveStatus::Pulse;
    f.peakMs = c.timeMs[f.peakIndex] - f.pulseStartMs;

    // A flat top of several points at the very maximum: the range ended there.
    int flat = 1;
    for (int i = f.peakIndex + 1; i < n && c.currentA[i] == f.peakA; ++i)
        ++flat;
    f.clipped = flat >= 3;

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
    findHold(c, f);
    f.opening = findOpening(c, f);
    return f;
}

} // namespace brx::diagnosis
