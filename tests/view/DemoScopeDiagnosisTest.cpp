// The demo bench's injectors judged as the scope shows them: the smoothing of
// the display and the demo's noise must not put a sound injector out.

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "device/demo/DemoCurrent.h"
#include "device/demo/DemoState.h"
#include "diagnosis/ChannelTable.h"
#include "view/Traces.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The demo's six injectors judged as the scope shows them after one sweep.
diagnosis::ChannelTable judgedOnTheScope(std::uint32_t sweep, int stuckChannel)
{
    DemoState demo;
    DeviceState state;
    state.resistor = DemoState::kDefaultResistor;
    state.traceLength = demo.traceLength();
    // Samples come straight from injectorSample for every channel and index at the demo's
    // defaults, so the scope path sees a full frame; the last argument marks only stuckChannel as
    // stuck.
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kSamplesPerChannel; ++i)
            state.samples[std::size_t(c)][std::size_t(i)] = injectorSample(
                c, i, DemoState::kDefaultPulseWidth, DemoState::kDefaultResistor, sweep, c == stuckChannel);
    // One work buffer serves all six plotChannel calls, while each trace keeps its own Curve.
    view::SampleBuffer work{};
    std::array<Curve, kChannels> traces;
    std::array<diagnosis::CurveView, kChannels> views;
    for (int c = 0; c < kChannels; ++c) {
        view::plotChannel(state, c, view::plottedLength(state), work, traces[std::size_t(c)]);
        // Each view is made from its trace right after plotting, so it sees the smoothed curve the
        // scope draws.
        views[std::size_t(c)] = diagnosis::CurveView{traces[std::size_t(c)].x, traces[std::size_t(c)].y};
    }
    // Default tolerances, the same for both tests.
    return diagnosis::diagnoseChannels(views, nullptr, diagnosis::Tolerances{});
}

} // namespace

TEST(DemoScopeDiagnosis, AStuckInjectorAskedOfTheDemoShowsNoOpening)
{
    // Ten sweeps, every tenth from 0 to 90, each with different noise.
    for (std::uint32_t sweep = 0; sweep < 100; sweep += 10) {
        const diagnosis::ChannelTable t = judgedOnTheScope(sweep, 1);
        SCOPED_TRACE(sweep);
        EXPECT_EQ(t.channels[1].verdict, diagnosis::Verdict::Out);
        // faults must equal the NoOpening bit alone: any other fault flagged beside it fails.
        EXPECT_EQ(t.channels[1].faults, unsigned(diagnosis::NoOpening));
        EXPECT_EQ(t.channels[3].verdict, diagnosis::Verdict::Out) << "the late one stays late";
        for (int c : {0, 2, 4, 5})
            EXPECT_EQ(t.channels[std::size_t(c)].verdict, diagnosis::Verdict::Within) << c + 1;
    }
}

TEST(DemoScopeDiagnosis, OnlyTheLateInjectorIsOutOnTheLiveScope)
{
    // Only traceLength is read from demo, so one instance serves every sweep.
    DemoState demo;
    // Its noise differs from sweep to sweep.
    for (std::uint32_t sweep = 0; sweep < 200; sweep += 10) {
        DeviceState state;
        state.resistor = DemoState::kDefaultResistor;
        state.traceLength = demo.traceLength();
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kSamplesPerChannel; ++i)
                state.samples[std::size_t(c)][std::size_t(i)] =
                    injectorSample(c, i, DemoState::kDefaultPulseWidth, DemoState::kDefaultResistor, sweep);
        view::SampleBuffer work{};
        std::array<Curve, kChannels> traces;
        std::array<diagnosis::CurveView, kChannels> views;
        for (int c = 0; c < kChannels; ++c) {
            // Unlike judgedOnTheScope, each plotChannel call here must report success.
            ASSERT_TRUE(view::plotChannel(state, c, view::plottedLength(state), work, traces[std::size_t(c)]));
            views[std::size_t(c)] = diagnosis::CurveView{traces[std::size_t(c)].x, traces[std::size_t(c)].y};
        }
        const diagnosis::ChannelTable t = diagnosis::diagnoseChannels(views, nullptr, diagnosis::Tolerances{});
        for (int c = 0; c < kChannels; ++c) {
            const diagnosis::ChannelReport &r = t.channels[std::size_t(c)];
            SCOPED_TRACE(testing::Message() << "sweep " << sweep << " channel " << c + 1);
            // Index 3 is channel 4, the only one expected out; a failure prints its faults and the
            // opening feature that was found.
            EXPECT_EQ(r.verdict, c == 3 ? diagnosis::Verdict::Out : diagnosis::Verdict::Within)
                << "faults " << r.faults << " opening " << r.features.opening.found << " at "
                << r.features.opening.atMs << " conf " << r.features.opening.confidence;
        }
    }
}
