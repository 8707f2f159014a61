#include "diagnosis/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace brx::diagnosis {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + mid, v.end());
    if (v.size() % 2)
        return v[mid];
    const double upper = v[mid];
    return (upper + *std::max_element(v.begin(), v.begin() + mid)) / 2;
}

int pointsIn(CurveView c, double ms, int least)
{
    const int n = c.size();
    if (n < 2)
        return least;
    const double dt = (c.timeMs[n - 1] - c.timeMs[0]) / (n - 1);
    return std::max(least, int(std::lround(ms / dt)));
}

double lineSlope(CurveView c, int first, int last)
{
    const int count = last - first + 1;
    if (count < 2)
        return 0;
    const double t0 = c.timeMs[first];
    double st = 0, sy = 0, stt = 0, sty = 0;
    for (int i = first; i <= last; ++i) {
        const double t = c.timeMs[i] - t0, y = c.currentA[i];
        st += t;
        sy += y;
        stt += t * t;
        sty += t * y;
    }
    const double d = count * stt - st * st;
    return d > 0 ? (count * sty - st * sy) / d : 0;
}

double crossingTime(CurveView c, int i, double level)
{
    if (i <= 0)
        return c.timeMs[0];
    const double y0 = c.currentA[i - 1], y1 = c.currentA[i];
    const double t0 = c.timeMs[i - 1], t1 = c.timeMs[i];
    if ((level - y0) * (level - y1) > 0 || y0 == y1)
        return t1;
    return t0 + (t1 - t0) * (level - y0) / (y1 - y0);
}

double noiseDeviation(CurveView c)
{
    return noiseDeviation(c, 0, c.size() - 1);
}

double noiseDeviation(CurveView c, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, c.size() - 1);
    if (last - first < 2)
        return 0;
    std::vector<double> d;
    d.reserve(size_t(last - first - 1));
    for (int i = first + 1; i < last; ++i)
        d.push_back(std::abs(c.currentA[i + 1] - 2 * c.currentA[i] + c.currentA[i - 1]));
    // 1.4826 turns the median absolute value into a deviation; a second
    // difference of white noise has six times its variance.
    return 1.4826 * median(std::move(d)) / std::sqrt(6.0);
}

double countStep(CurveView c)
{
    const int n = c.size();
    // The least step between neighbours is one count, or a few where the
    // curve never moves by one; the smallest value away from zero, a few
    // counts, is kept most precisely, so the step is taken from it.
    double least = INFINITY, smallest = INFINITY;
    for (int i = 0; i < n; ++i) {
        const double a = std::abs(c.currentA[i]);
        if (a > 0)
            smallest = std::min(smallest, a);
        if (i > 0) {
            const double d = std::abs(c.currentA[i] - c.currentA[i - 1]);
            if (d > 0)
                least = std::min(least, d);
        }
    }
    if (!std::isfinite(least) || !std::isfinite(smallest))
        return 0;
    const double counts = std::round(smallest / least);
    if (counts < 1)
        return 0;
    const double step = smallest / counts;
    // Every point a whole number of steps, to the precision of a single
    // precision value (a trace's points are), with room to spare.
    const double perStep = 1 / step;
    for (int i = 0; i < n; ++i) {
        const double k = c.currentA[i] * perStep;
        if (std::abs(k - std::round(k)) > 0.02 + 1e-6 * std::abs(k))
            return 0;
    }
    return step;
}

std::vector<double> unsmoothed(CurveView c, double weight)
{
    const int n = c.size();
    std::vector<double> out(c.currentA.begin(), c.currentA.begin() + n);
    if (weight <= 0 || weight >= 1 || n < 2)
        return out;
    const double take = 1 - weight;
    out[0] = c.currentA[0] / take;
    for (int i = 1; i + 1 < n; ++i)
        out[size_t(i)] = (c.currentA[i] - weight * c.currentA[i - 1]) / take;
    return out;
}

bool currentAt(CurveView c, double t, double &out, int &hint)
{
    const int n = c.size();
    if (n == 0 || t < c.timeMs[0] || t > c.timeMs[n - 1])
        return false;
    int i = std::clamp(hint, 1, std::max(n - 1, 1));
    if (n == 1) {
        out = c.currentA[0];
        return true;
    }
    // Mostly called with rising t: walk from the last place.
    while (i > 1 && c.timeMs[i - 1] > t)
        --i;
    while (i < n - 1 && c.timeMs[i] < t)
        ++i;
    hint = i;
    const double t0 = c.timeMs[i - 1], t1 = c.timeMs[i];
    const double y0 = c.currentA[i - 1], y1 = c.currentA[i];
    out = t1 > t0 ? y0 + (y1 - y0) * (t - t0) / (t1 - t0) : y1;
    return true;
}

} // namespace brx::diagnosis
