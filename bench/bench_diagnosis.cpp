// The diagnosis of a whole set: six 2500-point curves against an etalon, the
// figures of each and their verdicts. Run live at the pass rate, so it must
// stay well inside a pass (target: 0.5 ms in a Release build).

#include "device/Channels.h"
#include "device/DeviceState.h"
#include "device/demo/DemoCurrent.h"
#include "diagnosis/ChannelTable.h"
#include "view/Traces.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace brx;

// A channel's samples of one sweep as the scope shows and a visit keeps
// them: smoothed and scaled by the program's own trace plotting.
diagnosis::Curve demoTrace(int channel, std::uint32_t sweep)
{
    constexpr int kPulseWidth = 40, kResistor = 10;
    DeviceState state;
    state.resistor = kResistor;
    for (int i = 0; i < kSamplesPerChannel; ++i)
        state.samples[std::size_t(channel)][std::size_t(i)] = injectorSample(channel, i, kPulseWidth, kResistor, sweep);
    view::SampleBuffer work{};
    Curve trace;
    view::plotChannel(state, channel, kSamplesPerChannel, work, trace);
    return diagnosis::Curve{trace.x, trace.y};
}

void DiagnoseSixChannelsAgainstEtalon(benchmark::State &state)
{
    std::array<diagnosis::Curve, kChannels> curves;
    std::array<diagnosis::CurveView, kChannels> views;
    for (int c = 0; c < kChannels; ++c) {
        curves[std::size_t(c)] = demoTrace(c, 1);
        views[std::size_t(c)] = curves[std::size_t(c)];
    }
    const diagnosis::Curve etalon = demoTrace(0, 2);
    const diagnosis::CurveView etalonView(etalon);
    const diagnosis::Tolerances tolerances;
    for (auto _ : state) {
        const diagnosis::ChannelTable table = diagnosis::diagnoseChannels(views, &etalonView, tolerances);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(DiagnoseSixChannelsAgainstEtalon)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
