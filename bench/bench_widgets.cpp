// The data-aware controls with a text far longer than any note: two etalons
// on the SQLite store, the second with a comment of a million characters on
// one line (words, and stretches of 3000 characters without a blank, as a
// pasted file may have), shown in a memo and in a grid column.
//
//   BM_MemoShowsLongComment   moving to the etalon with the long comment:
//                             the memo shows it and is painted (target <= 100 ms)
//   BM_MemoTypesIntoLongComment  one character typed at the end of the long
//                             comment, into the record and painted (target <= 50 ms)
//   BM_GridShowsLongText      the grid painted with the long comment in a
//                             cell of the current row (target <= 20 ms)

#include "bench/WidgetBench.h"
#include "tests/support/LongText.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"
#include "widgets/DataSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace brx;

namespace {

constexpr int kLength = 1000000;

// The store with its two etalons, and the controls over it, made once.
struct Fixture {
    QTemporaryDir tmp;
    store::Database db{QStringLiteral("BrX_Bench")};
    std::unique_ptr<store::Table> etalons;
    bench::SilentMessages messages;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<DBMemo> memo;
    std::unique_ptr<DBGrid> grid;

    Fixture()
    {
        const QString folder = tmp.filePath(QStringLiteral("Base"));
        store::Database::create(folder);
        db.open(folder);
        etalons = std::make_unique<store::Table>(db, store::etalonTable());
        etalons->open();
        for (const QString &comment : {QStringLiteral("A short note\non two lines."), test::longLine(kLength)}) {
            etalons->insert();
            etalons->setString(store::etalons::Injector, QStringLiteral("inj"));
            etalons->setString(store::etalons::Comment, comment);
            etalons->post();
        }
        etalons->first();
        source = std::make_unique<DataSource>(*etalons, messages);
        memo = std::make_unique<DBMemo>(*source);
        memo->setField(store::etalons::Comment);
        memo->resize(668, 60);
        memo->show();
        grid = std::make_unique<DBGrid>(*source);
        grid->setColumns({{store::etalons::Injector, QStringLiteral("Injector"), 112},
                          {store::etalons::Comment, QStringLiteral("Comment"), 200}});
        grid->resize(400, 120);
        grid->show();
        QCoreApplication::processEvents();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_MemoShowsLongComment(benchmark::State &state)
{
    Fixture &f = fixture();
    f.grid->hide();
    for (auto _ : state) {
        f.etalons->setRecNo(2);
        f.memo->repaint();
        state.PauseTiming();
        f.etalons->setRecNo(1);
        f.memo->repaint();
        state.ResumeTiming();
    }
    f.grid->show();
}
BENCHMARK(BM_MemoShowsLongComment)->Unit(benchmark::kMillisecond);

void BM_MemoTypesIntoLongComment(benchmark::State &state)
{
    Fixture &f = fixture();
    f.grid->hide();
    f.etalons->setRecNo(2);
    f.memo->moveCursor(QTextCursor::End);
    f.memo->repaint();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(f.memo.get(), &press);
        f.memo->repaint();
    }
    f.etalons->cancel();
    f.grid->show();
}
BENCHMARK(BM_MemoTypesIntoLongComment)->Unit(benchmark::kMillisecond);

void BM_GridShowsLongText(benchmark::State &state)
{
    Fixture &f = fixture();
    f.etalons->setRecNo(2);
    f.memo->hide();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.grid->grab());
    f.memo->show();
}
BENCHMARK(BM_GridShowsLongText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture &f = fixture();
        f.grid.reset();
        f.memo.reset();
    });
}
