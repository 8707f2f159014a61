#include "StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace brx::store;
using namespace brx::store::test;

namespace {

// One way to spoil a store folder, with the words the refusal text must contain.
struct BadStore {
    const char *name;
    // Receives the folder and the store file's path; it may do nothing, which leaves the folder
    // missing.
    std::function<void(const QString &folder, const QString &file)> make;
    const char *verdict; // "missing" or "damaged"
    const char *detail;  // a piece of the reason
};

} // namespace

TEST(StoreOpen, RefusesABadStoreWithATextNamingTheFolder)
{
    const BadStore cases[] = {
        {"no folder", [](const QString &, const QString &) {}, "missing", "folder does not exist"},
        {"no file", [](const QString &folder, const QString &) { QDir().mkpath(folder); }, "missing",
         kStoreFileName},
        {"not a database",
         [](const QString &folder, const QString &file) {
             QDir().mkpath(folder);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         "damaged", "not a database"},
        {"a field is missing",
         [](const QString &folder, const QString &file) {
             Database::create(folder);
             // Built as a good store and then altered with raw SQL, so only open's schema check
             // can catch the gap.
             rawExec(file, {QStringLiteral("ALTER TABLE dt_klient DROP COLUMN Email")});
         },
         "damaged", "Email"},
        {"a table is missing",
         [](const QString &folder, const QString &file) {
             Database::create(folder);
             rawExec(file, {QStringLiteral("DROP TABLE dt_inj")});
         },
         "damaged", "dt_inj"},
        {"the hidden record key is missing",
         [](const QString &folder, const QString &file) {
             Database::create(folder);
             // dt_car is rebuilt with its visible field only, lacking the hidden key column.
             rawExec(file, {QStringLiteral("DROP TABLE dt_car"), QStringLiteral("CREATE TABLE dt_car (Name TEXT)")});
         },
         "damaged", kHiddenKeyColumn},
    };

    for (const BadStore &c : cases) {
        SCOPED_TRACE(c.name);
        // `good` is a second, valid store that proves the same session can still open after the
        // refusal.
        QTemporaryDir tmp, good;
        const QString folder = tmp.filePath(QStringLiteral("Base"));
        const QString file = QDir(folder).filePath(QString::fromLatin1(kStoreFileName));
        c.make(folder, file);
        // Taken before open, so the check below can tell whether open made the file.
        const bool fileWasThere = QFileInfo::exists(file);

        Database db;
        const QString text = errorOf([&] { db.open(folder); });
        // The folder must appear in native separators, as the user would type it.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.verdict))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.detail))) << text.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(QFileInfo::exists(file), fileWasThere) << "open must never create the store";

        // The failed open leaves the session free for a good store.
        Database::create(good.path());
        EXPECT_NO_THROW(db.open(good.path()));
        EXPECT_TRUE(db.isOpen());
    }
}

TEST(StoreOpen, FindsTheStoreInAFolderWhoseNameNeedsEscaping)
{
    // The store is opened through a file URI; these names must survive it.
    for (const QString &name : {QStringLiteral("with space"), QStringLiteral("Мастерская"), QStringLiteral("a#b%20c")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir tmp;
        // The odd name is a parent folder, and create makes the whole path.
        const QString folder = QDir(tmp.path()).filePath(name + QStringLiteral("/Base"));
        Database::create(folder);
        Database db;
        ASSERT_NO_THROW(db.open(folder));
        Table s(db, settingsTable());
        s.open();
        // The first colour matching the base value shows the settings row came from this file.
        EXPECT_EQ(s.asInteger(settings::color(1)), kBaseColours[0]);
        // Only `name` may exist beside it, so escaping for the URI did not leave a second,
        // differently named folder.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    }
}

TEST(StoreOpen, ASecondSessionOfTheSameNameIsRefused)
{
    QTemporaryDir tmp;
    Database::create(tmp.path());
    // Both sessions carry the same name "S".
    Database first(QStringLiteral("S")), second(QStringLiteral("S"));
    first.open(tmp.path());
    EXPECT_THROW(second.open(tmp.path()), StoreError);
    // ...and the refusal did not take the first session's connection away.
    Table settings(first, settingsTable());
    EXPECT_NO_THROW(settings.open());
    // The first session still reads the single settings row.
    EXPECT_EQ(settings.recordCount(), 1);
}

TEST(StoreCreate, MakesTheFolderAllTablesEmptyAndTheSettingsRowWithBaseColours)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("deep/er/Base"));
    Database::create(folder);
    EXPECT_TRUE(Database::exists(folder));

    Database db;
    db.open(folder);
    for (const TableDef *def : allTables()) {
        SCOPED_TRACE(def->name.toStdString());
        Table t(db, *def);
        t.open();
        // Only the settings table starts with a row.
        EXPECT_EQ(t.recordCount(), def == &settingsTable() ? 1 : 0);
    }

    Table s(db, settingsTable());
    s.open();
    const char *colours[] = {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6", "ColorEt"};
    // Entry i of kBaseColours belongs to the i-th colour field, up to ColorEt as entry 6.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.asInteger(QLatin1String(colours[i])), kBaseColours[i]) << colours[i];
    EXPECT_EQ(s.value(settings::PosKl), QVariant(0));
    EXPECT_EQ(s.value(settings::PosEt), QVariant(0));
    EXPECT_EQ(s.asString(settings::Privat), QString());
    EXPECT_EQ(s.asString(settings::Email), QString());

    // Every post must reach the disk before it counts as done.
    EXPECT_EQ(rawValue(db, QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    EXPECT_EQ(rawValue(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
}

TEST(StoreSchema, EveryTableHasItsFieldsByTheirExactNamesInStoredOrder)
{
    // The names the old tables use and the importer matches by.
    QStringList visitFields{"Nr", "Date", "Odometr", "Comment"};
    for (const char *flow : {"TestA_", "TestB_"})
        for (int ch = 1; ch <= 6; ++ch)
            visitFields << QLatin1String(flow) + QString::number(ch);
    visitFields << "Prm1" << "Prm2";
    for (const char *curve : {"Data1", "Data2", "Data3", "Data4", "Data5", "Data6", "DataEt", "DataPoint"})
        visitFields << QLatin1String(curve) + "_X" << QLatin1String(curve) + "_Y";
    struct Case {
        const TableDef *table;
        QStringList fields;
    };
    const Case cases[] = {
        {&clientTable(), {"NrAvto", "Nr", "Car", "Injector", "Email", "Comment", "Date"}},
        {&visitTable(), visitFields},
        {&etalonTable(),
         {"Injector", "Car", "Engine", "Date", "Comment", "InjType", "SeriesEtalonX", "SeriesEtalonY", "Photo"}},
        {&settingsTable(),
         {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6", "ColorEt", "PosKl", "PosEt", "Privat", "Email"}},
        {&carTable(), {"Name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table->name.toStdString());
        QStringList names;
        for (const FieldDef &f : c.table->fields)
            names << f.name;
        // A list compare, so the order counts as much as the names.
        EXPECT_EQ(names, c.fields);
    }
}

TEST(StoreCreate, RefusesToOverwriteAnExistingStore)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);
    {
        Database db;
        db.open(folder);
        Table s(db, settingsTable());
        s.open();
        s.edit();
        // The value 7 marks the store, so the check at the end shows the refused create wrote
        // nothing.
        s.setInteger(settings::PosKl, 7);
        s.post();
    }

    const QString text = errorOf([&] { Database::create(folder); });
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("already exists"))) << text.toStdString();

    Database db;
    db.open(folder);
    Table s(db, settingsTable());
    s.open();
    EXPECT_EQ(s.asInteger(settings::PosKl), 7);
}

class StoreMakeTool : public ::testing::TestWithParam<Engine> {};
// The empty prefix and engineName name the two instances after their engines.
INSTANTIATE_TEST_SUITE_P(, StoreMakeTool, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST_P(StoreMakeTool, CreatesTheStoreOnceAndThenLeavesItAlone)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    // On a server: the folder's settings file names an empty database.
    const QString database = GetParam() == Engine::Postgres ? pointAtNewServerDatabase(folder) : QString();
    const auto run = [](const QStringList &args, QString *output = nullptr) {
        QProcess p;
        p.start(QStringLiteral(BRX_MAKESTORE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };

    EXPECT_EQ(run({folder}), 0);
    ASSERT_TRUE(Database::exists(folder));
    {
        Database db;
        db.open(folder);
        Table s(db, settingsTable());
        s.open();
        s.edit();
        s.setInteger(settings::PosEt, 3);
        s.post();
    }

    QString said;
    // A second run still exits 0 but only says the store exists; the PosEt value of 3 shows it
    // left the store alone.
    EXPECT_EQ(run({folder}, &said), 0);
    EXPECT_TRUE(said.startsWith(QLatin1String("Store already exists: "))) << said.toStdString();
    {
        Database db;
        db.open(folder);
        Table s(db, settingsTable());
        s.open();
        EXPECT_EQ(s.asInteger(settings::PosEt), 3);
    }
    if (GetParam() == Engine::Postgres) {
        // On a server the message names the database after ", ".
        EXPECT_TRUE(said.contains(QLatin1String(", ") + database)) << "names the server's database";
        dropServerDatabase(database);
        // The blocked-folder case below runs on SQLite only.
        return;
    }

    // A folder that cannot be made (a file stands in the way) is an error.
    QFile blocker(tmp.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path under a plain file cannot become a folder, so the tool exits 1 with a message.
    EXPECT_EQ(run({tmp.filePath(QStringLiteral("blocker/Base"))}, &said), 1);
    EXPECT_FALSE(said.trimmed().isEmpty());
}
