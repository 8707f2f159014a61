// The visit report as the mail makes it (no preview), for a visit with a full
// curve set (six 2500-point channel traces and the etalon) and all twelve
// flow figures:
//
//   BM_ProduceReport  the visit, its client, curves and flows and the workshop
//                     read from the store, both charts drawn off-screen, the
//                     page filled, its PDF bytes made and written as
//                     Data/Report.pdf (target <= 15 ms); the counter
//                     pdf_bytes is the file's size.
//   BM_ReportPage     its page alone: the store read and both charts drawn.
//   BM_ReportPdfBytes its PDF bytes alone, from a page made once.
//
// No window: the report is made from the store alone.

#include "bench/WidgetBench.h"
#include "etalon/Waveform.h"
#include "report/ReportMaker.h"
#include "report/VisitReport.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Table.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace brx;

namespace {

constexpr int kPoints = 2500;

Curve trace(int channel)
{
    Curve c;
    for (int i = 0; i < kPoints; ++i) {
        c.x.push_back(i * 0.0071420004);
        c.y.push_back((channel + 1) * 0.3 * (1 - std::exp(-i / 250.0)) + 0.02 * std::sin(i * 0.3));
    }
    return c;
}

// The visit's key.
qint64 fill(store::Database &db)
{
    store::Table kl(db, store::clientTable());
    kl.open();
    kl.insert();
    kl.setString(store::clients::NrAvto, QStringLiteral("А123ВС 69"));
    kl.setString(store::clients::Car, QStringLiteral("Лада Веста 1.6"));
    kl.setString(store::clients::Injector, QStringLiteral("0280 158 827"));
    kl.post();
    store::Table data(db, store::visitTable());
    data.open();
    data.insert();
    data.setInteger(store::visits::Nr, kl.asInteger(store::clients::Nr));
    data.setDateTime(store::visits::Date, QDateTime::currentDateTime());
    data.setString(store::visits::Odometr, QStringLiteral("152340"));
    data.setString(store::visits::Comment, QStringLiteral("Чистка форсунок ультразвуком, замена фильтров-сеточек."));
    for (int c = 1; c <= 6; ++c) {
        data.setInteger(store::visits::flowBefore(c), 110 + c);
        data.setInteger(store::visits::flowAfter(c), 125 + c);
    }
    for (int c = 0; c < 6; ++c)
        writeCurve(data, store::visits::channelCurve(c + 1).x, store::visits::channelCurve(c + 1).y, trace(c));
    writeCurve(data, store::visits::etalonCurve.x, store::visits::etalonCurve.y, trace(6));
    data.post();
    const qint64 visit = data.recordKey();
    store::Table settings(db, store::settingsTable());
    settings.open();
    settings.edit();
    settings.setString(store::settings::Privat,
                       QStringLiteral("СТО «Форсаж»\r\nг. Тверь, ул. Заводская, 7\r\nтел. +7 900 123-45-67"));
    settings.post();
    return visit;
}

struct Program {
    QTemporaryDir dir;
    store::Database db{QStringLiteral("bench_report")};
    qint64 visit = 0;
    std::unique_ptr<report::ReportMaker> maker;

    Program()
    {
        const QString base = dir.filePath(QStringLiteral("Base/"));
        store::Database::create(base);
        db.open(base);
        visit = fill(db);
        QDir::setCurrent(dir.path());
        maker = std::make_unique<report::ReportMaker>(db);
    }
};

std::unique_ptr<Program> program;

void BM_ProduceReport(benchmark::State &state)
{
    if (!program)
        program = std::make_unique<Program>();
    const QString file = report::defaultReportFile();
    for (auto _ : state) {
        // As the mail makes it: the page, its bytes, the file rewritten.
        const QByteArray pdf = report::ReportMaker::pdf(program->maker->page(program->visit));
        report::savePdf(pdf, file);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_ProduceReport)->Unit(benchmark::kMillisecond);

// Its parts: the page alone (the store read, both charts drawn), and the
// page's PDF bytes alone.
void BM_ReportPage(benchmark::State &state)
{
    if (!program)
        program = std::make_unique<Program>();
    for (auto _ : state)
        benchmark::DoNotOptimize(program->maker->page(program->visit));
}
BENCHMARK(BM_ReportPage)->Unit(benchmark::kMillisecond);

void BM_ReportPdfBytes(benchmark::State &state)
{
    if (!program)
        program = std::make_unique<Program>();
    const report::ReportPage page = program->maker->page(program->visit);
    for (auto _ : state)
        benchmark::DoNotOptimize(report::ReportMaker::pdf(page));
}
BENCHMARK(BM_ReportPdfBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] { program.reset(); });
}
