// Finding a client among 50,000 as the user types into the find field above
// the client list (target: a keystroke in at most 50 ms). Every benchmark runs
// on both engines, the SQLite file and a PostgreSQL server of the program's
// own, its name telling which; each engine's store is made when its first
// benchmark runs. One keystroke is what the page does for it: the find set,
// the list's count and its first screenful of rows read, and, when the
// current client changes, its visits selected.
//
//   BM_FindFirstLetter  "к" typed into an empty field: nearly every client
//                       holds it (the most rows the engine hands back)
//   BM_FindWholeNumber  the last digit of "к 123 ам" typed (in Cyrillic, the
//                       store's number in Latin and Cyrillic letters): one client
//   BM_FindNothing      a letter that leaves no client
//   BM_FindCleared      Esc: every client back, the current one kept
//   BM_FindFirstAfterChange  "к" typed after the clients were read again (a
//                       change on another workplace) and before the find field
//                       read anything ahead: every client's texts are read and
//                       folded anew
//   BM_FindFirstAfterReadAhead  the same once the field has read them ahead,
//                       in its parts, as it does while it is shown; and
//   BM_FindReadAheadPart  one such part (the longest the window waits for it)

#include "bench/StoreBench.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "widgets/DBFind.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace brx::store;
using brx::bench::check;

namespace {

constexpr int kClients = 50000;
constexpr int kScreenRows = 12; // the rows of the client list on the page
const QStringList kFindFields{clients::Car, clients::Injector, clients::Email, clients::Comment};
const QStringList kPlateFields{clients::NrAvto};

// Plate letters, the Latin ones and their Cyrillic look-alikes.
const QString kLatin = QStringLiteral("ABEKMHOPCTYX");
const QString kCyrillic = QStringLiteral("АВЕКМНОРСТУХ");

// "K 123 AM 77": a letter, three digits, two letters and a region, unique per
// client; every third number is written in Cyrillic letters.
QString plateOf(int nr)
{
    const QString &letters = nr % 3 == 0 ? kCyrillic : kLatin;
    const int n = nr - 1;
    const int combo = n / 1000;
    return QStringLiteral("%1 %2 %3%4 %5")
        .arg(letters[combo % 12])
        .arg(n % 1000, 3, 10, QLatin1Char('0'))
        .arg(letters[combo / 12 % 12])
        .arg(letters[combo / 144 % 12])
        .arg(77 + nr % 50);
}

void generate(Engine engine, const QString &folder)
{
    brx::bench::createStore(engine, folder, QStringLiteral("brx_bench_find"));
    brx::bench::fillStore(folder, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        const QString columns = brx::bench::columnList(
            {clients::Nr, clients::NrAvto, clients::Car, clients::Injector, clients::Email, clients::Comment, clients::Date});
        check(q.prepare(QStringLiteral("INSERT INTO dt_klient (%1) VALUES (?, ?, ?, ?, ?, ?, '2024-01-02')").arg(columns)),
              q);
        const QStringList cars{QStringLiteral("Лада Веста"), QStringLiteral("VW Golf"), QStringLiteral("Škoda Octavia"),
                               QStringLiteral("Kia Rio"), QStringLiteral("Hyundai Solaris")};
        const QStringList injectors{QStringLiteral("Bosch 0280 158 040"), QStringLiteral("Siemens Deka"),
                                    QStringLiteral("Denso 23250")};
        for (int nr = 1; nr <= kClients; ++nr) {
            q.bindValue(0, nr);
            q.bindValue(1, plateOf(nr));
            q.bindValue(2, cars[nr % cars.size()]);
            q.bindValue(3, injectors[nr % injectors.size()]);
            q.bindValue(4, QStringLiteral("client%1@example.org").arg(nr));
            q.bindValue(5, QStringLiteral("Чистка и проверка, визит %1").arg(nr % 17));
            check(q.exec(), q);
        }
    });
}

// An engine's store, open with the client list and the visits as the page has them.
struct Page {
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Database> db;
    std::unique_ptr<Table> kl, data;

    // What the find field reads ahead on a tick of its timer; whether all is read.
    bool readAheadPart()
    {
        return kl->prepareFind(kFindFields, kPlateFields, brx::DBFind::kAheadRows);
    }
    void keystroke(const QString &text)
    {
        kl->setFind(text, kFindFields, kPlateFields);
        const int count = kl->recordCount();
        for (int i = 0; i < std::min(count, kScreenRows); ++i)
            benchmark::DoNotOptimize(kl->valueAt(i, clients::NrAvto));
    }
};
brx::bench::PerEngine<Page> g_pages;

