// Speed of the store at workshop size: 10,000 clients and about 50,000 visits
// (without curves), one client with 500 visits. Every benchmark runs on both
// engines, the SQLite file and a PostgreSQL server of the program's own, and
// its name tells which (BM_StartUp/SQLite, BM_StartUp/PostgreSQL); each
// engine's store is made when its first benchmark runs.
//
//   BM_StartUp            open the session and the seven tables as the main
//                         window does, select the visits of the current client,
//                         then restore the saved client position (target <= 1.5 s)
//   BM_SwitchToBigClient  move to the client with 500 visits; its after-scroll
//                         selects the visits and reads the count and the first
//                         visit (target <= 20 ms)
//   BM_SwitchToClient     the same for a client with 5 visits

#include "bench/StoreBench.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace brx::store;
using brx::bench::check;

namespace {

constexpr int kClients = 10000;
constexpr int kVisitsEach = 5;
constexpr int kBigClientNr = 1234; // the client with 500 visits
constexpr int kBigVisits = 500;
constexpr int kSavedPosition = 5000; // PosKl of the settings row

// Registration numbers in an order unrelated to Nr, so that record numbers
// and client numbers differ as they do in a real workshop.
int rankOf(int nr) { return int((qint64(nr - 1) * 7919) % kClients); }
QString nrAvtoOf(int nr) { return QStringLiteral("K%1").arg(rankOf(nr), 5, 10, QLatin1Char('0')); }

void generate(Engine engine, const QString &folder)
{
    brx::bench::createStore(engine, folder, QStringLiteral("brx_bench_store"));
    brx::bench::fillStore(folder, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        const QString clientColumns = brx::bench::columnList({clients::Nr, clients::NrAvto, clients::Car, clients::Injector,
                                                             clients::Email, clients::Comment, clients::Date});
        check(q.prepare(QStringLiteral("INSERT INTO dt_klient (%1) VALUES (?, ?, 'Sedan', 'INJ-0280', "
                                       "'client@example.org', 'note', '2024-01-02')")
                            .arg(clientColumns)),
              q);
        for (int nr = 1; nr <= kClients; ++nr) {
            q.bindValue(0, nr);
            q.bindValue(1, nrAvtoOf(nr));
            check(q.exec(), q);
        }

        QStringList visitFields{visits::Nr, visits::Date, visits::Odometr, visits::Comment};
        for (int ch = 1; ch <= 4; ++ch)
            visitFields << visits::flowBefore(ch);
        for (int ch = 1; ch <= 4; ++ch)
            visitFields << visits::flowAfter(ch);
        visitFields << visits::Prm1 << visits::Prm2;
        check(q.prepare(QStringLiteral("INSERT INTO dt_data (%1) "
                                       "VALUES (?, ?, '123456', 'visit', 80, 81, 82, 83, 90, 91, 92, 93, 1.5, 2.5)")
                            .arg(brx::bench::columnList(visitFields))),
              q);
        const QDateTime base(QDate(2020, 1, 1), QTime(8, 0));
        int written = 0;
        int bigLeft = kBigVisits - kVisitsEach;
        const auto visit = [&](int nr) {
            q.bindValue(0, nr);
            q.bindValue(1, base.addSecs(qint64(written) * 600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            check(q.exec(), q);
            ++written;
        };
        // Visits come in rounds over all clients; the big client's extra visits
        // are spread through the whole table.
        for (int round = 0; round < kVisitsEach; ++round)
            for (int nr = 1; nr <= kClients; ++nr) {
                visit(nr);
                if (bigLeft > 0 && written % 100 == 0) {
                    visit(kBigClientNr);
                    --bigLeft;
                }
            }
        while (bigLeft-- > 0)
            visit(kBigClientNr);

        check(q.exec(QStringLiteral("UPDATE dt_brovo SET %1 = %2, %3 = 1")
                         .arg(quoted(settings::PosKl))
                         .arg(kSavedPosition)
                         .arg(quoted(settings::PosEt))),
              q);
    });
}

// An engine's store in a folder of its own.
struct Store {
    QTemporaryDir dir;
    QString folder;
};
brx::bench::PerEngine<Store> g_stores;

// The folder of the engine's store, or null when it could not be made.
const QString *storeFolder(Engine engine, benchmark::State &state)
{
    const Store *s = g_stores.get(engine, state, [engine] {
        auto made = std::make_unique<Store>();
        made->folder = made->dir.filePath(QStringLiteral("Base"));
        generate(engine, made->folder);
        return made;
    });
    return s ? &s->folder : nullptr;
}

// The main window's tables, with client selection as the client table's after-scroll.
struct Session {
    Database db;
    Table car{db, carTable()};
    Table inj{db, injTable()};
    Table comment{db, commentTable()};
    Table et{db, etalonTable()};
    Table kl{db, clientTable()};
    Table data{db, visitTable()};
    Table brovo{db, settingsTable()};
    int visitsSeen = 0;

    void selectClient()
    {
        data.setRange(visits::Nr, kl.asInteger(clients::Nr));
        benchmark::DoNotOptimize(data.asDateTime(visits::Date));
    }

    void start(const QString &folder)
    {
        db.open(folder);
        for (Table *t : {&car, &inj, &comment, &et, &kl, &data, &brovo})
            t->open();
        selectClient();
        kl.afterScroll = [this](Table &) { selectClient(); };
        kl.setRecNo(brovo.asInteger(settings::PosKl));
        et.setRecNo(brovo.asInteger(settings::PosEt));
    }
};

void BM_StartUp(benchmark::State &state, Engine engine)
{
    const QString *folder = storeFolder(engine, state);
    if (!folder)
        return;
    for (auto _ : state) {
        auto s = std::make_unique<Session>();
        s->start(*folder);
        benchmark::DoNotOptimize(s->kl.recNo());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_StartUp, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUp, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void switchTo(benchmark::State &state, Engine engine, int clientNr, int expectedVisits)
{
    const QString *folder = storeFolder(engine, state);
    if (!folder)
        return;
    Session s;
    s.start(*folder);
    s.kl.afterScroll = [&](Table &) {
        s.selectClient();
        s.visitsSeen = s.data.recordCount();
        benchmark::DoNotOptimize(s.data.asString(visits::Odometr));
    };
    const int target = rankOf(clientNr) + 1;
    const int elsewhere = target == 1 ? 2 : 1;
    for (auto _ : state) {
        state.PauseTiming();
        s.kl.setRecNo(elsewhere);
        state.ResumeTiming();
        s.kl.setRecNo(target);
    }
    if (s.kl.asInteger(clients::Nr) != clientNr || s.visitsSeen != expectedVisits)
        state.SkipWithError("the switch did not reach the expected client and visits");
}

void BM_SwitchToBigClient(benchmark::State &state, Engine engine) { switchTo(state, engine, kBigClientNr, kBigVisits); }
BENCHMARK_CAPTURE(BM_SwitchToBigClient, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitchToBigClient, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_SwitchToClient(benchmark::State &state, Engine engine) { switchTo(state, engine, 4321, kVisitsEach); }
BENCHMARK_CAPTURE(BM_SwitchToClient, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitchToClient, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return brx::bench::runStoreBenchmarks(argc, argv, [] { g_stores.reset(); });
}
