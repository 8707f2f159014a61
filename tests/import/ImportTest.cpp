// The import of the old Paradox tables into the store, on both engines: every
// value through the store's own Table API, the numbering after the import,
// damaged tables that leave the store as it was, and filled stores.

#include "OldBase.h"
#include "StoreTestSupport.h"
#include "import/Importer.h"
#include "import/ParadoxTable.h"
#include "store/Sql.h"

#include <QFile>

#include <gtest/gtest.h>

namespace brx::import::test {
namespace {

using namespace brx::store;
using namespace brx::store::test;

class ImportTest : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        old = tmp.filePath(QStringLiteral("Old"));
        OldBase::write(old);
    }

    ImportSummary importOld(bool intoFilled = false)
    {
        OldTables tables = openOldBase(old);
        Importer importer(db);
        importer.setIntoFilled(intoFilled);
        return importer.run(tables);
    }

    int count(const TableDef &def)
    {
        return rawValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(def.name))).toInt();
    }

    // The store's clients as registration number -> client number.
    QMap<QString, int> clientNumbers()
    {
        Table t(db, clientTable());
        t.open();
        QMap<QString, int> out;
        for (int n = 1; n <= t.recordCount(); ++n) {
            t.setRecNo(n);
            out.insert(t.asString(clients::NrAvto), t.asInteger(clients::Nr));
        }
        return out;
    }

    QString old;
};

TEST_P(ImportTest, EveryValueOfTheOldTablesArrives)
{
    const ImportSummary s = importOld();
    EXPECT_EQ(s.clients.added, 3);
    EXPECT_EQ(s.visits.added, 4);
    EXPECT_EQ(s.etalons.added, 2);
    EXPECT_EQ(s.settings.added, 1);

    // Clients, in the store's order of registration numbers.
    Table kl(db, clientTable());
    kl.open();
    ASSERT_EQ(kl.recordCount(), 3);
    EXPECT_EQ(walk(kl, clients::NrAvto), (QStringList{OldBase::kReg3, OldBase::kReg1, OldBase::kReg2}));
    EXPECT_EQ(walk(kl, clients::Nr), (QStringList{"7", "3", "12"}));
    kl.setRecNo(2);
    EXPECT_EQ(kl.asString(clients::Car), QStringLiteral("Лада Самара"));
    EXPECT_EQ(kl.asString(clients::Injector), QStringLiteral("Форсунка М-20"));
    EXPECT_EQ(kl.asString(clients::Email), QStringLiteral("ivanov@example.org"));
    EXPECT_EQ(kl.asString(clients::Comment), QStringLiteral("Клиент с 2009 года, звонить после 18:00"));
    EXPECT_EQ(kl.asString(clients::Date), QStringLiteral("2011-03-04"));
    kl.setRecNo(3);
    EXPECT_EQ(kl.asString(clients::Car), QStringLiteral("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"));
    EXPECT_TRUE(kl.isNull(clients::Injector));
    EXPECT_TRUE(kl.isNull(clients::Date));
    kl.setRecNo(1);
    EXPECT_EQ(kl.asString(clients::Date), QStringLiteral("2012-12-31"));

    // Visits, in the old order, each still with its client's number.
    Table data(db, visitTable());
    data.open();
    ASSERT_EQ(data.recordCount(), 4);
    EXPECT_EQ(walk(data, visits::Nr), (QStringList{"7", "3", "5", "7"}));
    EXPECT_EQ(walk(data, visits::Date), (QStringList{"2013-05-06 07:08:09", "2014-01-01 00:00:00",
                                                     "2009-02-03 23:59:59", "2015-06-07 08:09:10"}));
    EXPECT_EQ(walk(data, visits::Odometr), (QStringList{"123456", "", "99", "130000"}));
    const QList<QVariantList> visits = OldBase::visits();
    data.setRecNo(1);
    EXPECT_EQ(data.asString(visits::Comment), QStringLiteral("Замена фильтра.\nПромывка форсунок: 40 мин."));
    for (int ch = 1; ch <= 6; ++ch) {
        EXPECT_EQ(data.asInteger(visits::flowBefore(ch)), 10 * ch);
        EXPECT_EQ(data.asInteger(visits::flowAfter(ch)), 10 + ch);
    }
    EXPECT_EQ(data.asFloat(visits::Prm1), 1.5);
    EXPECT_EQ(data.asFloat(visits::Prm2), -0.25);
    const std::vector<CurveFields> curves = visits::curveSet();
    for (int v = 0; v < 4; ++v) {
        data.setRecNo(v + 1);
        for (int c = 0; c < int(curves.size()); ++c)
            for (bool y : {false, true}) {
                const QString field = y ? curves[size_t(c)].y : curves[size_t(c)].x;
                EXPECT_EQ(data.blob(field), visits[v][OldBase::curveField(c, y)].toByteArray())
                    << "visit " << v + 1 << " " << field.toStdString();
            }
    }
    data.setRecNo(1);
    EXPECT_EQ(data.blob(visits::channelCurve(1).y).size(), 2500 * 8);
    data.setRecNo(2);
    EXPECT_EQ(data.asString(visits::Comment), QStringLiteral("ок"));
    EXPECT_TRUE(data.isNull(visits::Prm1));
    EXPECT_EQ(data.asInteger(visits::flowBefore(1)), 0);

    // Etalons, photo and curve byte for byte.
    const QList<QVariantList> etalons = OldBase::etalons();
    Table et(db, etalonTable());
    et.open();
    ASSERT_EQ(et.recordCount(), 2);
    et.setRecNo(1);
    EXPECT_EQ(et.asString(etalons::Injector), QStringLiteral("ЗМЗ-406 форсунка"));
    EXPECT_EQ(et.asString(etalons::Car), QStringLiteral("ГАЗель"));
    EXPECT_EQ(et.asString(etalons::Engine), QStringLiteral("2,3 л"));
    EXPECT_EQ(et.asString(etalons::Date), QStringLiteral("2010-10-10 10:10:10"));
    EXPECT_EQ(et.asString(etalons::Comment), QStringLiteral("Эталон\nвторая строка"));
    EXPECT_EQ(et.asInteger(etalons::InjType), 3);
    EXPECT_EQ(et.blob(etalons::Photo), etalons[0][6].toByteArray());
    EXPECT_TRUE(et.blob(etalons::Photo).startsWith("\xFF\xD8"));
    EXPECT_EQ(et.blob(etalons::curve.x), etalons[0][7].toByteArray());
    EXPECT_EQ(et.blob(etalons::curve.y), etalons[0][8].toByteArray());
    et.setRecNo(2);
    EXPECT_EQ(et.asString(etalons::Injector), QStringLiteral("Пустой"));
    EXPECT_TRUE(et.blob(etalons::Photo).isEmpty());
    EXPECT_TRUE(et.isNull(etalons::Date));

    // The settings row: the old client at place 3 of the old file (B777OP)
    // is at place 1 in the store's order.
    Table brovo(db, settingsTable());
    brovo.open();
    ASSERT_EQ(brovo.recordCount(), 1);
    const QVariantList settings = OldBase::settings();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(brovo.asInteger(settingsTable().fields[size_t(i)].name), settings[i].toInt());
    EXPECT_EQ(brovo.asInteger(settings::PosKl), 1);
    EXPECT_EQ(brovo.asInteger(settings::PosEt), 2);
    EXPECT_EQ(brovo.asString(settings::Privat),
              QStringLiteral("ООО «Ромашка»\nг. Тула, ул. Ленина, 1\nтел. 8-800-000-00-00"));
    EXPECT_EQ(brovo.asString(settings::Email), QStringLiteral("service@example.org"));

    // The orphaned visit is the only thing the summary speaks of.
    ASSERT_EQ(s.notes.size(), 1);
    EXPECT_EQ(s.notes[0].file, QStringLiteral("dt_data.DB"));
    EXPECT_EQ(s.notes[0].records, QList<int>{3});
}

