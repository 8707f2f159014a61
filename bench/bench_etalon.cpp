// Showing an etalon as a technician steps through the library: the move to
// the next etalon and everything its after-scroll reaction does (photo from
// the store through the working file into the picture box, the name label,
// the 2500-point curve read into the scope model and drawn on the etalon
// chart), and the scope drawing it from the model, rendered. Two etalons of the same size, each with a photo of about
// 2 MB, visited in turn, so every step really reads and decodes. Target: at
// most 30 ms per step.
//
//   BM_ShowCurrentEtalon/0 one move and its reaction, both charts rendered (the
//                          photo is decoded on a thread of its own meanwhile)
//   BM_ShowCurrentEtalon/1 the same until the photo is in its box as well
//   BM_DecodePhotoForBox   the photo's decoding alone
//   BM_ReadCurve           the 2500-point waveform alone

#include "bench/WidgetBench.h"
#include "etalon/EtalonLibrary.h"
#include "etalon/EtalonPage.h"
#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/Waveform.h"
#include "scope/ScopeModel.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "widgets/Chart.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace brx;

namespace {

// A photo-like picture (gradients, shapes and sensor noise) saved as a JPEG of
// about two megabytes.
QByteArray photo(int seed)
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 3000, 2000);
    g.setColorAt(0, QColor(40 + seed * 30, 60, 90));
    g.setColorAt(1, QColor(220, 200, 150));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(120, 120, 130));
    p.drawEllipse(800, 500, 1400, 900);
    p.end();
    QRandomGenerator rng(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(48u)) - 24;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(84);
    writer.write(image);
    return bytes;
}

struct Library {
    QTemporaryDir dir;
    store::Database db{QStringLiteral("bench_etalon")};
    std::unique_ptr<store::Table> etalons, settings;
    bench::SilentMessages messages;
    QWidget window;
    ScopeModel model;
    // The scope as it draws the model's etalon and its name.
    Chart *scope = nullptr;
    ChartSeries *scopeEtalon = nullptr;
    QLabel *scopeName = nullptr;
    std::uint64_t drawnEtalon = 0;
    std::unique_ptr<EtalonPage> page;
    qint64 photoBytes = 0;

    Library()
    {
        const QString folder = dir.filePath(QStringLiteral("Base"));
        store::Database::create(folder);
        db.open(folder);
        QDir::setCurrent(dir.path());
        etalons = std::make_unique<store::Table>(db, store::etalonTable());
        settings = std::make_unique<store::Table>(db, store::settingsTable());
        etalons->open();
        settings->open();
        for (int e = 0; e < 2; ++e) {
            Curve curve;
            for (int i = 0; i < 2500; ++i) {
                curve.x.push_back(i * 0.0096);
                curve.y.push_back(2.0 * (1 - std::exp(-i / (300.0 + e * 50))) + 0.02 * std::sin(i * 0.3));
            }
            const QByteArray jpeg = photo(e);
            photoBytes = jpeg.size();
            etalons->insert();
            etalons->setString(store::etalons::Injector, QStringLiteral("Etalon %1").arg(e));
            writeCurve(*etalons, store::etalons::curve.x, store::etalons::curve.y, curve);
            etalons->setBlob(store::etalons::Photo, jpeg);
            etalons->post();
        }
        window.resize(1047, 564);
        scope = new Chart(&window);
        scope->setGeometry(0, 0, 800, 550);
        scope->hide();
        // As the scope is set up for its traces.
        scope->setSeriesAntialiased(false);
        scopeName = new QLabel(scope);
        scopeEtalon = scope->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesEtalon"));
        EtalonPageContext ctx;
        ctx.etalons = etalons.get();
        ctx.settings = settings.get();
        ctx.messages = &messages;
        ctx.scope = &model;
        ctx.photoFolder = dir.path();
        page = std::make_unique<EtalonPage>(&window, ctx);
        etalons->afterScroll = [this](store::Table &) { page->showCurrentEtalon(); };
        window.show();
        QApplication::processEvents();
    }

    // What the Terminal page does with a changed etalon of the model.
    void drawScopeEtalon()
    {
        if (model.revisions().etalon == drawnEtalon)
            return;
        drawnEtalon = model.revisions().etalon;
        const Curve &curve = model.etalon();
        scopeEtalon->setPoints(curve.x.data(), curve.y.data(), curve.size());
        scopeName->setText(QString::fromStdString(model.etalonLabel()));
    }
};

// Made at the first benchmark, gone before the application: its widgets
// cannot outlive it.
std::unique_ptr<Library> g_library;

Library &library()
{
    if (!g_library)
        g_library = std::make_unique<Library>();
    return *g_library;
}

// state.range(0): 0, the step as the screen answers it (the photo still being
// decoded behind); 1, until the photo is in its box too.
void BM_ShowCurrentEtalon(benchmark::State &state)
{
    Library &lib = library();
    const bool withPhoto = state.range(0) != 0;
    int step = 0;
    QElapsedTimer clock;
    qint64 reaction = 0, charts = 0;
    for (auto _ : state) {
        clock.start();
        if (++step % 2)
            lib.etalons->next();
        else
            lib.etalons->prior();
        reaction += clock.nsecsElapsed();
        // What the screen does with it: both charts drawn, the box painted.
        clock.start();
        lib.drawScopeEtalon();
        for (Chart *chart : {lib.page->ChartEtalon, lib.scope}) {
            chart->replot();
            chart->repaint();
        }
        charts += clock.nsecsElapsed();
        if (withPhoto)
            lib.page->photo().finishShowing();
        lib.page->ImageEt->repaint();
    }
    lib.page->photo().finishShowing();
    state.counters["photo_MB"] = double(lib.photoBytes) / 1e6;
    // Where the time goes: the move with its reaction, and the two charts drawn.
    state.counters["reaction_ms"] = double(reaction) / 1e6 / double(state.iterations());
    state.counters["charts_ms"] = double(charts) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_ShowCurrentEtalon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadCurve(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(readCurve(*lib.etalons, store::etalons::curve.x, store::etalons::curve.y));
}
BENCHMARK(BM_ReadCurve)->Unit(benchmark::kMicrosecond);

// The photo alone: the working file decoded for the picture box.
void BM_DecodePhotoForBox(benchmark::State &state)
{
    Library &lib = library();
    lib.etalons->first();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPicture(QStringLiteral("pic1.jpg"), lib.page->ImageEt->size()));
}
BENCHMARK(BM_DecodePhotoForBox)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] { g_library.reset(); });
}
