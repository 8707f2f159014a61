#include "diagnosis/CurveMath.h"
#include "diagnosis/Features.h"

#include <algorithm>
#include <cmath>

namespace brx::diagnosis {

namespace {

// How much the slope must rise at the opening point: against the noise (in
// deviations of the slope difference) and against the mean slope of the rise.
constexpr double kLeastSignificance = 5;
constexpr double kLeastRise = 0.12;
// Where the confidence reaches 1: a rise of the slope of half the mean slope
// of the rise, 20 deviations of the noise, no second candidate above
// half of the first.
constexpr double kClearRise = 0.5;
constexpr double kClearSignificance = 20;
constexpr double kSignificanceFrom = 3;
// The rise's foot: below this share of the peak the search does not look.
constexpr double kFootShare = 0.25;
// A dip deeper than this share of the peak (and than the noise) is one.
constexpr double kLeastDipShare = 0.005;

// Sums over the points of the rise, relative to its first time, so that the
// slope of any stretch of it is a few subtractions.
class RiseSums {
public:
    RiseSums(CurveView c, int first, int last) : m_first(first)
    {
        const double t0 = c.timeMs[first];
        const size_t n = size_t(last - first + 2);
        m_t.assign(n, 0);
        m_y.assign(n, 0);
        m_tt.assign(n, 0);
        m_ty.assign(n, 0);
        for (int i = first; i <= last; ++i) {
            const size_t k = size_t(i - first);
            const double t = c.timeMs[i] - t0, y = c.currentA[i];
            m_t[k + 1] = m_t[k] + t;
            m_y[k + 1] = m_y[k] + y;
            m_tt[k + 1] = m_tt[k] + t * t;
            m_ty[k + 1] = m_ty[k] + t * y;
        }
    }
    // The least-squares slope of points a..b.
    double slope(int a, int b) const
    {
        const size_t i = size_t(a - m_first), j = size_t(b - m_first + 1);
        const double n = double(b - a + 1);
        const double st = m_t[j] - m_t[i], sy = m_y[j] - m_y[i];
        const double d = n * (m_tt[j] - m_tt[i]) - st * st;
        return d > 0 ? (n * (m_ty[j] - m_ty[i]) - st * sy) / d : 0;
    }

private:
    int m_first;
    std::vector<double> m_t, m_y, m_tt, m_ty;
};

struct Hinge {
    int at = -1;
    double before = 0, after = 0; // slopes at the meeting point, A/ms
};

// Solves m linear equations, a[r][m] the right-hand side; false when singular.
bool solve(int m, double a[5][6], double x[5])
{
    for (int col = 0; col < m; ++col) {
        int pivot = col;
        for (int r = col + 1; r < m; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        if (std::abs(a[pivot][col]) < 1e-300)
            return false;
        for (int k = 0; k <= m; ++k)
            std::swap(a[col][k], a[pivot][k]);
        for (int r = 0; r < m; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col] / a[col][col];
            for (int k = col; k <= m; ++k)
                a[r][k] -= f * a[col][k];
        }
    }
    for (int r = 0; r < m; ++r)
        x[r] = a[r][m] / a[r][r];
    return true;
}

// The best fit over first..last of two parabolas meeting at a point among
// from..to, each with a slope of its own there: where the slope jumps. The
// parabolas take up the bend of the rise on either side, which straight lines
// would mistake for part of the jump.
Hinge fitHinge(CurveView c, int first, int last, int from, int to)
{
    constexpr int kTerms = 5; // 1, u, v, u², v² with u = min(t - tb, 0), v = max(t - tb, 0)
    Hinge best;
    double bestError = INFINITY;
    for (int b = from; b <= to; ++b) {
        const double tb = c.timeMs[b];
        double a[5][6] = {};
        double syy = 0;
        for (int i = first; i <= last; ++i) {
            const double d = c.timeMs[i] - tb, y = c.currentA[i];
            const double u = std::min(d, 0.0), v = std::max(d, 0.0);
            const double term[kTerms] = {1, u, v, u * u, v * v};
            for (int r = 0; r < kTerms; ++r) {
                for (int k = 0; k < kTerms; ++k)
                    a[r][k] += term[r] * term[k];
                a[r][kTerms] += term[r] * y;
            }
            syy += y * y;
        }
        double rhs[kTerms];
        for (int r = 0; r < kTerms; ++r)
            rhs[r] = a[r][kTerms];
        double x[kTerms];
        if (!solve(kTerms, a, x))
            continue;
        double error = syy;
        for (int r = 0; r < kTerms; ++r)
            error -= x[r] * rhs[r];
        if (error < bestError) {
            bestError = error;
            best = {b, x[1], x[2]};
        }
    }
    return best;
}

} // namespace

OpeningPoint findOpening(CurveView c, const CurveFeatures &f)
{
    OpeningPoint none;
    if (f.status != CurveStatus::Pulse)
        return none;
    const int s0 = f.startIndex, p = f.peakIndex;
    const int rise = p - s0;
    if (rise < 12)
        return none;
    const double height = f.peakA - f.baselineA;
    // The foot of the rise bends upwards too (a trace's smoothing rounds the
    // start of the pulse over some points): the search begins where the
    // current has left it behind.
    int foot = s0;
    while (foot < p && c.currentA[foot] < f.baselineA + kFootShare * height)
        ++foot;
    // Slopes over stretches of a quarter of the rise: long enough to see
    // through the noise, short enough to tell the stop from the bend of the
    // rise itself. Near the foot and the peak the stretches are shorter.
    const int w = std::clamp(rise / 4, 3, 24);
    const int from = foot + 3, to = p - 3;
    if (to <= from)
        return none;

    const double dt = (c.timeMs[p] - c.timeMs[s0]) / rise;
    const auto slopeSpread = [&](int points) {
        return f.noiseA * std::sqrt(12.0 / (double(points) * (points + 1) * (points + 2))) / dt;
    };
    const RiseSums sums(c, foot, p);
    std::vector<double> significance(size_t(to - from + 1));
    std::vector<double> change(size_t(to - from + 1));
    int best = -1;
    for (int k = from; k <= to; ++k) {
        const int left = std::min(w, k - foot), right = std::min(w, p - k);
        const size_t i = size_t(k - from);
        change[i] = sums.slope(k, k + right) - sums.slope(k - left, k);
        const double spread = std::hypot(slopeSpread(left), slopeSpread(right));
        significance[i] = change[i] / std::max(spread, 1e-12);
        if (change[i] > 0 && (best < 0 || significance[i] > significance[size_t(best - from)]))
            best = k;
    }
    if (best < 0)
        return none;
    const double z = significance[size_t(best - from)];
    const double rising = change[size_t(best - from)];
    double second = 0;
    for (int k = from; k <= to; ++k)
        if (std::abs(k - best) > w)
            second = std::max(second, significance[size_t(k - from)]);
    const double meanSlope = height / std::max(c.timeMs[p] - f.pulseStartMs, 1e-12);
    const double share = rising / meanSlope;
    if (z < kLeastSignificance || share < kLeastRise)
        return none;

    // The slope differences place the stop to a sample or two, but the bend
    // of the rise pulls them aside; the fit of two parabolas does not.
    const Hinge hinge = fitHinge(c, std::max(foot, best - 2 * w), std::min(p, best + 2 * w),
                                 std::max(foot + 1, best - w), std::min(p - 1, best + w));
    const int at = hinge.at >= 0 ? hinge.at : best;

    OpeningPoint o;
    o.found = true;
    o.atMs = c.timeMs[at] - f.pulseStartMs;
    // A dip: the current around the stop lies clearly below what it had reached before.
    int lowest = at;
    for (int i = std::max(s0, at - 2); i <= std::min(p, at + 2); ++i)
        if (average3(c, i) < average3(c, lowest))
            lowest = i;
    const double low = average3(c, lowest);
    double before = low;
    for (int i = s0; i < lowest; ++i)
        before = std::max(before, average3(c, i));
    o.dip = before - low > std::max(3 * f.noiseA, kLeastDipShare * height);
    const double byShape = std::clamp(share / kClearRise, 0.0, 1.0);
    const double byNoise = std::clamp((z - kSignificanceFrom) / (kClearSignificance - kSignificanceFrom), 0.0, 1.0);
    const double bySecond = std::clamp((1 - second / z) / 0.5, 0.0, 1.0);
    o.confidence = std::min({byShape, byNoise, bySecond});
    return o;
}

} // namespace brx::diagnosis
