#include "diagnosis/CurveMath.h"
#include "diagnosis/Features.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brx::diagnosis {

namespace {

// How much the slope must rise at the opening point: against the noise (in
// deviations of the slope difference, the noise never below one count) and
// against the mean slope of the rise. A coil whose armature does not move
// rises ever more slowly: on simulated stuck injectors through the bench's
// counts and the display's smoothing its best candidate stays below 3
// deviations, where a weak stop starts at 3.5.
constexpr double kLeastSignificance = 3.5;
constexpr double kLeastRise = 0.12;
// The confidence: 0 at 2 deviations, a half at the least that is taken for
// a stop, 1 from 5 deviations on; and 1 for a rise of the slope of half the
// mean slope of the rise, no second candidate above half of the first.
constexpr double kClearRise = 0.5;
constexpr double kClearSignificance = 5;
constexpr double kSignificanceFrom = 2;
// The rise's foot: below this share of the peak the search does not look.
constexpr double kFootShare = 0.25;
// A dip deeper than this share of the peak (and than the noise) is one.
constexpr double kLeastDipShare = 0.005;
// A curve not made of counts is never taken to be quieter than this share of its height.
constexpr double kLeastNoiseShare = 1e-3;
// Within this share of the peak (and three noise deviations) the current is at its top.
constexpr double kTopShare = 0.02;
// A rise shorter than this shows no stop, ms.
constexpr double kLeastRiseMs = 0.085;
// The stretches the slopes are taken over: a quarter of the rise, within these, ms.
constexpr double kLeastStretchMs = 0.021;
constexpr double kMostStretchMs = 0.17;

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

// How much a least-squares slope over a stretch of the measured current
// (the smoothing undone) moves for noise of one unit on the drawn points, by
// the stretch's length. The slope is a weighted sum of the measured points,
// and each measured point is (drawn point - weight * the one before) / (1 -
// weight), so the slope's weights on the drawn points are known: the two
// ends of the stretch weigh most. For stretches of `points` points beyond
// the first; in drawn-noise units per sample period.
class SlopeSpread {
public:
    SlopeSpread(double weight, int most)
    {
        const double a = std::clamp(weight, 0.0, 0.99);
        m_spread.assign(size_t(most + 1), 0);
        for (int m = 1; m <= most; ++m) {
            double sxx = 0;
            for (int i = 0; i <= m; ++i)
                sxx += (i - m / 2.0) * (i - m / 2.0);
            // The weight of drawn point j (from -1 to m) in the slope.
            double sum = 0;
            for (int j = -1; j <= m; ++j) {
                const double wj = j >= 0 ? (j - m / 2.0) / sxx : 0;
                const double wNext = j + 1 <= m ? (j + 1 - m / 2.0) / sxx : 0;
                const double cj = (wj - a * wNext) / (1 - a);
                sum += cj * cj;
            }
            m_spread[size_t(m)] = std::sqrt(sum);
        }
    }
    double of(int points) const { return m_spread[size_t(std::clamp(points, 1, int(m_spread.size()) - 1))]; }

private:
    std::vector<double> m_spread;
};

struct Hinge {
    int at = -1;      // the point nearest the meeting point
    double atMs = 0;  // the meeting point itself, between the points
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

// Fits of two parabolas meeting at a time tb over the points first..last,
// for any tb: the sums the fit needs are kept as prefix sums of the powers of
// the times (from the middle of the stretch), so that each fit is a few
// binomial expansions and a 5 x 5 solve, not a pass over the points.
class HingeFits {
public:
    HingeFits(CurveView c, int first, int last) : m_c(c), m_first(first), m_last(last)
    {
        m_origin = (c.timeMs[first] + c.timeMs[last]) / 2;
        const size_t n = size_t(last - first + 2);
        m_t.assign(n, {});
        m_ty.assign(n, {});
        for (int i = first; i <= last; ++i) {
            const size_t k = size_t(i - first);
            const double d = c.timeMs[i] - m_origin, y = c.currentA[i];
            double p = 1;
            for (int j = 0; j < 5; ++j, p *= d)
                m_t[k + 1][size_t(j)] = m_t[k][size_t(j)] + p;
            p = 1;
            for (int j = 0; j < 3; ++j, p *= d)
                m_ty[k + 1][size_t(j)] = m_ty[k][size_t(j)] + y * p;
            m_yy += y * y;
        }
    }

