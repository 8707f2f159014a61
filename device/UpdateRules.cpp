#include "device/UpdateRules.h"

#include "device/Channels.h"
#include "device/FrameLayout.h"

#include <cstddef>

namespace brx {

using namespace layout;

int elapsedSeconds(const DeviceState &s)
{
    return s.runFlag == 1 ? u16(s.frame.data(), kElapsed) : 0;
}

int updateElapsedAndInfo(DeviceState &s)
{
    // Modulo 15, not 16: slot 15 is never written from frames.
    if (s.runFlag != 1)
        s.info[s.frame[kInfoSlot] % kInfoSlots] = s.frame[kInfoValue];
    return elapsedSeconds(s);
}

void updateMasks(DeviceState &s)
{
    s.presentMask = s.frame[kPresentMask];
    s.enabledMask = s.frame[kEnabledMask];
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
    const std::uint8_t *f = s.frame.data();
    s.cursorRow = f[flow::kCursor] + (s.subMode == FlowAuto ? 1 : 0);
    if (s.runFlag == 0)
        s.flowCycles = u16(f, flow::kCycles);
    if (s.injectorType < 5) {
        s.flowPulse = u16(f, flow::kPulse);
        s.flowVoltage = u16(f, flow::kVoltage);
    }
}

void applyUpdateRules(DeviceState &s)
{
    updateElapsedAndInfo(s);
    updateMasks(s);
    updateChannelMap(s);
    updateFlow(s);
}

bool channelPlotted(const DeviceState &s, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    return (PresentChannels(s.presentMask).enabledChannels(s.enabledMask) >> channel) & 1;
}

} // namespace brx
