#include "view/OpeningMarks.h"

#include "diagnosis/Features.h"

#include <algorithm>
#include <iterator>

namespace brx::view {
namespace {

// The trace's current at time t, between the two points around it.
double currentAt(const Curve &trace, double t)
{
    const auto after = std::lower_bound(trace.x.begin(), trace.x.end(), t);
    if (after == trace.x.begin())
        return trace.y.front();
    if (after == trace.x.end())
        return trace.y.back();
    const std::size_t i = std::size_t(std::distance(trace.x.begin(), after));
    const double t0 = trace.x[i - 1], t1 = trace.x[i];
    const double share = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
    return trace.y[i - 1] + share * (trace.y[i] - trace.y[i - 1]);
}

} // namespace

std::vector<OpeningMark> openingMarks(const ScopeModel &scope)
{
    std::vector<OpeningMark> marks;
    for (int c = 0; c < kScopeChannels; ++c) {
        const Curve &trace = scope.trace(c);
        if (trace.empty() || trace.x.size() != trace.y.size())
            continue;
        const diagnosis::CurveFeatures f = diagnosis::curveFeatures({trace.x, trace.y});
        if (f.status != diagnosis::CurveStatus::Pulse || !f.opening.found)
            continue;
        // On the dip as drawn: the figure the tables give is the armature's
        // stop itself, which the display's smoothing shows later.
        const double t = f.opening.drawnMs;
        marks.push_back({c, t, currentAt(trace, t)});
    }
    return marks;
}

bool OpeningMarksCache::update(const ScopeModel &scope)
{
    const auto &now = scope.revisions().traces;
    if (m_readOnce && now == m_read)
        return false;
    m_read = now;
    m_readOnce = true;
    std::vector<OpeningMark> marks = openingMarks(scope);
    if (marks == m_marks)
        return false;
    m_marks = std::move(marks);
    return true;
}

} // namespace brx::view
