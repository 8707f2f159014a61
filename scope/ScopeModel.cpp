/*
 * Holds the scope's curves and raises the matching revision counter only when a write really
 * changes a part. A view compares Revisions to skip redraws.
 */
#include "scope/ScopeModel.h"

#include <utility>

namespace brx {

void ScopeModel::clearTrace(int channel)
{
    // The lambda reports whether the trace had points, so clearing an already empty trace leaves
    // its revision as it was.
    rewriteTrace(channel, [](Curve &trace) {
        const bool had = !trace.empty();
        trace.clear();
        return had;
    });
}

void ScopeModel::clearTraces()
{
    for (int c = 0; c < kScopeChannels; ++c)
        clearTrace(c);
}

void ScopeModel::setEtalon(Curve curve, std::string label)
{
    // Comparing whole curves costs a pass over both point lists, but it spares the views a redraw
    // when the same etalon and label are set again.
    if (curve == m_etalon && label == m_etalonLabel)
        return;
    m_etalon = std::move(curve);
    m_etalonLabel = std::move(label);
    ++m_revisions.etalon;
}

void ScopeModel::setEtalonLabel(std::string label)
{
    if (label == m_etalonLabel)
        return;
    m_etalonLabel = std::move(label);
    ++m_revisions.etalon;
}

void ScopeModel::addPoint(double t, double current)
{
    m_points.x.push_back(t);
    m_points.y.push_back(current);
    // This always counts, because a new mark changes the points even when it repeats an earlier
    // one.
    ++m_revisions.points;
}

void ScopeModel::removeLastPoint()
{
    if (m_points.empty())
        return;
    m_points.x.pop_back();
    m_points.y.pop_back();
    ++m_revisions.points;
}

void ScopeModel::clearPoints()
{
    if (m_points.empty())
        return;
    m_points.clear();
    ++m_revisions.points;
}

CurveSet ScopeModel::curveSet() const
{
    CurveSet set;
    // The set holds copies, so it stays as it is when the model changes afterwards.
    set.traces = m_traces;
    set.etalon = m_etalon;
    set.points = m_points;
    return set;
}

} // namespace brx
