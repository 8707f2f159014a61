#pragma once

#include "device/Channels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace brx {

// The demo's injectors: the current each channel's coil draws, the samples
// the bench sends of it, and how long each one opens while cleaning.
//
// One peak-and-hold driver per channel lets the current rise towards the
// supply current, held back by the moving armature's back-EMF (a dip) until
// the armature reaches its stop, on until it reaches the peak, chops it down to a rippled hold
// level until the drive ends, after which the current decays. Each channel has
// its own peak, hold, timing and opening point: a matched set in which one
// injector opens late and one shows only a weak dip. The drive lasts a fixed share of the scope
// window, so the whole curve, fall included, lies inside the time axis the
// program sets from the pulse width.

// The current through a channel's injector, in amperes, at tMs from the start
// of the trace, for a scope window of pulseWidth tenths of a millisecond. A
// stuck injector's armature never moves: its current rises smoothly to the
// peak, with no stop to be seen.
double injectorCurrent(int channel, double tMs, int pulseWidth, bool stuck = false);

// When the channel's armature reaches its stop, ms from the start of the
// trace: the opening point the diagnosis should find on its curve.
double injectorOpeningMs(int channel);

// What the channel's injector delivers in a flow run, in ml (the figure the
// technician reads off the cylinder and types into the flow grid), before or
// after cleaning: one of them stays out of the ±5 % tolerance.
int injectorFlowMl(int channel, bool afterCleaning);

// One sample as the bench sends it: the voltage over the measuring resistor
// (hundredths of an ohm) in ADC counts, with a couple of counts of noise that
// is the same for the same sweep, channel and position.
std::int16_t injectorSample(int channel, int position, int pulseWidth, int resistor, std::uint32_t sweep,
                            bool stuck = false);

// The same samples as injectorSample, each channel's noiseless counts worked
// out once for a pulse width and resistor and kept: the demo sends a thousand
// frames a second, and working each sample's current out anew cost the
// program more than all it does with the frames, where a real bench costs it
// nothing to make them.
class InjectorSamples {
public:
    std::int16_t sample(int channel, int position, int pulseWidth, int resistor, std::uint32_t sweep,
                        bool stuck = false);

private:
    struct Table {
        int pulseWidth = -1;
        int resistor = -1;
        bool stuck = false;
        std::vector<int> counts; // by position, as far as asked for
    };
    std::array<Table, kChannels> m_tables;
};

// A channel's opening time in Cleaning mode, in microseconds: its resting
// value, and while cleaning runs, that value following the bench's pulse
// sweep up and down every 8 s, elapsedUs into the run.
int cleaningOpeningUs(int channel, bool running, std::int64_t elapsedUs);

} // namespace brx
