// The workshop settings table: shared by the workplaces of a store, added to
// an older store when it is opened (all or nothing), and a store whose user
// may not add or read it still opens, its settings at their defaults.

#include "StoreTestSupport.h"
#include "store/Record.h"
#include "store/Table.h"
#include "store/WorkshopSettings.h"

#include <QSqlQuery>

namespace brx::store::test {
namespace {

using Settings = QMap<QString, QString>;

class WorkshopSettingsTest : public StoreEngineTest {
protected:
    // A statement on the store as its owner, beside the program's session.
    void asOwner(const QString &sql)
    {
        if (engine() == Engine::Postgres) {
            brx::test::PgServer *server = brx::test::PgServer::shared();
            ASSERT_NE(server, nullptr) << "no PostgreSQL server for the tests";
            ASSERT_TRUE(server->exec(serverDatabase, sql)) << sql.toStdString();
        } else
            rawExec(Database::fileIn(folder), {sql});
    }

    bool hasTable()
    {
        QSqlQuery q(db.sql());
        return q.exec(db.dialect().columnsQuery(workshopTable().name)) && q.next();
    }

    // The store as a store of an earlier version left it: without the table,
    // but with a client, which must come through whatever opening does.
    void makeOlder()
    {
        Table kl(db, clientTable());
        kl.open();
        addClients(kl, {QStringLiteral("A123BC")});
        kl.close();
        db.close();
        asOwner(QStringLiteral("DROP TABLE dt_workshop"));
    }

    void expectClientKept()
    {
        const std::vector<Record> clients = readRecords(db, clientTable());
        ASSERT_EQ(clients.size(), 1u);
        EXPECT_EQ(clients[0].asString(clients::NrAvto), QStringLiteral("A123BC"));
    }
};

TEST_P(WorkshopSettingsTest, ANewStoreKeepsThemForEveryWorkplace)
{
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::ReadWrite);
    EXPECT_TRUE(db.openNotice().isEmpty());
    EXPECT_TRUE(readWorkshopSettings(db).isEmpty());

    writeWorkshopSettings(db, {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("x")}});
    writeWorkshopSettings(db, {{QStringLiteral("a"), QStringLiteral("2")}});
    const Settings expected{{QStringLiteral("a"), QStringLiteral("2")}, {QStringLiteral("b"), QStringLiteral("x")}};
    EXPECT_EQ(readWorkshopSettings(db), expected);

    Database other(QStringLiteral("BrX_Other"));
    other.open(folder);
    EXPECT_EQ(readWorkshopSettings(other), expected);

    // All of a write or nothing of it.
    const QString text = errorOf([&] {
        writeWorkshopSettings(db, {{QStringLiteral("c"), QStringLiteral("ok")}, {QStringLiteral("d"), QString(201, 'x')}});
    });
    EXPECT_TRUE(text.contains(QStringLiteral("\"d\""))) << text.toStdString();
    EXPECT_EQ(readWorkshopSettings(other), expected);
}

TEST_P(WorkshopSettingsTest, AnOlderStoreGetsTheTableWhenOpened)
{
    makeOlder();
    db.open(folder);
    EXPECT_TRUE(hasTable());
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::ReadWrite);
    EXPECT_TRUE(db.openNotice().isEmpty()) << db.openNotice().toStdString();
    expectClientKept();
    writeWorkshopSettings(db, {{QStringLiteral("a"), QStringLiteral("1")}});
    EXPECT_EQ(readWorkshopSettings(db), (Settings{{QStringLiteral("a"), QStringLiteral("1")}}));
}

TEST_P(WorkshopSettingsTest, AnAdditionThatFailsHalfWayLeavesNothingBehind)
{
    makeOlder();
    // The table can be made, its index not: that name is taken.
    asOwner(QStringLiteral("CREATE INDEX \"dt_workshop_Name\" ON dt_car (\"Name\")"));
    db.open(folder);
    EXPECT_FALSE(hasTable()) << "no table without its index";
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::None);
    EXPECT_TRUE(db.openNotice().contains(QStringLiteral("dt_workshop"))) << db.openNotice().toStdString();
    expectClientKept();
    EXPECT_TRUE(readWorkshopSettings(db).isEmpty());
    EXPECT_FALSE(errorOf([&] { writeWorkshopSettings(db, {{QStringLiteral("a"), QStringLiteral("1")}}); }).isEmpty());
}

BRX_ON_BOTH_ENGINES(WorkshopSettingsTest);

// On a server, the table an older store lacks is added by the first user
// allowed to make tables; until then, and for a user given no rights on it,
// the store opens with the settings at their defaults.
class WorkshopSettingsRights : public StoreTest {
protected:
    Engine engine() const override { return Engine::Postgres; }

    void SetUp() override
    {
        StoreTest::SetUp();
        db.close();
        user = QStringLiteral("workplace_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        brx::test::PgServer *server = brx::test::PgServer::shared();
        ASSERT_NE(server, nullptr) << "no PostgreSQL server for the tests";
        // Also on a server that lets everybody make tables in the public schema by default.
        for (const QString &sql : {QStringLiteral("DROP TABLE dt_workshop"),
                                   QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
                                   QStringLiteral("CREATE ROLE %1 LOGIN").arg(user),
                                   QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                                                  "TO %1")
                                       .arg(user)})
            ASSERT_TRUE(server->exec(serverDatabase, sql)) << sql.toStdString();
        ServerConfig config = server->configFor(serverDatabase);
        ownerFolder = tmp.filePath(QStringLiteral("Owner"));
        ASSERT_TRUE(writeServerConfig(ownerFolder, config));
        config.user = user;
        ASSERT_TRUE(writeServerConfig(folder, config));
    }

    QString user, ownerFolder;
};

TEST_F(WorkshopSettingsRights, AUserWhoMayNotAddOrReadTheTableStillOpensTheStore)
{
    db.open(folder);
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::None);
    EXPECT_TRUE(db.openNotice().contains(QStringLiteral("could not be added"))) << db.openNotice().toStdString();
    EXPECT_TRUE(readWorkshopSettings(db).isEmpty());
    db.close();

    Database owner(QStringLiteral("BrX_Owner"));
    owner.open(ownerFolder);
    EXPECT_EQ(owner.workshopAccess(), WorkshopAccess::ReadWrite);
    writeWorkshopSettings(owner, {{QStringLiteral("a"), QStringLiteral("1")}});

    db.open(folder);
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::None);
    EXPECT_TRUE(db.openNotice().contains(QStringLiteral("may not read"))) << db.openNotice().toStdString();
    EXPECT_TRUE(db.openNotice().contains(user));
    db.close();

    ASSERT_TRUE(brx::test::PgServer::shared()->exec(serverDatabase,
                                                     QStringLiteral("GRANT SELECT ON dt_workshop TO %1").arg(user)));
    db.open(folder);
    EXPECT_EQ(db.workshopAccess(), WorkshopAccess::ReadOnly);
    EXPECT_TRUE(db.openNotice().isEmpty());
    EXPECT_EQ(readWorkshopSettings(db), (Settings{{QStringLiteral("a"), QStringLiteral("1")}}));
    EXPECT_TRUE(errorOf([&] { writeWorkshopSettings(db, {{QStringLiteral("a"), QStringLiteral("2")}}); })
                    .contains(QStringLiteral("cannot be changed")));
}

} // namespace
} // namespace brx::store::test
