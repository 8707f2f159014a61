#include "clients/VisitCurves.h"

#include "device/Channels.h"
#include "etalon/Waveform.h"
#include "store/Table.h"
#include "widgets/Chart.h"

namespace brx {

namespace {

void write(store::Table &visits, const store::CurveFields &fields, const ChartSeries *series)
{
    writeCurve(visits, fields.x, fields.y, series ? curveOf(*series) : Curve{});
}

void load(const store::Table &visits, bool any, const store::CurveFields &fields, ChartSeries *series)
{
    if (!series)
        return;
    if (any)
        readCurve(visits, fields.x, fields.y, *series);
    else
        series->clear();
}

} // namespace

void captureCurveSet(store::Table &visits, const CurveSources &from, int presentMask, int presentCount)
{
    if (presentCount > 0)
        for (const PresentChannel p : PresentChannels(presentMask))
            write(visits, store::visits::channelCurve(p.channel + 1), from.traces[std::size_t(p.channel)]);
    write(visits, store::visits::etalonCurve, from.etalon);
    write(visits, store::visits::pointsCurve, from.points);
}

void loadVisitCurves(const store::Table &visits, const CurveLines &into)
{
    // An empty visit list has no record to read: the lines are emptied.
    const bool any = visits.isActive() && (visits.state() == store::TableState::Insert || !visits.isEmpty());
    for (int c = 0; c < 6; ++c)
        load(visits, any, store::visits::channelCurve(c + 1), into.traces[std::size_t(c)]);
    load(visits, any, store::visits::etalonCurve, into.etalon);
    load(visits, any, store::visits::pointsCurve, into.points);
}

} // namespace brx
