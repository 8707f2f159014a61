#pragma once

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"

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

// A fresh store in a temporary folder, open in the session `db`.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("Base"));
        Database::create(folder);
        db.open(folder);
    }

    void addClients(Table &kl, const QStringList &numbers)
    {
        for (const QString &n : numbers) {
            kl.insert();
            kl.setString(QStringLiteral("NrAvto"), n);
            kl.post();
        }
    }

    void addVisit(Table &visits, int clientNr, const QString &odometr)
    {
        visits.insert();
        visits.setInteger(QStringLiteral("Nr"), clientNr);
        visits.setString(QStringLiteral("Odometr"), odometr);
        visits.post();
    }

    // The values of one field down the current view, read record by record.
    static QStringList walk(Table &t, const QString &field)
    {
        QStringList out;
        for (int n = 1; n <= t.recordCount(); ++n) {
            t.setRecNo(n);
            out << t.asString(field);
        }
        return out;
    }

    QTemporaryDir tmp;
    QString folder;
    Database db{QStringLiteral("BrX_Test")};
};

} // namespace brx::store::test
