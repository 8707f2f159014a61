#include "device/demo/DemoState.h"

#include "device/Channels.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace brx {
namespace {

// Identity bytes of the device-info slots; slot 12 is the model code.
constexpr std::uint8_t kInfo[layout::kInfoSlots] = {
    0x42, 0x58, 0x02, 0x17, 0x2A, 0x00, 0x05, 24, 19, 3, 12, 0, 0, 0x01, 0x00,
};
// Samples beyond one sweep are never sent, so the trace must not be longer.
constexpr int kLongestTrace = 2010;

} // namespace

DemoState::DemoState() { std::copy(std::begin(kInfo), std::end(kInfo), info.begin()); }

void DemoState::enterMode(int newMode)
{
    if (newMode == mode)
        return;
    stop();
    mode = newMode;
    ++modeEntries;
    flowCursor = 0;
}

void DemoState::setFlowSubMode(int subMode)
{
    if ((subMode & 3) != flowSubMode && mode == ModeFlow)
        stop();
    flowSubMode = subMode & 3;
    flowCursor = 0;
}

void DemoState::setRunning(bool on, std::int64_t nowUs)
{
    if (on == running)
        return;
    running = on;
    if (on) {
        runStartUs = nowUs;
        flowLastUs = nowUs;
        flowRevUs = 0;
        flowCycles = 0;
    }
}

std::int64_t DemoState::elapsedUs(std::int64_t nowUs) const { return std::max<std::int64_t>(nowUs - runStartUs, 0); }

void DemoState::advanceFlow(std::int64_t nowUs)
{
    if (!running || mode != ModeFlow || !flowCounting())
        return;
    // Four-stroke engine: one injection every second revolution. Counted in
    // revolution-microseconds so that an rpm that changes during the run
    // (Auto) adds up correctly.
    const std::int64_t dt = std::max<std::int64_t>(nowUs - flowLastUs, 0);
    flowLastUs = nowUs;
    flowRevUs += dt * flowRpm();
    flowCycles = int(std::min<std::int64_t>(flowRevUs / 120'000'000, flowTarget));
    if (flowCycles >= flowTarget)
        stop(); // the run is complete; the count stays for the program to take
}

int DemoState::flowRpm() const
{
    switch (flowSubMode) {
    case FlowDynamic: return flowRpmSetting;
    case FlowAuto: {
        // The automatic programme steps through four speeds.
        static constexpr int kSteps[4] = {1000, 2500, 4000, 6000};
        const int quarter = flowTarget > 0 ? std::min(flowCycles * 4 / flowTarget, 3) : 0;
        return kSteps[quarter];
    }
    default: return 0;
    }
}

int DemoState::messageCodeAt(std::int64_t nowUs) const
{
    if (timedMessages && nowUs >= kMessagePeriodUs && nowUs % kMessagePeriodUs < kMessageShowUs)
        return (nowUs / kMessagePeriodUs) % 2 == 1 ? 3 : 2;
    // Without injectors the measuring modes have nothing to work on.
    if (mode <= ModeDemagnetisation && presentMask() == 0)
        return 2;
    return messageCode;
}

int DemoState::traceLength() const
{
    const double samples = std::ceil(pulseWidth / 10.0 / kSamplePeriodMs);
    const int tens = int(std::ceil(samples / double(layout::kTraceLengthUnit)));
    return std::min(tens * layout::kTraceLengthUnit, kLongestTrace);
}

} // namespace brx
