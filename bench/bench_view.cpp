// Cost of the logic of one idle pass of the Terminal page, without the widgets.
// The Test pass is the figure that matters: it rebuilds six traces of 2500
// points at up to 50 passes a second (target: 100 µs).

#include "device/DeviceState.h"
#include "device/UpdateRules.h"
#include "view/IdlePass.h"
#include "scope/ScopeModel.h"
#include "view/Traces.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using namespace brx;
using namespace brx::view;

// Six channels of a pull-in shaped current: a rise, a hold level and some ripple.
std::unique_ptr<DeviceState> testState()
{
    auto s = std::make_unique<DeviceState>();
    s->mode = ModeTest;
    s->runFlag = 1;
    s->frame[3] = 0x3D;
    s->frame[5] = 0b111111;
    s->frame[6] = 0b111111;
    s->resistor = 10;
    s->traceLength = 2500;
    s->pulseWidth = 25;
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kSamplesPerChannel; ++i) {
            const int rise = i < 400 ? i * 4 : 1600 - (i < 600 ? (i - 400) * 3 : 600);
            s->samples[std::size_t(c)][std::size_t(i)] = std::int16_t(rise + ((i * 7 + c * 13) % 23) - 11);
        }
    applyUpdateRules(*s); // as the bench session leaves it after each frame
    return s;
}

void BM_TestPass(benchmark::State &bm)
{
    auto s = testState();
    ScopeModel scope;
    SampleBuffer work{};
    for (auto _ : bm) {
        PageModel m = describePage(*s, scope, work);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations() * kChannels * kSamplesPerChannel);
}
BENCHMARK(BM_TestPass)->Unit(benchmark::kMicrosecond);

// The smoothing of one channel alone: a serial chain, the floor of the pass.
void BM_SmoothOneChannel(benchmark::State &bm)
{
    auto s = testState();
    SampleBuffer work;
    for (auto _ : bm) {
        work = s->samples[0];
        smoothSamples(work.data(), kSamplesPerChannel, kSmoothingPercent);
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations() * kSamplesPerChannel);
}
BENCHMARK(BM_SmoothOneChannel)->Unit(benchmark::kMicrosecond);

void BM_SettingsPass(benchmark::State &bm)
{
    auto s = std::make_unique<DeviceState>();
    s->mode = ModeSettings;
    s->info[12] = 110;
    for (int i = 8; i < 48; ++i)
        s->frame[std::size_t(i)] = std::uint8_t(0xC0 + i);
    applyUpdateRules(*s);
    ScopeModel scope;
    SampleBuffer work{};
    int page = 0;
    for (auto _ : bm) {
        s->page = page;
        page ^= 1;
        PageModel m = describePage(*s, scope, work);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations());
}
BENCHMARK(BM_SettingsPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
