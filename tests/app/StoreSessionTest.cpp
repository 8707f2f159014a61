// The main window's store session on a store shared by two workplaces: each
// comes back to its own client and etalon, while the settings row that holds
// the workshop's details stays what they share.

#include "app/StoreSession.h"

#include "../store/StoreTestSupport.h"

using namespace brx;
using namespace brx::store;
using namespace brx::store::test;

namespace {

// Inserts and posts one row per value, setting only the given field, in list order; the tests
// below rely on that order, reading record number 2 of A, B, C as B.
void add(Table &t, const QString &field, const QStringList &values)
{
    for (const QString &v : values) {
        t.insert();
        t.setString(field, v);
        t.post();
    }
}

} // namespace

TEST(StoreSessionShared, EachWorkplaceKeepsItsOwnCurrentClientAndEtalon)
{
    QTemporaryDir tmp;
    const QString desk = tmp.filePath(QStringLiteral("desk/Base"));
    const QString bay = tmp.filePath(QStringLiteral("bay/Base"));
    // Both workplaces reach one server database: bay gets a copy of the configuration written into
    // desk, and the tables are made once through desk.
    const QString database = pointAtNewServerDatabase(desk);
    ASSERT_FALSE(database.isEmpty());
    QDir().mkpath(bay);
    QFile::copy(QDir(desk).filePath(QString::fromLatin1(kServerConfigName)),
                QDir(bay).filePath(QString::fromLatin1(kServerConfigName)));
    Database::create(desk);

    {
        // The two names tell the sessions apart: each gets back the positions saved under its own
        // name.
        StoreSession first(QStringLiteral("BrX_Desk"));
        StoreSession second(QStringLiteral("BrX_Bay"));
        first.open(desk);
        second.open(bay);
        add(first.TableKl, clients::NrAvto, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        add(first.TableEt, etalons::Injector, {QStringLiteral("E1"), QStringLiteral("E2")});
        // The second session sees the rows the first posted only after a refresh.
        second.TableKl.refresh();
        second.TableEt.refresh();

        first.TableKl.setRecNo(2);
        first.TableEt.setRecNo(1);
        second.TableKl.setRecNo(3);
        second.TableEt.setRecNo(2);
        first.savePositions();
        second.savePositions();
        // The saved places are kept apart from the shared settings row, whose PosKl stays 0 after
        // both saves.
        EXPECT_EQ(first.TableBrovo.asInteger(settings::PosKl), 0) << "the shared row is left alone";
    }

    // Fresh sessions, opened after the block closed the first pair; restoring must put desk on B
    // and E1 and bay on C and E2, as set before saving.
    StoreSession first(QStringLiteral("BrX_Desk"));
    StoreSession second(QStringLiteral("BrX_Bay"));
    first.open(desk);
    second.open(bay);
    first.restorePositions();
    second.restorePositions();
    EXPECT_EQ(first.TableKl.asString(clients::NrAvto), QStringLiteral("B"));
    EXPECT_EQ(first.TableEt.asString(etalons::Injector), QStringLiteral("E1"));
    EXPECT_EQ(second.TableKl.asString(clients::NrAvto), QStringLiteral("C"));
    EXPECT_EQ(second.TableEt.asString(etalons::Injector), QStringLiteral("E2"));
    // Both connections are closed before the server database is dropped.
    first.db.close();
    second.db.close();
    dropServerDatabase(database);
}

TEST(StoreSessionFind, APlaceIsSavedInTheWholeListWhileAFindIsInForce)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);
    {
        StoreSession session(QStringLiteral("BrX_Find"));
        session.open(folder);
        add(session.TableKl, clients::NrAvto, {QStringLiteral("A 1"), QStringLiteral("B 2"), QStringLiteral("C 3")});
        add(session.TableEt, etalons::Injector, {QStringLiteral("Bosch"), QStringLiteral("Denso")});
        // With the finds in force, the current rows are C 3 and Denso; the reopened session has no
        // find, so these rows must come back in the whole lists.
        session.TableKl.setFind(QStringLiteral("c3"), {}, {clients::NrAvto});
        session.TableEt.setFind(QStringLiteral("denso"), {etalons::Injector});
        session.savePositions();
        session.closeAtShutdown();
    }
    StoreSession session(QStringLiteral("BrX_Find"));
    session.open(folder);
    session.restorePositions();
    EXPECT_EQ(session.TableKl.asString(clients::NrAvto), QStringLiteral("C 3"));
    EXPECT_EQ(session.TableEt.asString(etalons::Injector), QStringLiteral("Denso"));
}
