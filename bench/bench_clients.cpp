// The Client page at workshop size, with its widgets: 2,000 clients with 5
// visits each, one client with 500 visits that each keep a full curve set
// (six 2500-point channel traces, the etalon, five marks). Every benchmark
// runs on both engines, the SQLite file and a PostgreSQL server of the
// program's own, and its name tells which (BM_VisitInsert/SQLite,
// BM_VisitInsert/PostgreSQL); each engine's page and store are made when its
// first benchmark runs.
//
//   BM_SwitchToBigClient  moving to the client with 500 visits: its visits
//                         listed in the grid, the page repainted (target <= 30 ms)
//   BM_VisitInsert        a new visit with a full curve set of the scope,
//                         stored durably (target <= 20 ms; 30 ms on PostgreSQL)
//   BM_ReadVisitCurves    the current visit's curve set read on its own, as
//                         its report reads it (target <= 5 ms)

#include "bench/StoreBench.h"
#include "bench/WidgetBench.h"
#include "clients/ClientPage.h"
#include "clients/VisitCurves.h"
#include "device/DeviceState.h"
#include "etalon/Waveform.h"
#include "etalon/WaveformCodec.h"
#include "scope/ScopeModel.h"
#include "store/Database.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "widgets/DBNavigator.h"

#include <QApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace brx;
using bench::Engine;
using bench::check;
using store::Table;

