#include "device/UpdateRules.h"

#include "device/Channels.h"

#include <cstddef>

namespace brx {

int elapsedSeconds(const DeviceState &s)
{
    return s.runFlag == 1 ? s.frame[3] | (s.frame[4] << 8) : 0;
}

int updateElapsedAndInfo(DeviceState &s)
{
    // Modulo 15, not 16: slot 15 is never written from frames.
    if (s.runFlag != 1)
        s.info[s.frame[3] % 15] = s.frame[4];
    return elapsedSeconds(s);
}

void updateMasks(DeviceState &s)
{
    s.presentMask = s.frame[5];
    s.enabledMask = s.frame[6];
    s.presentCount = 0;
}

void updateChannelMap(DeviceState &s)
{
    if (s.mode >= ModeChannelEnable)
        return;
    // Count from 0 here rather than from whatever presentCount holds: the map
    // has six entries, and a second call without updateMasks in between must
    // not run past them.
    int count = 0;
    for (const PresentChannel p : PresentChannels(s.presentMask)) {
        s.channelMap[std::size_t(p.ordinal)] = p.channel;
        count = p.ordinal + 1;
    }
    s.presentCount = count;
}

void updateFlow(DeviceState &s)
{
    if (s.mode != ModeFlow || (s.subMode != FlowDynamic && s.subMode != FlowAuto))
        return;
    const auto &f = s.frame;
    s.cursorRow = f[14] + (s.subMode == FlowAuto ? 1 : 0);
    if (s.runFlag == 0)
        s.flowCycles = f[10] | (f[11] << 8);
    if (s.injectorType < 5) {
        s.flowPulse = f[12] | (f[13] << 8);
        s.flowVoltage = f[15] | (f[16] << 8);
    }
}

bool channelPlotted(const DeviceState &s, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    return (PresentChannels(s.presentMask).enabledChannels(s.enabledMask) >> channel) & 1;
}

} // namespace brx
