/*
 * Ties the simulated bench's parts together. frameAt records the frame with the schedule at the
 * current mode's rate, advances a Flow run, then encodes the state into 64 bytes. command counts
 * each code before applying it. The injector queries pass the state's pulse width and whether the
 * channel is the stuck one.
 */
#include "device/demo/DemoBench.h"

#include "device/demo/DemoCurrent.h"
#include "device/demo/DemoKeys.h"

namespace brx {

DemoBench::Frame DemoBench::frameAt(std::int64_t nowUs)
{
    Frame f{};
    frameAt(nowUs, f.data());
    return f;
}

void DemoBench::frameAt(std::int64_t nowUs, std::uint8_t *out)
{
    m_schedule.frameTaken(nowUs, frameRate());
    m_state.advanceFlow(nowUs);
    m_encoder.encode(m_state, nowUs, out);
}

void DemoBench::command(std::uint8_t code, std::int64_t nowUs)
{
    // The counts have 256 entries, one for every possible byte code.
    ++m_commandCounts[code];
    ++m_totalCommands;
    applyDemoCommand(m_state, code, nowUs);
}

void DemoBench::setPulseWidth(int tenthsOfMs) { setDemoPulseWidth(m_state, tenthsOfMs); }

void DemoBench::setSettingsRow(int row) { setDemoSettingsRow(m_state, row); }

double DemoBench::injectorCurrent(int channel, double tMs) const
{
    return brx::injectorCurrent(channel, tMs, m_state.pulseWidth, channel == m_state.stuckChannel);
}

std::int16_t DemoBench::sampleAt(int channel, int position) const
{
    return injectorSample(channel, position, m_state.pulseWidth, m_state.resistor, m_encoder.sweep(),
                          channel == m_state.stuckChannel);
}

} // namespace brx
