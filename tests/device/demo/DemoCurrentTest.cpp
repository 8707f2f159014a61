// The demo's injectors show what the diagnosis is for: each curve has an
// armature-stop dip where the model puts it, one injector opens late, one
// shows only a weak dip, and one flow stays out of tolerance after cleaning.

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "device/demo/DemoCurrent.h"
#include "diagnosis/ChannelTable.h"
#include "diagnosis/FlowBalance.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

constexpr int kPulseWidth = 40; // a 4 ms scope window
constexpr int kResistor = 10;   // 0.10 ohm

// A channel's samples of one sweep, as amperes over time: what the program keeps.
diagnosis::Curve demoTrace(int channel)
{
    diagnosis::Curve c;
    for (int i = 0; i < kSamplesPerChannel; ++i) {
        c.timeMs.push_back(i * double(kSamplePeriodMs));
        c.currentA.push_back(injectorSample(channel, i, kPulseWidth, kResistor, 7) / 1250.0 / (kResistor / 100.0));
    }
    return c;
}

TEST(DemoCurrent, EachInjectorOpensWhereItsModelSaysAndTheLateOneIsJudgedOut)
{
    std::array<diagnosis::Curve, kChannels> curves;
    std::array<diagnosis::CurveView, kChannels> views;
    for (int c = 0; c < kChannels; ++c) {
        curves[std::size_t(c)] = demoTrace(c);
        views[std::size_t(c)] = curves[std::size_t(c)];
    }
    // The samples as the bench sends them, before the display smooths them.
    const diagnosis::ChannelTable table =
        diagnosis::diagnoseChannels(views, nullptr, diagnosis::Tolerances{}, diagnosis::TraceForm{.smoothing = 0});
    ASSERT_EQ(table.reference, diagnosis::Reference::Set);
    for (int c = 0; c < kChannels; ++c) {
        const diagnosis::ChannelReport &r = table.channels[std::size_t(c)];
        ASSERT_TRUE(r.features.opening.found) << "channel " << c + 1;
        SCOPED_TRACE(c + 1);
        EXPECT_NEAR(r.features.pulseStartMs + r.features.opening.atMs, injectorOpeningMs(c), 2 * kSamplePeriodMs);
        EXPECT_EQ(r.verdict, c == 3 ? diagnosis::Verdict::Out : diagnosis::Verdict::Within) << r.faults;
        // The sixth's dip is a couple of counts deep: whether it counts as one is moot.
        if (c != 5) {
            EXPECT_TRUE(r.features.opening.dip);
        }
    }
    EXPECT_TRUE(table.channels[3].faults & diagnosis::OpeningShift);
    EXPECT_GT(table.channels[3].comparison.openingShiftMs, 0.1);
}

TEST(DemoCurrent, KeptSamplesAreTheSamplesWorkedOutAnewAfterEveryChangeOfWindowOrResistor)
{
    // One table of kept samples through changes of the scope window and the
    // resistor, back and forth, as the keypad makes them.
    const struct {
        int pulseWidth, resistor;
    } settings[] = {{40, 10}, {80, 10}, {80, 22}, {40, 10}, {5, 1}, {400, 100}};
    InjectorSamples kept;
    for (const auto &set : settings) {
        for (std::uint32_t sweep : {0u, 7u}) {
            for (int c = 0; c < kChannels; ++c) {
                for (int i = 0; i < kSamplesPerChannel; i += (i < 50 ? 1 : 37)) {
                    ASSERT_EQ(kept.sample(c, i, set.pulseWidth, set.resistor, sweep),
                              injectorSample(c, i, set.pulseWidth, set.resistor, sweep))
                        << "channel " << c << " position " << i << " window " << set.pulseWidth << " resistor "
                        << set.resistor << " sweep " << sweep;
                }
            }
        }
    }
}

TEST(DemoCurrent, OneFlowStaysOutOfToleranceAfterCleaning)
{
    diagnosis::Flows before{}, after{};
    for (int c = 0; c < kChannels; ++c) {
        before[std::size_t(c)] = injectorFlowMl(c, false);
        after[std::size_t(c)] = injectorFlowMl(c, true);
    }
    const diagnosis::FlowBalance b = diagnosis::balanceFlows(before, after, diagnosis::Tolerances{}.flowDeviationPct);
    int out = 0;
    for (const diagnosis::FlowChannel &c : b.channels)
        out += c.verdict() == diagnosis::Verdict::Out;
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(b.before.allWithin);
}

} // namespace
} // namespace brx