    // The squared error of the fit meeting at tb (INFINITY when it cannot be
    // made) and its slopes on either side there.
    double at(double tb, double &before, double &after) const
    {
        // The points up to tb carry u = t - tb, the rest v = t - tb.
        const auto end = m_c.timeMs.begin() + m_last + 1;
        const size_t split = size_t(std::upper_bound(m_c.timeMs.begin() + m_first, end, tb) - m_c.timeMs.begin() - m_first);
        const size_t all = size_t(m_last - m_first + 1);
        const double shift = tb - m_origin;
        // Sums over one side of (t - tb)^k, and of y (t - tb)^k.
        double left[5], right[5], leftY[3], rightY[3];
        moments(m_t[split], shift, left, 5);
        moments(diff(m_t[all], m_t[split]), shift, right, 5);
        moments3(m_ty[split], shift, leftY);
        moments3(diff3(m_ty[all], m_ty[split]), shift, rightY);
        // Terms 1, u, v, u², v²; u and v are never both non-zero.
        double a[5][6] = {
            {left[0] + right[0], left[1], right[1], left[2], right[2], leftY[0] + rightY[0]},
            {left[1], left[2], 0, left[3], 0, leftY[1]},
            {right[1], 0, right[2], 0, right[3], rightY[1]},
            {left[2], left[3], 0, left[4], 0, leftY[2]},
            {right[2], 0, right[3], 0, right[4], rightY[2]},
        };
        double rhs[5];
        for (int r = 0; r < 5; ++r)
            rhs[r] = a[r][5];
        double x[5];
        if (!solve(5, a, x))
            return INFINITY;
        double error = m_yy;
        for (int r = 0; r < 5; ++r)
            error -= x[r] * rhs[r];
        before = x[1];
        after = x[2];
        return error;
    }

private:
    using Powers = std::array<double, 5>;
    using YPowers = std::array<double, 3>;

