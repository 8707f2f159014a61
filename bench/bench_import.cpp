// The import of a large old Base folder: 10,000 clients and 50,000 visits,
// each visit with one channel trace of 2500 points (an X and a Y series of
// 8-byte doubles, 40 KB of curves per visit), written with pxlib's own
// writer, then brought into a new SQLite store. One trace, not two: pxlib's
// writer cannot make a blob file past 2 GiB, and 50,000 visits of two
// traces would need 4 GB. A plain timing program: the
// writing of the old tables is set-up and not timed; the import is, from
// opening the tables to the commit.
//
//   bench_import [<work folder>]   (default: a temporary folder, removed after)

#include "ParadoxWriter.h"
#include "import/Importer.h"
#include "import/ParadoxTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstring>

extern "C" {
#include <paradox.h>
}

namespace {

// Sizes of the old base: each visit's client number is 1 + i % kClients, so every one of the
// 10,000 clients gets five visits; each curve series holds 2500 points, and 200 etalons are
// written.
constexpr int kClients = 10000;
constexpr int kVisits = 50000;
constexpr int kPoints = 2500;
constexpr int kEtalons = 200;

// Builds one curve series as raw bytes, one 8-byte double per point, a sine scaled by scale and
// shifted by phase; 2500 points give 20,000 bytes, so an X and a Y series make the 40 KB per
// visit.
QByteArray series(int points, double scale, double phase)
{
    // Uninitialized is enough because the loop overwrites every one of the points * 8 bytes.
    QByteArray bytes(points * 8, Qt::Uninitialized);
    for (int i = 0; i < points; ++i) {
        const double x = scale * std::sin(i / 40.0 + phase);
        std::memcpy(bytes.data() + i * 8, &x, 8); // little-endian on the machines we build on
    }
    return bytes;
}

// Writes the four old tables (clients, visits, etalons, workshop settings) into folder; each
// ParadoxWriter lives in its own block, so it is destroyed before the next one is made.
void writeOldBase(const QString &folder)
{
    using brx::test::ParadoxWriter;
    using brx::test::PxField;
    const QDir dir(folder);
    {
        ParadoxWriter w(dir.filePath("dt_klient.DB"),
                        {{"NrAvto", pxfAlpha, 12}, {"Nr", pxfAutoInc, 4}, {"Car", pxfAlpha, 25}, {"Injector", pxfAlpha, 25},
                         {"Email", pxfAlpha, 30}, {"Comment", pxfAlpha, 80}, {"Date", pxfDate, 4}},
                        1251, false);
        // Each client's plate is unique, e.g. client 42 gets "А000042ВС"; dates cycle through 3000
        // days from the start of 2010.
        for (int i = 1; i <= kClients; ++i)
            w.add({QStringLiteral("А%1ВС").arg(i, 6, 10, QLatin1Char('0')), i, QStringLiteral("Лада %1").arg(i % 50),
                   QStringLiteral("Форсунка %1").arg(i % 30), QStringLiteral("client%1@example.org").arg(i),
                   QStringLiteral("Постоянный клиент номер %1").arg(i), QDate(2010, 1, 1).addDays(i % 3000)});
        // The last auto-increment value is set to 10,000, the highest Nr written above.
        w.setLastAutoIncrement(kClients);
    }
    {
        // Visit fields in order: key, time, odometer, memo, twelve flow figures TestA_1..6 and
        // TestB_1..6, two numbers, then an X and a Y blob for Data1..Data6, DataEt and DataPoint,
        // 34 fields in all.
        QList<PxField> f{{"Nr", pxfLong, 4}, {"Date", pxfTimestamp, 8}, {"Odometr", pxfAlpha, 20}, {"Comment", pxfMemoBLOb, 20}};
        for (const char *s : {"TestA_", "TestB_"})
            for (int ch = 1; ch <= 6; ++ch)
                f.append({QByteArray(s) + QByteArray::number(ch), pxfLong, 4});
        f.append({"Prm1", pxfNumber, 8});
        f.append({"Prm2", pxfNumber, 8});
        for (const char *c : {"Data1", "Data2", "Data3", "Data4", "Data5", "Data6", "DataEt", "DataPoint"}) {
            f.append({QByteArray(c) + "_X", pxfBLOb, 10});
            f.append({QByteArray(c) + "_Y", pxfBLOb, 10});
        }
        ParadoxWriter w(dir.filePath("dt_data.DB"), f);
        // The X series is the same for every visit and is made once; only the Y series changes, by
        // a phase of i * 0.01.
        const QByteArray time = series(kPoints, 10.0, 0);
        for (int i = 0; i < kVisits; ++i) {
            // Values must follow the field order of f exactly; minutes and seconds both come from
            // i % 60.
            QVariantList v{1 + i % kClients, QDateTime(QDate(2012, 1, 1).addDays(i % 4000), QTime(9, i % 60, i % 60), Qt::UTC),
                           QString::number(10000 + i), QStringLiteral("Промывка, замена фильтра.\r\nВизит %1").arg(i)};
            for (int k = 0; k < 12; ++k)
                v << 50 + (i + k) % 40;
            v << 1.0 << 2.5;
            // Only Data1 gets a curve pair; after these 20 values, the other 14 blob fields are
            // padded with null QVariants so each row has one value per field.
            v << time << series(kPoints, 1.5, i * 0.01);
            while (v.size() < f.size())
                v << QVariant();
            w.add(v);
        }
    }
    {
        // Each etalon has a 200,000-byte photo filled with the byte i, InjType cycling 0..5 and
        // one etalon curve pair.
        ParadoxWriter w(dir.filePath("dt_etalon.db"),
                        {{"Injector", pxfAlpha, 40}, {"Car", pxfAlpha, 40}, {"Engine", pxfAlpha, 40}, {"Date", pxfTimestamp, 8},
                         {"Comment", pxfMemoBLOb, 30}, {"InjType", pxfShort, 2}, {"Photo", pxfBLOb, 10},
                         {"SeriesEtalonX", pxfBLOb, 10}, {"SeriesEtalonY", pxfBLOb, 10}});
        for (int i = 0; i < kEtalons; ++i)
            w.add({QStringLiteral("Эталон %1").arg(i), QStringLiteral("Авто"), QStringLiteral("1,6"),
                   QDateTime(QDate(2011, 1, 1), QTime(10, 0), Qt::UTC), QStringLiteral("Комментарий"), i % 6,
                   QByteArray(200000, char(i)), series(kPoints, 10.0, 0), series(kPoints, 1.0, i)});
    }
    {
        QList<PxField> f;
        for (const char *n : {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6", "ColorEt", "PosKl", "PosEt"})
            f.append({n, pxfLong, 4});
        f.append({"Privat", pxfMemoBLOb, 20});
        f.append({"Email", pxfAlpha, 60});
        ParadoxWriter w(dir.filePath("dt_brovo.DB"), f);
        w.add({1, 2, 3, 4, 5, 6, 7, 1, 1, QStringLiteral("Мастерская"), QStringLiteral("service@example.org")});
    }
}

// Sums only the files directly in the folder, not those in subfolders.
qint64 folderSize(const QString &folder)
{
    qint64 size = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        size += f.size();
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir tmp;
    // Without an argument the work folder is the temporary one, removed when tmp is destroyed at
    // the end of main.
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString old = QDir(work).filePath("Old");
    const QString base = QDir(work).filePath("Base");
    // Old and Base are emptied first so a reused work folder starts clean; only Old is made here,
    // Base is left to Database::create.
    QDir(old).removeRecursively();
    QDir(base).removeRecursively();
    QDir().mkpath(old);

    QElapsedTimer timer;
    timer.start();
    writeOldBase(old);
    out << "old tables written: " << kClients << " clients, " << kVisits << " visits with a " << kPoints
        << "-point trace, " << kEtalons << " etalons; " << folderSize(old) / 1e6 << " MB in "
        << timer.elapsed() / 1000.0 << " s (not timed)\n";
    out.flush();

    try {
        brx::store::Database::create(base);
        brx::store::Database db(QStringLiteral("BrX_BenchImport"));
        db.open(base);
        // Restarted only after the store is created and opened, so the time covers opening the old
        // tables and the whole import run.
        timer.restart();
        brx::import::OldTables tables = brx::import::openOldBase(old);
        brx::import::Importer importer(db);
        const brx::import::ImportSummary s = importer.run(tables);
        const double seconds = timer.elapsed() / 1000.0;
        db.close();
        const qint64 storeSize = QFileInfo(brx::store::Database::fileIn(base)).size();
        // Visits per second is visits added over the timed seconds, e.g. 50,000 visits in 20 s
        // gives 2500.
        out << "import: " << s.clients.added << " clients, " << s.visits.added << " visits, " << s.etalons.added
            << " etalons in " << seconds << " s (" << s.visits.added / seconds << " visits/s)\n"
            << "store file: " << storeSize / 1e6 << " MB\n";
    } catch (const brx::store::StoreError &e) {
        // A StoreError from creating, opening or importing ends the program with exit code 1;
        // other exception types are not caught here.
        out << "failed: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