TEST_P(ImportTest, NewClientsAreNumberedAfterTheOldCounter)
{
    // The old counter (40) is past the highest client still there (12): a
    // client deleted long ago must not hand its visits to a new one.
    const ImportSummary s = importOld();
    EXPECT_EQ(s.nextClientNumber, OldBase::kLastAutoInc + 1);
    Table kl(db, clientTable());
    kl.open();
    kl.insert();
    kl.setString(clients::NrAvto, QStringLiteral("NEW1"));
    kl.post();
    EXPECT_EQ(kl.asInteger(clients::Nr), OldBase::kLastAutoInc + 1);
}

TEST_P(ImportTest, ASecondImportIsRefusedUnlessIntoFilled)
{
    importOld();
    const QString refused = errorOf([&] { importOld(); });
    EXPECT_TRUE(refused.contains(QStringLiteral("already holds 3 clients, 4 visits and 2 etalons"))) << refused.toStdString();
    EXPECT_EQ(count(clientTable()), 3);
    EXPECT_EQ(count(visitTable()), 4);

    // On purpose: every client is already there, the visits join them, the
    // orphan stays apart from every number in use.
    const ImportSummary s = importOld(true);
    EXPECT_EQ(s.mergedClients, 3);
    EXPECT_EQ(s.clients.added, 0);
    EXPECT_EQ(s.numberShift, 12);
    EXPECT_EQ(clientNumbers(), (QMap<QString, int>{{OldBase::kReg1, 3}, {OldBase::kReg2, 12}, {OldBase::kReg3, 7}}));
    Table data(db, visitTable());
    data.open();
    EXPECT_EQ(walk(data, visits::Nr), (QStringList{"7", "3", "5", "7", "7", "3", "17", "7"}));
    EXPECT_EQ(count(etalonTable()), 4);
}

