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

TEST(DemoScopeDiagnosis, OnlyTheLateInjectorIsOutOnTheLiveScope)
{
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
            ASSERT_TRUE(view::plotChannel(state, c, view::plottedLength(state), work, traces[std::size_t(c)]));
            views[std::size_t(c)] = diagnosis::CurveView{traces[std::size_t(c)].x, traces[std::size_t(c)].y};
        }
        const diagnosis::ChannelTable t = diagnosis::diagnoseChannels(views, nullptr, diagnosis::Tolerances{});
        for (int c = 0; c < kChannels; ++c) {
            const diagnosis::ChannelReport &r = t.channels[std::size_t(c)];
            SCOPED_TRACE(testing::Message() << "sweep " << sweep << " channel " << c + 1);
            EXPECT_EQ(r.verdict, c == 3 ? diagnosis::Verdict::Out : diagnosis::Verdict::Within)
                << "faults " << r.faults << " opening " << r.features.opening.found << " at "
                << r.features.opening.atMs << " conf " << r.features.opening.confidence;
        }
    }
}
