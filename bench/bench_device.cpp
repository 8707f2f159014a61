// Decoding cost per frame and per datagram. The bench streams Test frames
// continuously, so the Test frame is the figure that matters (target: 200 ns).

#include "device/DeviceState.h"
#include "device/FrameDecoder.h"
#include "device/UpdateRules.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace brx;

class NullHooks : public DecoderHooks {
public:
    bool hasCurrentDevice() const override { return true; }
    void sendKeepAlive() override {}
    void linkAlive() override {}
    void benchMessage(int) override {}
    void restartKeepAlive() override {}
    void datagramReceived() override {}
};

using Frame = std::array<std::uint8_t, 64>;

// One frame per (page, ordinal) pair over a full sweep of all six channels,
// so that successive iterations write different places of the sample buffers.
std::vector<Frame> testFrames()
{
    std::vector<Frame> frames;
    for (int ordinal = 0; ordinal < kChannels; ++ordinal)
        for (int page = 0; page < 72; ++page) {
            Frame f{};
            f[0] = std::uint8_t(ordinal);
            f[1] = ModeTest;
            f[2] = std::uint8_t(page * 3);
            f[3] = std::uint8_t(page);
            f[5] = 0b111111;
            f[6] = 0b111111;
            f[7] = std::uint8_t(page);
            for (int i = 8; i < 64; ++i)
                f[i] = std::uint8_t(i * 13 + page);
            frames.push_back(f);
        }
    return frames;
}

std::unique_ptr<DeviceState> mappedState()
{
    auto s = std::make_unique<DeviceState>();
    s->frame[5] = 0b111111;
    updateMasks(*s);
    updateChannelMap(*s);
    return s;
}

// Decodes the frames in turn, round and round, into a state whose channel map
// is set as a bench with six channels sets it; gives the state back.
std::unique_ptr<DeviceState> decodeInTurn(benchmark::State &bm, const std::vector<Frame> &frames)
{
    auto s = mappedState();
    NullHooks hooks;
    std::size_t i = 0;
    for (auto _ : bm) {
        const Frame &f = frames[i];
        i = i + 1 == frames.size() ? 0 : i + 1;
        decodeFrame(*s, f.data(), f.size(), hooks);
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations());
    return s;
}

void BM_DecodeTestFrame(benchmark::State &bm)
{
    const auto s = decodeInTurn(bm, testFrames());
    benchmark::DoNotOptimize(s->samples);
}
BENCHMARK(BM_DecodeTestFrame);

void BM_DecodeSettingsFrame(benchmark::State &bm)
{
    std::vector<Frame> frames;
    for (int row = 0; row < 14; ++row)
        for (int page = 0; page < 2; ++page) {
            Frame f{};
            f[0] = std::uint8_t(row);
            f[1] = ModeSettings;
            f[7] = std::uint8_t(page);
            for (int i = 8; i < 64; ++i)
                f[i] = std::uint8_t(i);
            frames.push_back(f);
        }
    const auto s = decodeInTurn(bm, frames);
    benchmark::DoNotOptimize(s->cursorRow);
}
BENCHMARK(BM_DecodeSettingsFrame);

void BM_DecodeDatagram(benchmark::State &bm)
{
    std::array<std::uint8_t, 7> d = {0xE5, 0x5E, 0x0F, 0x00, 0x02, 0x00, 0x00};
    auto s = std::make_unique<DeviceState>();
    NullHooks hooks;
    std::uint8_t mode = 0;
    for (auto _ : bm) {
        d[2] = mode++ & 0x0F;
        benchmark::DoNotOptimize(decodeDatagram(*s, d.data(), d.size(), hooks));
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations());
}
BENCHMARK(BM_DecodeDatagram);

// The update rules the bench session runs after every frame, for scale beside the decoding.
void BM_UpdateRules(benchmark::State &bm)
{
    auto s = mappedState();
    s->mode = ModeFlow;
    s->subMode = FlowAuto;
    std::uint8_t slot = 0;
    for (auto _ : bm) {
        s->frame[3] = slot++;
        applyUpdateRules(*s);
        benchmark::ClobberMemory();
    }
    bm.SetItemsProcessed(bm.iterations());
}
BENCHMARK(BM_UpdateRules);

} // namespace

BENCHMARK_MAIN();
