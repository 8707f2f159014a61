/*
 * Helpers and a fixture for the backup and restore tests. rowsOf turns every table into one text
 * line per row, so stores are compared as plain string lists; rowsOfFile does the same for a file
 * opened outside the store's own session. BackupTest fills the base fixture's store in SetUp and
 * closes its tables before the base TearDown. restoreChangingNothing snapshots the store file,
 * runs a restore and then checks that neither the bytes nor the rows moved.
 */
#pragma once

// What the backup and restore tests share: the rows of a store as text, a
// store with clients, visits with curves and an etalon.

#include "StoreTestSupport.h"

#include "store/Backup.h"
#include "store/BackupFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>

namespace brx::store::test {


// Every row of every table, in key order, as text: what "the same rows" means.
inline QStringList rowsOf(QSqlDatabase &db)
{
    QStringList out;
    for (const TableDef *def : allTables()) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoted(def->name), quoted(keyColumn(*def)))))
            << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList row{def->name};
            for (const FieldDef &f : def->fields) {
                const QVariant v = q.value(f.name);
                // Nulls become "(none)" and blobs become lower-case hex, so every value compares
                // as text; the blob bytes 0x0A 0xFF read "0aff".
                if (v.isNull())
                    row << QStringLiteral("(none)");
                else
                    row << (f.type == FieldType::Blob ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
            }
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

inline QStringList rowsOfFile(const QString &file)
{
    // A fresh UUID as the connection name keeps this connection apart from the store's own and
    // from earlier calls.
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        rows = rowsOf(db);
    }
    // The inner scope has already dropped the QSqlDatabase handle, as Qt wants before a connection
    // is removed.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QByteArray curveBytes(int seed, int points)
{
    // Each point is 8 bytes. Byte i is (i*31 + seed) mod 256, so seed 7 gives 7, 38, 69, and so
    // on.
    QByteArray bytes(points * 8, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31 + seed) & 0xff);
    return bytes;
}

inline QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    // An unreadable or missing file yields an empty array, so it compares equal to an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString errorOfJob(StepJob &job) { return errorOf([&] { runToEnd(job); }); }

class BackupTest : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        kl.open();
        data.open();
        et.open();
        addClients(kl, {QStringLiteral("A001AA"), QStringLiteral("B002BB")});
        for (int v = 0; v < 3; ++v)
            addCurveVisit(kl.asInteger(clients::Nr), v);
        et.insert();
        et.setString(etalons::Injector, QStringLiteral("DX-110"));
        // 100 points of seed 7 make an 800-byte etalon curve.
        et.setBlob(etalons::curve.y, curveBytes(7, 100));
        et.post();
    }

    void TearDown() override
    {
        // The tables are closed before the base fixture tears down the session they use.
        closeTables();
        StoreEngineTest::TearDown();
    }

    void closeTables()
    {
        for (Table *t : {&kl, &data, &et})
            if (t->isActive())
                t->close();
    }

    void addCurveVisit(int nr, int seed, int points = 2500)
    {
        data.insert();
        data.setInteger(visits::Nr, nr);
        data.setString(visits::Odometr, QString::number(seed));
        // Within a curve, x and y use seeds seed and seed+1, so they never hold the same bytes.
        for (const CurveFields &c : visits::curveSet()) {
            data.setBlob(c.x, curveBytes(seed, points));
            data.setBlob(c.y, curveBytes(seed + 1, points));
        }
        data.post();
    }

    QString file(const QString &name) const { return tmp.filePath(name); }

    // Restores `backup` into the closed store and checks that its file (on
    // SQLite) and its rows are still `before`; the restore's refusal, if any.
    QString restoreChangingNothing(const QString &backup, const QStringList &before)
    {
        // A shared store has no local file, so only its rows are compared.
        const bool onServer = db.isShared();
        const QByteArray storeFile = onServer ? QByteArray() : fileBytes(Database::fileIn(folder));
        QString said;
        // A refusal is caught so the checks below still run; `said` stays empty when the restore
        // went through.
        try {
            runToEnd(*makeRestore(folder, backup));
        } catch (const StoreError &e) {
            said = e.text();
        }
        if (!onServer) {
            EXPECT_EQ(fileBytes(Database::fileIn(folder)), storeFile);
        }
        // The store is reopened only to read its rows, then closed again.
        db.open(folder);
        EXPECT_EQ(rowsOf(db.sql()), before);
        db.close();
        return said;
    }

    Table kl{db, clientTable()};
    Table data{db, visitTable()};
    Table et{db, etalonTable()};
};

} // namespace brx::store::test