namespace {

constexpr int kClients = 2000;
constexpr int kVisitsEach = 5;
constexpr int kBigClientNr = 777;
constexpr int kBigVisits = 500;
constexpr int kPoints = 2500;

Curve trace(int channel)
{
    Curve c;
    for (int i = 0; i < kPoints; ++i) {
        c.x.push_back(i * 0.0071420004);
        c.y.push_back((channel + 1) * 0.3 * (1 - std::exp(-i / 250.0)));
    }
    return c;
}

QByteArray stored(const std::vector<double> &values)
{
    QByteArray bytes(qsizetype(values.size() * 8), Qt::Uninitialized);
    waveform::encodeValues(values.data(), values.size(), reinterpret_cast<unsigned char *>(bytes.data()));
    return bytes;
}

void generate(Engine engine, const QString &folder)
{
    bench::createStore(engine, folder, QStringLiteral("brx_bench_clients"));
    bench::fillStore(folder, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        const QString clientColumns = bench::columnList(
            {store::clients::Nr, store::clients::NrAvto, store::clients::Car, store::clients::Email, store::clients::Date});
        check(q.prepare(QStringLiteral("INSERT INTO dt_klient (%1) "
                                       "VALUES (?, ?, 'Sedan', 'client@example.org', '2024-01-02')")
                            .arg(clientColumns)),
              q);
        for (int nr = 1; nr <= kClients; ++nr) {
            q.bindValue(0, nr);
            q.bindValue(1, QStringLiteral("K%1").arg(nr, 5, 10, QLatin1Char('0')));
            check(q.exec(), q);
        }
        QStringList fields{store::visits::Nr, store::visits::Date, store::visits::Odometr,
                           store::visits::flowBefore(1), store::visits::flowAfter(1)};
        QString marks = QStringLiteral("?, ?, '123456', 80, 90");
        for (const store::CurveFields &c : store::visits::curveSet()) {
            fields << c.x << c.y;
            marks += QStringLiteral(", ?, ?");
        }
        const QString insert = QStringLiteral("INSERT INTO dt_data (%1) VALUES (%2)");
        check(q.prepare(insert.arg(bench::columnList(fields), marks)), q);
        QList<QByteArray> curves;
        for (int c = 0; c < 6; ++c) {
            const Curve t = trace(c);
            curves << stored(t.x) << stored(t.y);
        }
        curves << curves[0] << stored(trace(5).y);
        curves << stored({1.0, 2.0, 3.0, 4.0, 5.0}) << stored({0.5, 0.6, 0.7, 0.8, 0.9});
        const QDateTime base(QDate(2020, 1, 1), QTime(8, 0));
        int written = 0;
        const auto visit = [&](int nr, bool withCurves) {
            q.bindValue(0, nr);
            q.bindValue(1, base.addSecs(qint64(written++) * 600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            for (int i = 0; i < curves.size(); ++i)
                q.bindValue(2 + i, withCurves ? QVariant(curves[i]) : QVariant());
            check(q.exec(), q);
        };
        for (int round = 0; round < kVisitsEach; ++round)
            for (int nr = 1; nr <= kClients; ++nr)
                if (nr != kBigClientNr)
                    visit(nr, false);
        for (int i = 0; i < kBigVisits; ++i)
            visit(kBigClientNr, true);
    });
}

// The Client page over the main window's two tables, wired as the main window
// does, with a scope whose traces a new visit keeps.
struct Page {
    QTemporaryDir dir;
    store::Database db;
    std::unique_ptr<Table> clients, visits;
    bench::SilentMessages messages;
    DeviceState state;
    QWidget window;
    ScopeModel scope;
    std::unique_ptr<ClientPage> page;

    explicit Page(Engine engine) : db(QStringLiteral("bench_clients_") + QLatin1String(bench::engineName(engine)))
    {
        const QString folder = dir.filePath(QStringLiteral("Base"));
        generate(engine, folder);
        db.open(folder);
        clients = std::make_unique<Table>(db, store::clientTable());
        visits = std::make_unique<Table>(db, store::visitTable());
        ClientPageContext ctx;
        ctx.clients = clients.get();
        ctx.visits = visits.get();
        ctx.messages = &messages;
        for (int c = 0; c < 6; ++c)
            scope.rewriteTrace(c, [c](Curve &t) {
                t = trace(c);
                return true;
            });
        scope.setEtalon(trace(5), "Эталон: E");
        for (int i = 1; i <= 5; ++i)
            scope.addPoint(i, 0.4 + i * 0.1);
        ctx.scope = &scope;
        state.presentMask = 0x3F;
        state.presentCount = 6;
        ctx.device = [this]() -> const DeviceState & { return state; };
        window.resize(1047, 564);
        page = std::make_unique<ClientPage>(&window, ctx);
        clients->afterInsert = [this](Table &) { page->clientInsert(); };
        clients->afterScroll = [this](Table &) { page->clientSelection(); };
        visits->afterInsert = [this](Table &) { page->visitInsert(); };
        visits->afterScroll = [this](Table &) { page->visitSelection(); };
        clients->open();
        visits->open();
        page->clientSelection();
        window.show();
        QApplication::processEvents();
    }
};

bench::PerEngine<Page> g_pages;

// The engine's page, or null when its store could not be made.
Page *page(Engine engine, benchmark::State &state)
{
    return g_pages.get(engine, state, [engine] { return std::make_unique<Page>(engine); });
}

void BM_SwitchToBigClient(benchmark::State &state, Engine engine)
{
    Page *found = page(engine, state);
    if (!found)
        return;
    Page &p = *found;
    for (auto _ : state) {
        state.PauseTiming();
        p.clients->setRecNo(1);
        QApplication::processEvents();
        state.ResumeTiming();
        p.clients->setRecNo(kBigClientNr);
        QApplication::processEvents(); // the grids repaint
    }
    if (p.visits->recordCount() != kBigVisits)
        state.SkipWithError("the switch did not list the big client's visits");
}
BENCHMARK_CAPTURE(BM_SwitchToBigClient, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitchToBigClient, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_VisitInsert(benchmark::State &state, Engine engine)
{
    Page *found = page(engine, state);
    if (!found)
        return;
    Page &p = *found;
    p.clients->setRecNo(3);
    for (auto _ : state) {
        p.page->DBNavigator3->click(DBNavigator::Button::Insert);
        QApplication::processEvents();
    }
    p.visits->last();
    if (readCurve(*p.visits, store::visits::channelCurve(6).x, store::visits::channelCurve(6).y).size() != kPoints)
        state.SkipWithError("the new visit did not keep the curves");
}
BENCHMARK_CAPTURE(BM_VisitInsert, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisitInsert, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_ReadVisitCurves(benchmark::State &state, Engine engine)
{
    Page *found = page(engine, state);
    if (!found)
        return;
    Page &p = *found;
    p.clients->setRecNo(kBigClientNr);
    const qint64 key = p.visits->recordKey();
    CurveSet set;
    for (auto _ : state) {
        const auto visit = store::readRecord(p.db, store::visitTable(), key);
        set = visit ? readCurveSet(*visit) : CurveSet{};
    }
    if (set.traces[0].size() != kPoints)
        state.SkipWithError("no curves read");
}
BENCHMARK_CAPTURE(BM_ReadVisitCurves, SQLite, Engine::Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadVisitCurves, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        g_pages.reset();
        // Its sessions closed, the server goes while the application object,
        // which its stopping needs, still exists.
        bench::stopServer();
    });
}
