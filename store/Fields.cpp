/*
 * Builds the field names that carry a channel number for the visits and settings tables, and the
 * list of curve field pairs a visit keeps.
 */
#include "store/Fields.h"

namespace brx::store {

// Channel 3 gives TestA_3, and flowAfter gives TestB_3.
QString visits::flowBefore(int channel) { return QStringLiteral("TestA_%1").arg(channel); }

QString visits::flowAfter(int channel) { return QStringLiteral("TestB_%1").arg(channel); }

CurveFields visits::channelCurve(int channel)
{
    return {QStringLiteral("Data%1_X").arg(channel), QStringLiteral("Data%1_Y").arg(channel)};
}

std::vector<CurveFields> visits::curveSet()
{
    std::vector<CurveFields> set;
    // Channels 1..6 come first, then the etalon and the marked points: eight pairs in stored
    // order.
    for (int channel = 1; channel <= 6; ++channel)
        set.push_back(channelCurve(channel));
    set.push_back(etalonCurve);
    set.push_back(pointsCurve);
    return set;
}

QString settings::color(int channel) { return QStringLiteral("Color%1").arg(channel); }

} // namespace brx::store
