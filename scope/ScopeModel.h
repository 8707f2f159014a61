#pragma once

#include "scope/Curve.h"

#include <array>
#include <cstdint>
#include <string>

namespace brx {

// What the scope shows, without any widget: the six live traces, the etalon
// curve with the text of the name label over the scope, and the marked
// points. The idle pass writes the traces, the Etalon page the etalon, the
// scope's mouse and the clear button the marks; the pages draw from it, and a
// new visit or a new etalon takes its curves from here.
//
// Each part counts its changes, so that a view redraws only the parts whose
// count moved since it last drew them. A write that leaves a part as it was
// does not count.
class ScopeModel {
public:
    struct Revisions {
        std::array<std::uint64_t, kScopeChannels> traces{};
        std::uint64_t etalon = 0; // the curve and its label
        std::uint64_t points = 0;
        bool operator==(const Revisions &) const = default;
    };

    // Channels outside 0..5 throw std::out_of_range.
    const Curve &trace(int channel) const { return m_traces.at(std::size_t(channel)); }
    const Curve &etalon() const { return m_etalon; }
    // What the etalon name label over the scope says (UTF-8); empty: nothing.
    const std::string &etalonLabel() const { return m_etalonLabel; }
    const Curve &points() const { return m_points; }
    const Revisions &revisions() const { return m_revisions; }

    // Rewrites the trace of a channel in place: `write` is handed the trace and
    // returns whether it changed it. The trace keeps its storage, so a writer
    // that resizes it within what it held before allocates nothing.
    template <class Write>
    void rewriteTrace(int channel, Write &&write)
    {
        if (write(m_traces.at(std::size_t(channel))))
            ++m_revisions.traces[std::size_t(channel)];
    }
    void clearTrace(int channel);
    void clearTraces();

    // The etalon shown over the traces, and its name label's text.
    void setEtalon(Curve curve, std::string label);
    // A new name for the etalon shown (renamed), its curve kept.
    void setEtalonLabel(std::string label);

    // The marked points, in the order they were made.
    void addPoint(double t, double current);
    // Takes back the last mark made; nothing when there is none.
    void removeLastPoint();
    void clearPoints();

    // Held (the Terminal page's freeze key): the idle pass leaves the traces as
    // they are, so that a zoom and the marks can be studied on a still picture
    // while the bench keeps streaming. Every other writer works as ever.
    bool held() const { return m_held; }
    void setHeld(bool held) { m_held = held; }

    // Everything the scope shows now, as a visit keeps it.
    CurveSet curveSet() const;

private:
    std::array<Curve, kScopeChannels> m_traces;
    Curve m_etalon;
    std::string m_etalonLabel;
    Curve m_points;
    Revisions m_revisions;
    bool m_held = false;
};

} // namespace brx
