#include "device/UpdateRules.h"

namespace brx {

int updateElapsedAndInfo(DeviceState &s)
{
    if (s.runFlag == 1)
        return s.frame[3] | (s.frame[4] << 8);
    // Modulo 15, not 16: slot 15 is never written from frames.
    s.info[s.frame[3] % 15] = s.frame[4];
    return 0;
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
    for (int c = 0; c < kChannels; ++c)
        if (s.presentMask & (1 << c))
            s.channelMap[count++] = c;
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
    if (channel < 0 || channel >= kChannels || !(s.presentMask & (1 << channel)))
        return false;
    int ordinal = 0;
    for (int c = 0; c < channel; ++c)
        if (s.presentMask & (1 << c))
            ++ordinal;
    return (s.enabledMask >> ordinal) & 1;
}

} // namespace brx
