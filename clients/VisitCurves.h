#pragma once

#include <QString>

#include <array>

namespace brx {

class ChartSeries;
namespace store { class Table; }

// The curves a visit keeps of the main chart at the moment it is created:
// the channel traces, the etalon trace and the marked points.
struct CurveSources {
    std::array<const ChartSeries *, 6> traces{}; // by channel 0..5
    const ChartSeries *etalon = nullptr;
    const ChartSeries *points = nullptr;
};

// The lines a visit's curve set is shown in (the report chart's); a line
// that is not there is left out.
struct CurveLines {
    std::array<ChartSeries *, 6> traces{}; // by channel 0..5
    ChartSeries *etalon = nullptr;
    ChartSeries *points = nullptr;
};

// Writes the curve set into the visit being inserted (not posted). Each
// channel the bench reports present keeps its own trace in its own fields,
// so a visit made with channels 1, 2 and 4 present holds those three and
// nothing for channel 3. While the bench counts no channels (none reported
// yet, or a mode without channels) no channel trace is written. Fields not
// written stay without value and read as empty curves.
void captureCurveSet(store::Table &visits, const CurveSources &from, int presentMask, int presentCount);

// The current visit's curve set into the lines; a visit list without a
// current visit empties them. Nothing in the tables changes.
void loadVisitCurves(const store::Table &visits, const CurveLines &into);

} // namespace brx