Page *pageOf(Engine engine, benchmark::State &state)
{
    return g_pages.get(engine, state, [engine] {
        auto p = std::make_unique<Page>();
        p->folder = p->dir.filePath(QStringLiteral("Base"));
        generate(engine, p->folder);
        p->db = std::make_unique<Database>(QStringLiteral("bench_find_") + QLatin1String(brx::bench::engineName(engine)));
        p->db->open(p->folder);
        p->kl = std::make_unique<Table>(*p->db, clientTable());
        p->data = std::make_unique<Table>(*p->db, visitTable());
        p->kl->open();
        p->data->open();
        Table *kl = p->kl.get(), *data = p->data.get();
        kl->afterScroll = [kl, data](Table &) {
            data->setRange(visits::Nr, kl->asInteger(clients::Nr));
            benchmark::DoNotOptimize(data->recordCount());
        };
        return p;
    });
}

// Each iteration types `text` into a field that holds `before`.
void typing(benchmark::State &state, Engine engine, const QString &before, const QString &text, int expected)
{
    Page *p = pageOf(engine, state);
    if (!p)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        p->keystroke(before);
        state.ResumeTiming();
        p->keystroke(text);
    }
    if (expected >= 0 && p->kl->recordCount() != expected)
        state.SkipWithError(QStringLiteral("found %1 clients, not %2").arg(p->kl->recordCount()).arg(expected).toUtf8().constData());
    p->keystroke(QString());
}

// Most numbers hold a К or K in one of their three letters.
void BM_FindFirstLetter(benchmark::State &state, Engine engine) { typing(state, engine, {}, QStringLiteral("к"), -1); }
BENCHMARK_CAPTURE(BM_FindFirstLetter, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindFirstLetter, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_FindWholeNumber(benchmark::State &state, Engine engine)
{
    // Client 1235: combo 1, so "E 234 AA" in Latin (1235 % 3 != 0).
    typing(state, engine, QStringLiteral("е 23"), QStringLiteral("е 234 аа"), 1);
}
BENCHMARK_CAPTURE(BM_FindWholeNumber, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindWholeNumber, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_FindNothing(benchmark::State &state, Engine engine)
{
    typing(state, engine, QStringLiteral("е 234 аа"), QStringLiteral("е 234 аа ж"), 0);
}
BENCHMARK_CAPTURE(BM_FindNothing, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNothing, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_FindCleared(benchmark::State &state, Engine engine)
{
    typing(state, engine, QStringLiteral("е 234 аа"), QString(), kClients);
}
BENCHMARK_CAPTURE(BM_FindCleared, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindCleared, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

// The first keystroke after the clients were read again (a change on
// another workplace), with or without the field's reading ahead in between.
void firstAfterReread(benchmark::State &state, Engine engine, bool readAhead)
{
    Page *p = pageOf(engine, state);
    if (!p)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        p->keystroke(QString());
        p->kl->refresh();
        while (readAhead && !p->readAheadPart())
            ;
        state.ResumeTiming();
        p->keystroke(QStringLiteral("к"));
    }
    p->keystroke(QString());
}

void BM_FindFirstAfterChange(benchmark::State &state, Engine engine) { firstAfterReread(state, engine, false); }
BENCHMARK_CAPTURE(BM_FindFirstAfterChange, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindFirstAfterChange, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_FindFirstAfterReadAhead(benchmark::State &state, Engine engine) { firstAfterReread(state, engine, true); }
BENCHMARK_CAPTURE(BM_FindFirstAfterReadAhead, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindFirstAfterReadAhead, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

void BM_FindReadAheadPart(benchmark::State &state, Engine engine)
{
    Page *p = pageOf(engine, state);
    if (!p)
        return;
    p->keystroke(QString());
    for (auto _ : state) {
        state.PauseTiming();
        p->kl->refresh();
        state.ResumeTiming();
        p->readAheadPart();
    }
}
BENCHMARK_CAPTURE(BM_FindReadAheadPart, SQLite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindReadAheadPart, PostgreSQL, Engine::Postgres)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return brx::bench::runStoreBenchmarks(argc, argv, [] { g_pages.reset(); });
}
