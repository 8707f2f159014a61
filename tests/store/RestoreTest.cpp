#include "BackupTestSupport.h"

#include "store/BackupCheck.h"

#include <QProcess>
#include <QRandomGenerator>

using namespace brx::store;
using namespace brx::store::test;

namespace {

class RestoreTest : public BackupTest {
protected:
    // A backup of the fixture's store, and its rows; the store closed.
    QString backupAndClose(QStringList &rows)
    {
        const QString backup = file(QStringLiteral("good.brx-backup"));
        runToEnd(*makeBackup(db, backup));
        rows = rowsOf(db.sql());
        closeTables();
        db.close();
        return backup;
    }

    QString writeCopy(const QByteArray &bytes)
    {
        const QString copy = file(QStringLiteral("crafted.brx-backup"));
        QFile f(copy);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return copy;
    }

    QString craftedCopy(const QString &good, const QStringList &statements)
    {
        const QString copy = writeCopy(fileBytes(good));
        rawExec(copy, statements);
        return copy;
    }
};

// A backup damaged where nobody sees it is either refused, with the store
// left as it was, or gives back exactly the rows that were backed up: never
// other data.
TEST_P(RestoreTest, ADamagedBackupNeverRestoresOtherRowsThanWereBackedUp)
{
    QStringList before;
    const QString good = backupAndClose(before);
    const QByteArray whole = fileBytes(good);
    EXPECT_TRUE(checkBackup(good).sealed);

    struct Case {
        QString name;
        QByteArray bytes;
        bool refused; // known to be refused; otherwise either outcome is allowed
    };
    std::vector<Case> cases;
    // One value inside a curve, flipped: the engine's own checks see nothing.
    const QByteArray curve = curveBytes(1, 2500).mid(800, 64);
    const qsizetype at = whole.indexOf(curve);
    ASSERT_GT(at, 0);
    QByteArray flipped = whole;
    flipped[at + 10] = char(flipped[at + 10] ^ 0x01);
    cases.push_back({QStringLiteral("a bit flipped in a curve"), flipped, true});
    cases.push_back({QStringLiteral("cut half a page short"), whole.left(whole.size() - 2048), false});
    // The header. A file version the engine only reads made the restored
    // store read-only, and the user heard that the store's folder may not
    // be written to; a page size that is none is no backup.
    QByteArray version = whole;
    version[18] = char(0x7f);
    cases.push_back({QStringLiteral("a file version the engine only reads"), version, false});
    QByteArray pageSize = whole;
    pageSize[16] = char(0x00);
    pageSize[17] = char(0x03);
    cases.push_back({QStringLiteral("a page size that is none"), pageSize, true});
    QRandomGenerator random(20261214);
    for (int i = 0; i < 12; ++i) {
        QByteArray b = whole;
        const qsizetype where = 100 + random.bounded(int(whole.size() - 104));
        for (int k = 0; k < 4; ++k)
            b[where + k] = char(random.bounded(256));
        cases.push_back({QStringLiteral("four bytes at %1").arg(where), b, false});
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString damaged = writeCopy(c.bytes);
        QString said;
        if (c.refused) {
            said = restoreChangingNothing(damaged, before);
        } else {
            said = errorOf([&] {
                runToEnd(*makeRestore(folder, damaged));
                throw StoreError(QStringLiteral("restored"));
            });
            db.open(folder);
            EXPECT_EQ(rowsOf(db.sql()), before);
            db.close();
        }
        if (said != QLatin1String("restored")) {
            EXPECT_TRUE(said.contains(QStringLiteral("is no whole backup"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("may not be written"))) << said.toStdString();
        }
    }
}

// A value the store would not take typed is refused, naming the table, the
// record and the field, and nothing of the file reaches the store. The files
// carry no checksum (made before backups had one), so that the values
// themselves are what is checked.
TEST_P(RestoreTest, AValueTheStoreWouldRefuseIsRefusedNamingTableRecordAndField)
{
    QStringList before;
    const QString good = backupAndClose(before);
    const QString unsealed = QStringLiteral("UPDATE brx_backup SET checksum = NULL");
    const struct {
        const char *name;
        QString statement;
        QStringList said;
    } cases[] = {
        {"a record number below the 32-bit range", QStringLiteral("UPDATE dt_klient SET Nr = -3000000000 WHERE Nr = 2"),
         {QStringLiteral("dt_klient"), QStringLiteral("-3000000000"), QStringLiteral("Nr")}},
        {"a photo larger than any the program keeps",
         QStringLiteral("UPDATE dt_etalon SET Photo = zeroblob(%1)").arg(kLargestPhoto + 1),
         {QStringLiteral("dt_etalon"), QStringLiteral("Photo"), QStringLiteral("MB")}},
        {"a curve that is text", QStringLiteral("UPDATE dt_data SET \"%1\" = 'text' WHERE rowid = 2").arg(visits::curveSet()[0].y),
         {QStringLiteral("dt_data"), visits::curveSet()[0].y}},
        {"a client number that is no number", QStringLiteral("UPDATE dt_data SET Nr = 'x1' WHERE rowid = 3"),
         {QStringLiteral("dt_data"), QStringLiteral("x1"), QStringLiteral("Nr")}},
        {"a registration number longer than the field",
         QStringLiteral("UPDATE dt_klient SET NrAvto = '%1' WHERE Nr = 1").arg(QString(300, QLatin1Char('A'))),
         {QStringLiteral("dt_klient"), QStringLiteral("NrAvto")}},
        {"a visit date that is no date", QStringLiteral("UPDATE dt_data SET Date = '2024-02-30 10:00:00' WHERE rowid = 2"),
         {QStringLiteral("dt_data"), QStringLiteral("2024-02-30"), QStringLiteral("Date")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString crafted = craftedCopy(good, {unsealed, c.statement});
        const QString said = errorOf([&] { (void)checkBackup(crafted); });
        for (const QString &word : c.said)
            EXPECT_TRUE(said.contains(word)) << said.toStdString();
        EXPECT_FALSE(restoreChangingNothing(crafted, before).isEmpty());
    }
}

// A backup made before backups carried a checksum is restored after its
// values were checked, and says that it carries none.
TEST_P(RestoreTest, ABackupWithoutAChecksumIsRestoredAndSaysSo)
{
    QStringList before;
    const QString good = backupAndClose(before);
    for (const QString &older : {QStringLiteral("UPDATE brx_backup SET checksum = NULL"),
                                 QStringLiteral("ALTER TABLE brx_backup DROP COLUMN checksum"),
                                 QStringLiteral("DROP TABLE brx_backup")}) {
        SCOPED_TRACE(older.toStdString());
        const QString crafted = craftedCopy(good, {older});
        EXPECT_FALSE(checkBackup(crafted).sealed);
        runToEnd(*makeRestore(folder, crafted));
        db.open(folder);
        EXPECT_EQ(rowsOf(db.sql()), before);
        db.close();
    }
    // A changed row under the checksum it was made with is refused.
    const QString changed = craftedCopy(good, {QStringLiteral("UPDATE dt_klient SET NrAvto = 'X999XX' WHERE Nr = 1")});
    const QString said = errorOf([&] { (void)checkBackup(changed); });
    EXPECT_TRUE(said.contains(QStringLiteral("changed"))) << said.toStdString();
}

// Called off, a check or a restore stops, and the store is as it was.
TEST_P(RestoreTest, ACheckOrRestoreCalledOffLeavesTheStoreAsItWas)
{
    for (int v = 0; v < 60; ++v)
        addCurveVisit(1, 100 + v);
    QStringList before;
    const QString good = backupAndClose(before);

    CheckTask check(good);
    EXPECT_FALSE(check.callOff());

    // The store goes on after the backup, then a restore is called off at once.
    db.open(folder);
    kl.open();
    addClients(kl, {QStringLiteral("LATER-1")});
    const QStringList now = rowsOf(db.sql());
    closeTables();
    db.close();
    std::unique_ptr<StepJob> restore = makeRestore(folder, good);
    EXPECT_FALSE(restore->callOff());
    restore.reset();
    EXPECT_FALSE(QFile::exists(unfinishedName(Database::fileIn(folder))));
    db.open(folder);
    EXPECT_EQ(rowsOf(db.sql()), now);
    db.close();
}

} // namespace

BRX_ON_BOTH_ENGINES(RestoreTest);

// A program restoring backups is killed at random moments: the store is
// always one of them whole, never a mix or a damaged file.
TEST(StoreRestore, KilledAtRandomMomentsTheStoreIsTheOldOrTheNewWhole)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);
    QStringList backups;
    QList<QStringList> rows;
    {
        Database db;
        db.open(folder);
        Table data(db, visitTable());
        data.open();
        for (int b = 0; b < 2; ++b) {
            for (int v = 0; v < 30; ++v) {
                data.insert();
                data.setInteger(visits::Nr, b * 100 + v);
                for (const CurveFields &c : visits::curveSet())
                    data.setBlob(c.y, curveBytes(b * 100 + v, 2500));
                data.post();
            }
            backups << tmp.filePath(QStringLiteral("b%1.brx-backup").arg(b));
            runToEnd(*makeBackup(db, backups.last()));
            rows << rowsOf(db.sql());
        }
    }
    QRandomGenerator random(20261214);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(BRX_STORE_BACKUP_CHILD), QStringList{QStringLiteral("restore"), folder} + backups);
        ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForReadyRead(30000));
        EXPECT_FALSE(child.waitForFinished(int(random.bounded(5, 600)))) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));

        Database db;
        db.open(folder);
        EXPECT_EQ(rawValue(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QStringList now = rowsOf(db.sql());
        EXPECT_TRUE(now == rows.at(0) || now == rows.at(1)) << now.size() << " rows";
    }
}
