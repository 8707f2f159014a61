/*
 * Moves a visit's curve set between the visits table's curve fields and a CurveSet. Writing goes
 * through writeCurve into the visit being inserted; reading decodes each x and y blob pair of a
 * record.
 */
#include "clients/VisitCurves.h"

#include "device/Channels.h"
#include "etalon/Waveform.h"
#include "store/Record.h"
#include "store/Table.h"

namespace brx {

namespace {

void write(store::Table &visits, const store::CurveFields &fields, const Curve &curve)
{
    writeCurve(visits, fields.x, fields.y, curve);
}

Curve read(const store::Record &visit, const store::CurveFields &fields)
{
    return decodeCurve(visit.blob(fields.x), visit.blob(fields.y));
}

} // namespace

int captureCurveSet(store::Table &visits, const CurveSet &curves, int presentMask, int presentCount)
{
    int traces = 0;
    // With no channels counted, the mask is not walked, so only the etalon and point curves are
    // written.
    if (presentCount > 0)
        for (const PresentChannel p : PresentChannels(presentMask)) {
            const Curve &trace = curves.traces[std::size_t(p.channel)];
            // Channel fields are numbered from 1, the trace array from 0.
            write(visits, store::visits::channelCurve(p.channel + 1), trace);
            // An empty trace is still written but not counted.
            traces += trace.size() > 0;
        }
    write(visits, store::visits::etalonCurve, curves.etalon);
    write(visits, store::visits::pointsCurve, curves.points);
    return traces;
}

CurveSet readCurveSet(const store::Record &visit)
{
    CurveSet set;
    for (int c = 0; c < kScopeChannels; ++c)
        set.traces[std::size_t(c)] = read(visit, store::visits::channelCurve(c + 1));
    set.etalon = read(visit, store::visits::etalonCurve);
    set.points = read(visit, store::visits::pointsCurve);
    return set;
}

} // namespace brx
