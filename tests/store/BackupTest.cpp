#include "BackupTestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>

using namespace brx::store;
using namespace brx::store::test;

TEST_P(BackupTest, ARestoredStoreHoldsTheRowsOfTheMomentOfItsBackup)
{
    const QStringList before = rowsOf(db.sql());
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    const QString backup = file(QStringLiteral("copy.brx-backup"));
    runToEnd(*makeBackup(db, backup));

    const BackupSummary summary = checkBackup(backup);
    EXPECT_EQ(summary.clients, 2);
    EXPECT_EQ(summary.visits, 3);
    EXPECT_EQ(summary.etalons, 1);
    EXPECT_GE(summary.made, started);
    EXPECT_LE(summary.made, QDateTime::currentDateTime());
    EXPECT_EQ(rowsOfFile(backup), before);
    EXPECT_FALSE(QFile::exists(unfinishedName(backup)));

    // The store goes on, then the backup is put back in its place.
    addClients(kl, {QStringLiteral("C003CC")});
    addCurveVisit(1, 9);
    closeTables();
    db.close();
    runToEnd(*makeRestore(folder, backup));
    db.open(folder);
    EXPECT_EQ(rowsOf(db.sql()), before);

    // Numbering goes on above what the restored store holds.
    kl.open();
    addClients(kl, {QStringLiteral("D004DD")});
    EXPECT_GT(kl.asInteger(clients::Nr), 2);
}

TEST_P(BackupTest, ADamagedBackupIsRefusedAndTheStoreStaysAsItWas)
{
    const QString good = file(QStringLiteral("good.brx-backup"));
    runToEnd(*makeBackup(db, good));
    const QByteArray whole = fileBytes(good);
    const QStringList before = rowsOf(db.sql());

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not an engine file", QByteArray("these are not the pages of a store").repeated(200)},
        {"cut short", whole.left(whole.size() / 2)},
        {"pages overwritten", whole.left(whole.size() / 2) + QByteArray(4096, '\x5a') + whole.mid(whole.size() / 2 + 4096)},
        {"empty", QByteArray()},
    };
    closeTables();
    db.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString damaged = file(QStringLiteral("damaged.brx-backup"));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();

        const QString said = errorOf([&] { (void)checkBackup(damaged); });
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(damaged))) << said.toStdString();
        // Put back all the same, it is refused and changes nothing.
        EXPECT_FALSE(restoreChangingNothing(damaged, before).isEmpty());
    }
}

// The client table made again, its rows kept, with a rule of the file's own
// added to its definition.
void addRule(const QString &file, const QString &rule)
{
    QString sql;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'dt_klient'")) && q.next());
        sql = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    sql.insert(sql.lastIndexOf(QLatin1Char(')')), QStringLiteral(", ") + rule);
    rawExec(file, {QStringLiteral("ALTER TABLE dt_klient RENAME TO old_klient"), sql,
                 QStringLiteral("INSERT INTO dt_klient SELECT * FROM old_klient"), QStringLiteral("DROP TABLE old_klient")});
}

