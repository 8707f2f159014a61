#pragma once

#include "PgServer.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/ThreadWaiter.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace brx::store::test {

// Runs `f` and returns the text of the StoreError it throws; fails the test
// when it throws nothing.
inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const StoreError &e) {
        return e.text();
    }
    ADD_FAILURE() << "no StoreError thrown";
    return {};
}

// SQL on a store file through a connection of its own, for setting up stores
// that the Database class would not make.
inline void rawExec(const QString &file, const QStringList &statements)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// One value read with SQL through the open session.
inline QVariant rawValue(Database &db, const QString &sql)
{
    QSqlQuery q(db.sql());
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0);
}

inline void rawUpdate(Database &db, const QString &sql)
{
    QSqlQuery q(db.sql());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Makes a table of the open store as the first stores had it, every text
// column plain text without a declared width, and opens the store again so
// that it is checked as any store at open. The table's records go.
inline void remakeWithoutWidths(Database &db, const TableDef &def)
{
    TableDef old = def;
    for (FieldDef &f : old.fields)
        if (f.type == FieldType::String)
            f.type = FieldType::Memo;
    rawUpdate(db, QStringLiteral("DROP TABLE ") + quoted(def.name));
    for (const QString &sql : db.dialect().createStatements(old))
        rawUpdate(db, sql);
    const QString folder = db.folder();
    db.close();
    db.open(folder);
}

// The values of one field down the current view, read record by record.
inline QStringList walk(Table &t, const QString &field)
{
    QStringList out;
    for (int n = 1; n <= t.recordCount(); ++n) {
        t.setRecNo(n);
        out << t.asString(field);
    }
    return out;
}

// A database folder whose settings file names a fresh database on the
// tests' PostgreSQL server. Returns an empty name (and fails the test) when
// there is no server.
inline QString pointAtNewServerDatabase(const QString &folder)
{
    QString why;
    brx::test::PgServer *server = brx::test::PgServer::shared(&why);
    if (!server) {
        ADD_FAILURE() << "no PostgreSQL server for the tests: " << why.toStdString();
        return {};
    }
    const QString name = QStringLiteral("brx_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (!server->createDatabase(name)) {
        ADD_FAILURE() << server->error().toStdString();
        return {};
    }
    EXPECT_TRUE(writeServerConfig(folder, server->configFor(name)));
    return name;
}

inline void dropServerDatabase(const QString &name)
{
    if (brx::test::PgServer *server = brx::test::PgServer::shared(); server && !name.isEmpty())
        server->dropDatabase(name);
}

inline std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::Postgres ? "PostgreSQL" : "SQLite";
}

// A fresh store in a temporary folder, open in the session `db`: the SQLite
// file, or a new database on the tests' PostgreSQL server.
class StoreTest : public ::testing::Test {
protected:
    virtual Engine engine() const { return Engine::Sqlite; }

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("Base"));
        if (engine() == Engine::Postgres) {
            serverDatabase = pointAtNewServerDatabase(folder);
            ASSERT_FALSE(serverDatabase.isEmpty());
        }
        Database::create(folder);
        // As the program waits for a server: beside the test's thread.
        db.setWaiter(&waiter);
        db.open(folder);
    }

    void TearDown() override
    {
        db.close();
        dropServerDatabase(serverDatabase);
    }

    void addClients(Table &kl, const QStringList &numbers)
    {
        for (const QString &n : numbers) {
            kl.insert();
            kl.setString(clients::NrAvto, n);
            kl.post();
        }
    }

    void addVisit(Table &visits, int clientNr, const QString &odometr)
    {
        visits.insert();
        visits.setInteger(visits::Nr, clientNr);
        visits.setString(visits::Odometr, odometr);
        visits.post();
    }

    QTemporaryDir tmp;
    QString folder;
    QString serverDatabase;
    ThreadWaiter waiter;
    Database db{QStringLiteral("BrX_Test")};
};

// A StoreTest whose every case runs on both engines (BRX_ON_BOTH_ENGINES).
class StoreEngineTest : public StoreTest, public ::testing::WithParamInterface<Engine> {
protected:
    Engine engine() const override { return GetParam(); }
};

// Runs every case of a suite derived from StoreEngineTest on both engines.
#define BRX_ON_BOTH_ENGINES(Suite)                                                                                    \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName)

} // namespace brx::store::test