TEST_P(ImportTest, IntoAStoreInUseTheOldNumbersMoveUpPastItsOwn)
{
    Table kl(db, clientTable());
    kl.open();
    addClients(kl, {QStringLiteral("X1")});
    ASSERT_EQ(kl.asInteger(clients::Nr), 1);
    Table mine(db, visitTable());
    mine.open();
    addVisit(mine, 1, QStringLiteral("500"));
    Table brovo(db, settingsTable());
    brovo.open();
    brovo.edit();
    brovo.setInteger(settings::PosKl, 1);
    brovo.post();
    kl.close();
    mine.close();
    brovo.close();

    const ImportSummary s = importOld(true);
    EXPECT_EQ(s.numberShift, 1);
    EXPECT_EQ(clientNumbers(),
              (QMap<QString, int>{{QStringLiteral("X1"), 1}, {OldBase::kReg1, 4}, {OldBase::kReg2, 13}, {OldBase::kReg3, 8}}));
    Table data(db, visitTable());
    data.open();
    EXPECT_EQ(walk(data, visits::Nr), (QStringList{"1", "8", "4", "6", "8"}));
    // The store in use keeps its own place, but takes the workshop's details.
    brovo.open();
    EXPECT_EQ(brovo.asInteger(settings::PosKl), 1);
    EXPECT_EQ(brovo.asString(settings::Email), QStringLiteral("service@example.org"));
    EXPECT_EQ(s.nextClientNumber, OldBase::kLastAutoInc + 1 + 1);
}

// Damage that an old disk or an interrupted copy leaves: each stops the import
// with a message naming the file (and the record where there is one), and
// the store is as it was, also when the tables before it were already read.
struct Damage {
    const char *name;
    const char *file;
    std::function<void(const QString &path)> apply;
    QStringList said;
};

void truncateTo(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

void overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const std::vector<Damage> &damages()
{
    static const std::vector<Damage> all = {
        {"HeaderOfTheClients", "dt_klient.DB", [](const QString &p) { overwrite(p, 2, QByteArray(2, '\0')); },
         {"dt_klient.DB", "cannot be read", "header size"}},
        {"VisitsCutOffInTheThirdRecord", "dt_data.DB",
         [](const QString &p) { truncateTo(p, brx::test::recordPlace(p, 2).position + 5); },
         {"dt_data.DB", "damaged at record 3"}},
        {"VisitsBlobFileCutOff", "dt_data.MB",
         [](const QString &p) { truncateTo(p, QFileInfo(p).size() - 3000); }, {"dt_data.DB", "dt_data.MB", "cut off"}},
        {"PhotoPointingOutOfTheBlobFile", "dt_etalon.db",
         [](const QString &p) {
             // The second etalon's photo: a blob of 5000 bytes far past the end.
             const brx::test::RecordPlace r = brx::test::recordPlace(p, 1);
             const int photoEnd = 40 * 3 + 8 + 30 + 2 + 10;
             overwrite(p, r.position + photoEnd - 10, QByteArray::fromHex("ff000070881300000100"));
         },
         {"dt_etalon.db", "damaged at record 2", "blob"}},
    };
    return all;
}

class DamagedImportTest : public ImportTest {};

TEST_P(DamagedImportTest, StopsNamingTheFileAndLeavesTheStoreAsItWas)
{
    for (const Damage &d : damages()) {
        SCOPED_TRACE(d.name);
        OldBase::write(old);
        d.apply(QDir(old).filePath(QString::fromLatin1(d.file)));
        const QString said = errorOf([&] { importOld(); });
        for (const QString &words : d.said)
            EXPECT_TRUE(said.contains(words)) << said.toStdString() << " lacks " << words.toStdString();
        EXPECT_EQ(count(clientTable()), 0);
        EXPECT_EQ(count(visitTable()), 0);
        EXPECT_EQ(count(etalonTable()), 0);
        Table brovo(db, settingsTable());
        brovo.open();
        EXPECT_EQ(brovo.asString(settings::Email), QString());
        EXPECT_EQ(brovo.asInteger(settings::color(1)), kBaseColours[0]);
    }
    // Whole files again: the store takes them, so nothing of a failed
    // attempt stood in the way.
    OldBase::write(old);
    EXPECT_EQ(importOld().visits.added, 4);
}

BRX_ON_BOTH_ENGINES(ImportTest);
BRX_ON_BOTH_ENGINES(DamagedImportTest);

} // namespace
} // namespace brx::import::test