TEST_P(BackupTest, ABackupCarryingCodeRulesOrDatesTheStoreCannotReadIsRefusedAndTheStoreStaysAsItWas)
{
    const QString good = file(QStringLiteral("good.brx-backup"));
    runToEnd(*makeBackup(db, good));
    const QStringList before = rowsOf(db.sql());
    const struct {
        const char *name;
        QStringList statements;
        const char *said;
        QString rule = {}; // added to the client table's definition
        bool schema = true; // what a restore itself refuses again at its start
    } cases[] = {
        {"a trigger that empties the visits when the positions are saved",
         {QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON dt_brovo BEGIN DELETE FROM dt_data; END")}, "wipe"},
        {"a trigger on the clients",
         {QStringLiteral("CREATE TRIGGER others AFTER INSERT ON dt_klient BEGIN DELETE FROM dt_klient WHERE "
                         "rowid <> new.rowid; END")},
         "others"},
        {"a table replaced by a view",
         {QStringLiteral("ALTER TABLE dt_etalon RENAME TO kept"), QStringLiteral("CREATE VIEW dt_etalon AS SELECT * FROM kept")},
         "dt_etalon"},
        {"an endless view",
         {QStringLiteral("CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                         "SELECT i FROM n")},
         "endless"},
        {"a rule that refuses every new client", {}, "dt_klient", QStringLiteral("CHECK (\"Nr\" < 3)")},
        {"a unique index of its own", {QStringLiteral("CREATE UNIQUE INDEX one_comment ON dt_klient (Comment)")},
         "one_comment"},
        // Not code, but a store holding it would not open again.
        {"a visit date that is no date", {QStringLiteral("UPDATE dt_data SET Date = '2024-02-30 10:00:00' WHERE rowid = 2")},
         "2024-02-30", {}, false},
        {"a client date that is no date", {QStringLiteral("UPDATE dt_klient SET Date = 'soon'")}, "soon", {}, false},
    };
    closeTables();
    db.close();
    const bool onServer = db.isShared();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString crafted = file(QStringLiteral("crafted.brx-backup"));
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(good, crafted));

        rawExec(crafted, c.statements);
        if (!c.rule.isEmpty())
            addRule(crafted, c.rule);

        const QString said = errorOf([&] { (void)checkBackup(crafted); });
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(crafted))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        // The program checks a file whole before it restores it; a restore
        // on its own refuses again what would run.
        if (onServer && !c.schema)
            continue;
        EXPECT_FALSE(restoreChangingNothing(crafted, before).isEmpty());
    }
    EXPECT_NO_THROW((void)checkBackup(good)) << "the program's own backup";
}

TEST_P(BackupTest, ABackupThatCannotBeWrittenSaysSoAndLeavesTheEarlierOneAlone)
{
    const QString earlier = file(QStringLiteral("earlier.brx-backup"));
    runToEnd(*makeBackup(db, earlier));
    const QByteArray kept = fileBytes(earlier);

    // The temporary file cannot be made where a folder has its name.
    ASSERT_TRUE(QDir().mkpath(unfinishedName(earlier) + QStringLiteral("/x")));
    addClients(kl, {QStringLiteral("C003CC")});
    const QString said = errorOfJob(*makeBackup(db, earlier));
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(earlier))) << said.toStdString();
    EXPECT_EQ(fileBytes(earlier), kept);

    const QString nowhere = file(QStringLiteral("no such folder/copy.brx-backup"));
    const QString missing = errorOfJob(*makeBackup(db, nowhere));
    EXPECT_TRUE(missing.contains(QStringLiteral("cannot be written")) || missing.contains(QStringLiteral("could not")))
        << missing.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

BRX_ON_BOTH_ENGINES(BackupTest);

// A visit posted by the program while its store is being copied is in the
// copy whole, or not at all.
TEST(StoreBackup, AVisitPostedDuringTheCopyIsInItWholeOrNotAtAll)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);
    Database db;
    db.open(folder);
    Table data(db, visitTable());
    data.open();
    const auto post = [&](int seed) {
        data.insert();
        data.setInteger(visits::Nr, 1);
        data.setString(visits::Odometr, QString::number(seed));
        for (const CurveFields &c : visits::curveSet())
            data.setBlob(c.y, curveBytes(seed, 2500));
        data.post();
    };
    for (int v = 0; v < 40; ++v)
        post(v);

    const QString backup = tmp.filePath(QStringLiteral("copy.brx-backup"));
    std::unique_ptr<StepJob> job = makeBackup(db, backup, Pace{1, 0});
    for (int i = 0; i < 20; ++i)
        ASSERT_FALSE(job->step());
    ASSERT_GT(job->percent(), 0);
    post(1000);
    runToEnd(*job);

    const QStringList rows = rowsOfFile(backup);
    const QStringList now = rowsOf(db.sql());
    EXPECT_TRUE(rows == now || rows.size() == now.size() - 1) << rows.size() << " of " << now.size();
    for (const QString &row : rows)
        EXPECT_TRUE(now.contains(row)) << "a row in the copy that the store never held";
}

