// The Client page at workshop size, with its widgets: 2,000 clients with 5
// visits each, one client with 500 visits that each keep a full curve set
// (six 2500-point channel traces, the etalon, five marks).
//
//   BM_SwitchToBigClient  moving to the client with 500 visits: its visits
//                         listed in the grid, the first one's curves loaded
//                         into the report chart, the page repainted (target <= 30 ms)
//   BM_VisitInsert        a new visit with a full curve set of the scope,
//                         stored durably (target <= 20 ms)
//   BM_LoadVisitCurves    the current visit's curve set into the report chart
//                         (target <= 5 ms)

#include "bench/WidgetBench.h"
#include "clients/ClientPage.h"
#include "clients/VisitCurves.h"
#include "device/DeviceState.h"
#include "etalon/Waveform.h"
#include "etalon/WaveformCodec.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "widgets/Chart.h"
#include "widgets/DBNavigator.h"
#include "widgets/SeriesTable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace brx;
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
        c.x << i * 0.0071420004;
        c.y << (channel + 1) * 0.3 * (1 - std::exp(-i / 250.0));
    }
    return c;
}

QByteArray stored(const QVector<double> &values)
{
    QByteArray bytes(values.size() * 8, Qt::Uninitialized);
    waveform::encodeValues(values.constData(), std::size_t(values.size()), reinterpret_cast<unsigned char *>(bytes.data()));
    return bytes;
}

void check(bool ok, const QSqlQuery &q)
{
    if (!ok)
        throw store::StoreError(q.lastError().text());
}

void generate(const QString &folder)
{
    store::Database::create(folder);
    const QString name = QStringLiteral("bench_generate");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QString::fromLatin1(store::kStoreFileName)));
        if (!db.open())
            throw store::StoreError(db.lastError().text());
        db.transaction();
        QSqlQuery q(db);
        check(q.prepare(QStringLiteral("INSERT INTO dt_klient (Nr, NrAvto, Car, Email, Date) "
                                       "VALUES (?, ?, 'Sedan', 'client@example.org', '2024-01-02')")),
              q);
        for (int nr = 1; nr <= kClients; ++nr) {
            q.bindValue(0, nr);
            q.bindValue(1, QStringLiteral("K%1").arg(nr, 5, 10, QLatin1Char('0')));
            check(q.exec(), q);
        }
        QString columns = QStringLiteral("Nr, Date, Odometr, TestA_1, TestB_1");
        QString marks = QStringLiteral("?, ?, '123456', 80, 90");
        for (int c = 0; c < 6; ++c) {
            columns += QStringLiteral(", %1, %2").arg(channelCurveField(c, 'X'), channelCurveField(c, 'Y'));
            marks += QStringLiteral(", ?, ?");
        }
        columns += QStringLiteral(", DataEt_X, DataEt_Y, DataPoint_X, DataPoint_Y");
        marks += QStringLiteral(", ?, ?, ?, ?");
        check(q.prepare(QStringLiteral("INSERT INTO dt_data (%1) VALUES (%2)").arg(columns, marks)), q);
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
        if (!db.commit())
            throw store::StoreError(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The Client page over the main window's two tables, wired as the main window
// does, with a scope whose traces a new visit keeps.
struct Page {
    QTemporaryDir dir;
    store::Database db{QStringLiteral("bench_clients")};
    std::unique_ptr<Table> clients, visits;
    bench::SilentMessages messages;
    DeviceState state;
    QWidget window;
    Chart scope, report;
    SeriesTable series;
    std::unique_ptr<ClientPage> page;

    Page()
    {
        const QString folder = dir.filePath(QStringLiteral("Base"));
        generate(folder);
        db.open(folder);
        clients = std::make_unique<Table>(db, store::clientTable());
        visits = std::make_unique<Table>(db, store::visitTable());
        ClientPageContext ctx;
        ctx.clients = clients.get();
        ctx.visits = visits.get();
        ctx.messages = &messages;
        for (int c = 0; c < 6; ++c) {
            ChartSeries *t = scope.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("Series%1").arg(c + 1));
            const Curve points = trace(c);
            t->setPoints(points.x, points.y);
            ctx.curves.traces[std::size_t(c)] = t;
            series.reportTrace(c) = report.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("R%1").arg(c + 1));
        }
        ChartSeries *etalon = scope.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesEtalon"));
        const Curve e = trace(5);
        etalon->setPoints(e.x, e.y);
        ChartSeries *points = scope.addSeries(ChartSeries::Kind::Point, QStringLiteral("PointSeries1"));
        points->setPoints({1.0, 2.0, 3.0, 4.0, 5.0}, {0.5, 0.6, 0.7, 0.8, 0.9});
        ctx.curves.etalon = etalon;
        ctx.curves.points = points;
        series[SeriesSlot::ReportEtalon] = report.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("RE"));
        series[SeriesSlot::ReportPoints] = report.addSeries(ChartSeries::Kind::Point, QStringLiteral("RP"));
        ctx.series = &series;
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

std::unique_ptr<Page> g_page;

Page &page()
{
    if (!g_page)
        g_page = std::make_unique<Page>();
    return *g_page;
}

void BM_SwitchToBigClient(benchmark::State &state)
{
    Page &p = page();
    for (auto _ : state) {
        state.PauseTiming();
        p.clients->setRecNo(1);
        QApplication::processEvents();
        state.ResumeTiming();
        p.clients->setRecNo(kBigClientNr);
        QApplication::processEvents(); // the grids repaint
    }
    if (p.visits->recordCount() != kBigVisits || p.series.reportTrace(5)->count() != kPoints)
        state.SkipWithError("the switch did not list the big client's visits with their curves");
}
BENCHMARK(BM_SwitchToBigClient)->Unit(benchmark::kMillisecond);

void BM_VisitInsert(benchmark::State &state)
{
    Page &p = page();
    p.clients->setRecNo(3);
    for (auto _ : state) {
        p.page->DBNavigator3->click(DBNavigator::Button::Insert);
        QApplication::processEvents();
    }
    p.visits->last();
    if (readCurve(*p.visits, channelCurveField(5, 'X'), channelCurveField(5, 'Y')).size() != kPoints)
        state.SkipWithError("the new visit did not keep the curves");
}
BENCHMARK(BM_VisitInsert)->Unit(benchmark::kMillisecond);

void BM_LoadVisitCurves(benchmark::State &state)
{
    Page &p = page();
    p.clients->setRecNo(kBigClientNr);
    for (auto _ : state)
        p.page->loadVisitCurves();
    if (p.series.reportTrace(0)->count() != kPoints)
        state.SkipWithError("no curves loaded");
}
BENCHMARK(BM_LoadVisitCurves)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] { g_page.reset(); });
}