    static Powers diff(const Powers &a, const Powers &b)
    {
        Powers d;
        for (size_t j = 0; j < 5; ++j)
            d[j] = a[j] - b[j];
        return d;
    }
    static YPowers diff3(const YPowers &a, const YPowers &b)
    {
        YPowers d;
        for (size_t j = 0; j < 3; ++j)
            d[j] = a[j] - b[j];
        return d;
    }
    // sum (d - s)^k from the sums of d^j: the binomial expansion.
    static void moments(const Powers &p, double s, double *out, int count)
    {
        static constexpr double kChoose[5][5] = {
            {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
        for (int k = 0; k < count; ++k) {
            double sum = 0, power = 1; // (-s)^(k-j), from j = k down
            for (int j = k; j >= 0; --j, power *= -s)
                sum += kChoose[k][j] * power * p[size_t(j)];
            out[k] = sum;
        }
    }
    static void moments3(const YPowers &p, double s, double *out)
    {
        Powers padded{p[0], p[1], p[2], 0, 0};
        moments(padded, s, out, 3);
    }

    CurveView m_c;
    int m_first, m_last;
    double m_origin = 0, m_yy = 0;
    std::vector<Powers> m_t;
    std::vector<YPowers> m_ty;
};

// The best fit over first..last of two parabolas meeting at a point among
// from..to, each with a slope of its own there: where the slope jumps. The
// parabolas take up the bend of the rise on either side, which straight lines
// would mistake for part of the jump. The meeting point is then placed
// between the points, where the fit's error is least, so that a coarse
// sampling does not move it by up to half a sample period.
Hinge fitHinge(CurveView c, int first, int last, int from, int to)
{
    Hinge best;
    double bestError = INFINITY;
    // Each parabola needs points of its own to tell its slope.
    from = std::max(from, first + 3);
    to = std::min(to, last - 3);
    if (from > to)
        return best;
    const HingeFits fits(c, first, last);
    std::vector<double> errors;
    for (int b = from; b <= to; ++b) {
        double before = 0, after = 0;
        const double error = fits.at(c.timeMs[b], before, after);
        errors.push_back(error);
        if (error < bestError) {
            bestError = error;
            best = {b, c.timeMs[b], before, after};
        }
    }
    const int k = best.at - from;
    if (best.at < 0 || k == 0 || k + 1 >= int(errors.size()))
        return best;
    const double e0 = errors[size_t(k - 1)], e1 = errors[size_t(k)], e2 = errors[size_t(k + 1)];
    const double curvature = e0 - 2 * e1 + e2;
    if (!(curvature > 0) || !std::isfinite(curvature))
        return best;
    const double shift = 0.5 * (e0 - e2) / curvature; // in points, within ±0.5
    const double dt = shift < 0 ? c.timeMs[best.at] - c.timeMs[best.at - 1] : c.timeMs[best.at + 1] - c.timeMs[best.at];
    const double tb = c.timeMs[best.at] + shift * dt;
    double before = 0, after = 0;
    if (fits.at(tb, before, after) <= bestError)
        best = {best.at, tb, before, after};
    return best;
}

// How many points the smoothing delays a bend of the current by: weight /
// (1 - weight).
int smoothingDelay(const TraceForm &form)
{
    const double a = std::clamp(form.smoothing, 0.0, 0.99);
    return int(std::lround(a / (1 - a)));
}

// Where the drawn trace shows a stop at point `at` of the measured current:
// the bend that delay later, or the lowest point of a dip the drawn curve
// still shows, within twice that.
double drawnAt(CurveView drawn, int at, const TraceForm &form)
{
    const int n = drawn.size();
    const int delay = smoothingDelay(form);
    const int last = std::min(n - 1, at + 2 * delay);
    int lowest = at;
    for (int i = at; i <= last; ++i)
        if (drawn.currentA[i] < drawn.currentA[lowest])
            lowest = i;
    // Where the drawn curve itself dips, its lowest point; where it only
    // bends, the bend.
    const bool dips = lowest > at && lowest < last;
    return drawn.timeMs[dips ? lowest : std::min(n - 1, at + delay)];
}

} // namespace

OpeningPoint findOpening(CurveView c, CurveView drawn, const CurveFeatures &f, const TraceForm &form)
{
    OpeningPoint none;
    if (f.status != CurveStatus::Pulse)
        return none;
    const int s0 = f.startIndex;
    const double height = f.peakA - f.baselineA;
    // The top: the current may reach it before the stop as well as after it
    // (a hump as high as the later maximum), so the rise runs to the last
    // point at the top before the current falls for good, and its mean slope
    // is taken to the first.
    const double topBand = std::max(3 * f.noiseA, kTopShare * height);
    int firstTop = f.peakIndex, p = f.peakIndex;
    for (int i = s0; i <= f.endIndex; ++i)
        if (c.currentA[i] >= f.peakA - topBand) {
            firstTop = std::min(firstTop, i);
            p = std::max(p, i);
        }
    // Past the end of the measuring range the curve shows the range, not the coil.
    if (f.clippedIndex >= 0)
        p = std::min(p, f.clippedIndex);
    if (p <= s0 || firstTop <= s0 || c.timeMs[p] - c.timeMs[s0] < kLeastRiseMs)
        return none;
    // The foot of the rise bends upwards too: the search begins where the
    // current has left it behind.
    int foot = s0;
    while (foot < p && c.currentA[foot] < f.baselineA + kFootShare * height)
        ++foot;
    // Slopes over stretches of a quarter of the rise: long enough to see
    // through the noise, short enough to tell the stop from the bend of the
    // rise itself. Near the foot and the peak the stretches are shorter.
    const double riseMs = c.timeMs[firstTop] - f.pulseStartMs;
    const int w = pointsIn(c, std::clamp(riseMs / 4, kLeastStretchMs, kMostStretchMs), 3);
    const int margin = pointsIn(c, kLeastStretchMs, 3);
    const int from = foot + margin, to = p - margin;
    if (to <= from)
        return none;

    const double dt = (c.timeMs[p] - c.timeMs[s0]) / (p - s0);
    // The noise is that of the drawn curve over the rise, never below one
    // count; undoing the smoothing spreads it over the measured points in a
    // way the weights of each slope tell (SlopeSpread).
    const double noise = std::max({noiseDeviation(drawn, foot, p), f.countA, kLeastNoiseShare * height});
    const SlopeSpread spreads(form.smoothing, w);
    const auto slopeSpread = [&](int points) { return noise * spreads.of(points) / dt; };
    const RiseSums sums(c, foot, p);
    std::vector<double> significance(size_t(to - from + 1)), change(size_t(to - from + 1));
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
    double second = 0;
    for (int k = from; k <= to; ++k)
        if (std::abs(k - best) > w)
            second = std::max(second, significance[size_t(k - from)]);
    if (z < kLeastSignificance)
        return none;

    // The slope differences place the stop to a sample or two, but the bend
    // of the rise pulls them aside; the fit of two parabolas does not, and it
    // gives the slopes on either side of the stop.
    const Hinge hinge = fitHinge(c, std::max(foot, best - 2 * w), std::min(p, best + 2 * w),
                                 std::max(foot + 1, best - w), std::min(p - 1, best + w));
    // A fit whose slope does not rise at its meeting point has found no
    // stop: the slope differences place it then.
    const bool fitted = hinge.at >= 0 && hinge.after > hinge.before;
    const int at = fitted ? hinge.at : best;
    const double meanSlope = height / std::max(riseMs, 1e-12);
    // The jump of the slope, from the fit or from the stretches (a short
    // rise after the stop leaves the fit's second parabola few points).
    const double share = std::max(hinge.after - hinge.before, change[size_t(best - from)]) / meanSlope;
    if (share < kLeastRise)
        return none;

    OpeningPoint o;
    o.found = true;
    o.atMs = (fitted ? hinge.atMs : c.timeMs[at]) - f.pulseStartMs;
    // A dip: the measured current around the stop lies clearly below what
    // it had reached before (the drawn curve, smoothed, often only bends).
    // Means over a few points, which the noise of the undone smoothing
    // hardly moves.
    const int k = margin;
    const auto meanAt = [&](int i) {
        double sum = 0;
        for (int j = i; j < i + k; ++j)
            sum += c.currentA[j];
        return sum / k;
    };
    double low = INFINITY, before = -INFINITY;
    int lowest = -1;
    for (int i = std::max(s0, at - k); i <= std::min(p - k + 1, at + k); ++i)
        if (meanAt(i) < low) {
            low = meanAt(i);
            lowest = i;
        }
    for (int i = s0; i + k <= lowest; ++i)
        before = std::max(before, meanAt(i));
    o.dip = lowest >= 0 && before - low > std::max(3 * f.noiseA / std::sqrt(double(k)), kLeastDipShare * height);
    o.drawnMs = drawnAt(drawn, at, form);
    const double byShape = std::clamp(share / kClearRise, 0.0, 1.0);
    const double byNoise = std::clamp((z - kSignificanceFrom) / (kClearSignificance - kSignificanceFrom), 0.0, 1.0);
    const double bySecond = std::clamp((1 - second / z) / 0.5, 0.0, 1.0);
    o.confidence = std::min({byShape, byNoise, bySecond});
    return o;
}

} // namespace brx::diagnosis