TEST(StoreBackup, TheDailyBackupsKeepTheNewestOnes)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    ASSERT_TRUE(QDir().mkpath(backupFolder(folder)));
    const QDate today(2026, 12, 13);
    for (int d = 0; d < 10; ++d) {
        QFile f(dailyBackupFile(folder, today.addDays(-d)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Not ours to remove: a backup made on demand and the replaced store.
    QFile(backupFolder(folder) + QStringLiteral("/mine.brx-backup")).open(QIODevice::WriteOnly);
    QFile(replacedStoreFile(folder, QDateTime(today.addDays(-30), QTime(10, 0)))).open(QIODevice::WriteOnly);

    struct Case {
        int keep;
        int left;
    };
    for (const Case c : {Case{12, 10}, Case{7, 7}, Case{3, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.keep);
        pruneDailyBackups(folder, c.keep);
        const QStringList left = dailyBackups(folder);
        ASSERT_EQ(left.size(), c.left);
        for (int i = 0; i < c.left; ++i)
            EXPECT_EQ(left.at(i), dailyBackupFile(folder, today.addDays(-i)));
    }
    EXPECT_EQ(QDir(backupFolder(folder)).entryList(QDir::Files).size(), 3);

    EXPECT_EQ(dailyKeep(folder), kDefaultDailyKeep);
    ASSERT_TRUE(setDailyKeep(folder, 12));
    EXPECT_EQ(dailyKeep(folder), 12);
}

// A program making backups is killed at random moments, many times over.
// The store stays whole, every backup that was finished opens and holds the
// store's rows, and a restore of it gives them back.
TEST(StoreBackup, KilledAtRandomMomentsTheStoreAndEveryFinishedBackupStayWhole)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);
    QStringList source;
    {
        Database db;
        db.open(folder);
        Table data(db, visitTable());
        data.open();
        for (int v = 0; v < 60; ++v) {
            data.insert();
            data.setInteger(visits::Nr, v);
            for (const CurveFields &c : visits::curveSet())
                data.setBlob(c.y, curveBytes(v, 2500));
            data.post();
        }
        source = rowsOf(db.sql());
    }
    const QString out = tmp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));

    QRandomGenerator random(20261213);
    int finished = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(BRX_STORE_BACKUP_CHILD), {folder, out, QString::number(round)});
        ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForReadyRead(30000)); // the store is open: the copying begins
        // A random moment: the wait ends at its time, or earlier when the child ends (a fault).
        EXPECT_FALSE(child.waitForFinished(int(random.bounded(5, 400)))) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        finished += int(child.readAllStandardOutput().count("done"));

        Database db;
        db.open(folder);
        EXPECT_EQ(rawValue(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(rowsOf(db.sql()), source);
    }
    {
        // On a loaded machine no random moment may have come after a finished
        // copy: one more run is killed only once it has finished one, so that
        // the checks below always have a backup made beside kills to look at.
        QProcess child;
        child.start(QStringLiteral(BRX_STORE_BACKUP_CHILD), {folder, out, QStringLiteral("last")});
        ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
        QByteArray said;
        while (!said.contains("done") && child.waitForReadyRead(120000))
            said += child.readAllStandardOutput();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        said += child.readAllStandardOutput();
        finished += int(said.count("done"));
    }
    const QStringList backups = QDir(out).entryList({QStringLiteral("*.brx-backup")}, QDir::Files);
    EXPECT_GT(finished, 0);
    // A kill between the rename and the word leaves one more than was said.
    EXPECT_GE(backups.size(), finished);
    for (const QString &name : backups) {
        SCOPED_TRACE(name.toStdString());
        const QString backup = QDir(out).filePath(name);
        EXPECT_NO_THROW((void)checkBackup(backup));
        EXPECT_EQ(rowsOfFile(backup), source);
    }
    ASSERT_FALSE(backups.isEmpty());

    const QString restored = tmp.filePath(QStringLiteral("Restored"));
    Database::create(restored);
    runToEnd(*makeRestore(restored, QDir(out).filePath(backups.last())));
    Database db(QStringLiteral("BrX_Restored"));
    db.open(restored);
    EXPECT_EQ(rowsOf(db.sql()), source);
}
