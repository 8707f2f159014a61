#include "clients/VisitCurves.h"

#include "device/Channels.h"
#include "etalon/Waveform.h"
#include "store/Table.h"
#include "widgets/Chart.h"

namespace brx {

namespace {

const QString kEtalonX = QStringLiteral("DataEt_X");
const QString kEtalonY = QStringLiteral("DataEt_Y");
const QString kPointsX = QStringLiteral("DataPoint_X");
const QString kPointsY = QStringLiteral("DataPoint_Y");

void write(store::Table &visits, const QString &x, const QString &y, const ChartSeries *series)
{
    writeCurve(visits, x, y, series ? curveOf(*series) : Curve{});
}

void load(const store::Table &visits, bool any, const QString &x, const QString &y, ChartSeries *series)
{
    if (!series)
        return;
    if (any)
        readCurve(visits, x, y, *series);
    else
        series->clear();
}

} // namespace

QString channelCurveField(int channel, char axis)
{
    return QStringLiteral("Data%1_%2").arg(channel + 1).arg(QLatin1Char(axis));
}

void captureCurveSet(store::Table &visits, const CurveSources &from, int presentMask, int presentCount)
{
    if (presentCount > 0)
        for (const PresentChannel p : PresentChannels(presentMask))
            write(visits, channelCurveField(p.channel, 'X'), channelCurveField(p.channel, 'Y'),
                  from.traces[std::size_t(p.channel)]);
    write(visits, kEtalonX, kEtalonY, from.etalon);
    write(visits, kPointsX, kPointsY, from.points);
}

void loadVisitCurves(const store::Table &visits, const CurveLines &into)
{
    // An empty visit list has no record to read: the lines are emptied.
    const bool any = visits.isActive() && (visits.state() == store::TableState::Insert || !visits.isEmpty());
    for (int c = 0; c < 6; ++c)
        load(visits, any, channelCurveField(c, 'X'), channelCurveField(c, 'Y'), into.traces[std::size_t(c)]);
    load(visits, any, kEtalonX, kEtalonY, into.etalon);
    load(visits, any, kPointsX, kPointsY, into.points);
}

} // namespace brx
