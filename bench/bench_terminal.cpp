// One Test-mode pass of the Terminal page as the program runs it: the pass's
// logic, the widgets brought up to date, and the scope rendered into an
// 800 x 550 image. Six channels of 2500 samples each, new samples every pass.
// And a pass as the program runs it, its queued drawing and painting done,
// with the page shown and with another page shown.
#include "bench/WidgetBench.h"
#include "device/DeviceState.h"
#include "device/UpdateRules.h"
#include "scope/ScopeModel.h"
#include "view/IdlePass.h"
#include "view/TerminalPage.h"
#include "widgets/Chart.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void fillSamples(brx::DeviceState &s, int phase)
{
    for (int c = 0; c < brx::kChannels; ++c)
        for (int i = 0; i < brx::kSamplesPerChannel; ++i) {
            const double t = i / 2500.0;
            const double shape = t < 0.05 ? t / 0.05 * 3 : (t < 0.8 ? 1.0 + 2 * std::exp(-(t - 0.05) * 40) : 0.0);
            s.samples[c][i] = std::int16_t(shape * (700 + 60 * c) + ((i + phase) % 7));
        }
}

brx::DeviceState testState()
{
    brx::DeviceState s;
    s.mode = brx::ModeTest;
    s.frame[5] = 0x3F;
    s.frame[6] = 0x3F;
    s.resistor = 10;
    s.traceLength = 2500;
    s.pulseWidth = 180;
    fillSamples(s, 0);
    brx::applyUpdateRules(s); // as the bench session leaves it after each frame
    return s;
}

void BM_TestPassWithRender(benchmark::State &bs)
{
    QWidget tab;
    tab.resize(1047, 564); // the page the design window gives
    tab.show();
    brx::ScopeModel scope;
    brx::TerminalPage page(&tab, scope, [](int) {}, [] {});
    auto s = std::make_unique<brx::DeviceState>(testState());
    brx::view::SampleBuffer work{};
    QImage image(800, 550, QImage::Format_ARGB32_Premultiplied);
    int phase = 0;
    for (auto _ : bs) {
        bs.PauseTiming();
        fillSamples(*s, ++phase); // a bench that streams: every pass sees new samples
        bs.ResumeTiming();
        const auto model = brx::view::describePage(*s, scope, work);
        page.apply(model, true);
        page.ChartScope->renderInto(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TestPassWithRender)->Unit(benchmark::kMillisecond);

// The page in a window of two pages; `shown`: the Terminal page is current.
void passInWindow(benchmark::State &bs, bool shown, bool newSamples)
{
    QTabWidget window;
    auto *tab = new QWidget;
    window.addTab(tab, QStringLiteral("Terminal"));
    window.addTab(new QWidget, QStringLiteral("Etalon"));
    window.resize(1047, 600);
    brx::ScopeModel scope;
    brx::TerminalPage page(tab, scope, [](int) {}, [] {});
    window.show();
    window.setCurrentIndex(shown ? 0 : 1);
    auto s = std::make_unique<brx::DeviceState>(testState());
    brx::view::SampleBuffer work{};
    int phase = 0;
    for (auto _ : bs) {
        if (newSamples) {
            bs.PauseTiming();
            fillSamples(*s, ++phase);
            bs.ResumeTiming();
        }
        page.apply(brx::view::describePage(*s, scope, work), shown);
        QCoreApplication::processEvents(); // the queued drawing and the paint
    }
}
void BM_PassShown(benchmark::State &bs) { passInWindow(bs, true, true); }
void BM_PassShownNoNewFrame(benchmark::State &bs) { passInWindow(bs, true, false); }
void BM_PassOtherPageShown(benchmark::State &bs) { passInWindow(bs, false, true); }
BENCHMARK(BM_PassShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassShownNoNewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOtherPageShown)->Unit(benchmark::kMillisecond);

void BM_RenderOnly(benchmark::State &bs)
{
    QWidget tab;
    tab.resize(1047, 564); // the page the design window gives
    brx::ScopeModel scope;
    brx::TerminalPage page(&tab, scope, [](int) {}, [] {});
    auto s = std::make_unique<brx::DeviceState>(testState());
    brx::view::SampleBuffer work{};
    page.apply(brx::view::describePage(*s, scope, work), true);
    QImage image(800, 550, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bs) {
        page.ChartScope->renderInto(image);
    }
}
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond);

void BM_TestPassLogicOnly(benchmark::State &bs)
{
    auto s = std::make_unique<brx::DeviceState>(testState());
    brx::ScopeModel scope;
    brx::view::SampleBuffer work{};
    for (auto _ : bs) {
        auto model = brx::view::describePage(*s, scope, work);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_TestPassLogicOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return brx::bench::runWidgetBenchmarks(argc, argv); }
