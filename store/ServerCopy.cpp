// A server store's backup and restore: its tables read in one snapshot into
// a file of the store file's form, and put back from such a file in one
// transaction.

#include "store/BackupParts.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <limits>

namespace brx::store {

namespace {

constexpr qint64 kStepBudgetMs = 15;
constexpr int kRowsAtOnce = 50;
// Below every record number; the numbers of the stores' fields are 32-bit.
constexpr qint64 kBeforeEveryKey = std::numeric_limits<qint32>::min();

QString newConnectionName() { return QStringLiteral("brx_copy_") + QUuid::createUuid().toString(QUuid::Id128); }

// The columns of a table as a backup holds them: its key, then its fields.
QStringList columnsOf(const TableDef &def)
{
    QStringList columns;
    const QString key = keyColumn(def);
    columns << quoted(key);
    for (const FieldDef &f : def.fields)
        if (f.name != key)
            columns << quoted(f.name);
    return columns;
}

bool hasTable(QSqlDatabase &db, const Dialect &dialect, const QString &table)
{
    QSqlQuery q(db);
    return q.exec(dialect.columnsQuery(table)) && q.next();
}

// A connection that is removed with this object.
class Connection {
public:
    Connection() : name(newConnectionName()) {}
    ~Connection()
    {
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
    QString name;
    QSqlDatabase db;
};

// Rows of the tables from one connection to another, a few at a time, in the
// order of each table's key. `fromError` and `toError` turn a refusal of each
// side into the user's message.
class RowCopy {
public:
    using Fail = std::function<StoreError(const QSqlError &)>;

    void add(const TableDef *def, qint64 rows)
    {
        m_tables.push_back(def);
        m_total += rows;
    }

    // Copies until the step's time is up; true when every row is copied.
    bool step(QSqlDatabase &from, QSqlDatabase &to, const Fail &fromError, const Fail &toError)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_table < m_tables.size() && clock.elapsed() < kStepBudgetMs) {
            const TableDef &def = *m_tables[m_table];
            const QStringList columns = columnsOf(def);
            QSqlQuery read(from);
            read.setForwardOnly(true);
            read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                             .arg(columns.join(QStringLiteral(", ")), quoted(def.name), quoted(keyColumn(def)))
                             .arg(kRowsAtOnce));
            read.addBindValue(m_lastKey);
            if (!read.exec())
                throw fromError(read.lastError());
            QSqlQuery write(to);
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(def.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            int rows = 0;
            while (read.next()) {
                for (int i = 0; i < columns.size(); ++i)
                    write.bindValue(i, read.value(i));
                if (!write.exec())
                    throw toError(write.lastError());
                m_lastKey = read.value(0).toLongLong();
                ++rows;
            }
            if (read.lastError().isValid())
                throw fromError(read.lastError());
            m_done += rows;
            if (rows < kRowsAtOnce) {
                m_lastKeys.push_back(m_lastKey);
                ++m_table;
                m_lastKey = kBeforeEveryKey;
            }
        }
        return m_table >= m_tables.size();
    }

    int percent() const { return m_total > 0 ? int(99 * m_done / m_total) : 0; }
    const std::vector<const TableDef *> &tables() const { return m_tables; }
    // The highest key of each table copied, in the order of tables().
    const std::vector<qint64> &lastKeys() const { return m_lastKeys; }

private:
    std::vector<const TableDef *> m_tables;
    std::vector<qint64> m_lastKeys;
    std::size_t m_table = 0;
    qint64 m_lastKey = kBeforeEveryKey;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

QSqlQuery run(QSqlDatabase &db, const QString &sql, const RowCopy::Fail &fail)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw fail(q.lastError());
    return q;
}

qint64 countRows(QSqlDatabase &db, const TableDef &def, const RowCopy::Fail &fail)
{
    QSqlQuery q = run(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(def.name)), fail);
    return q.next() ? q.value(0).toLongLong() : 0;
}

class ServerBackup : public StepJob {
public:
    ServerBackup(const QString &databaseFolder, const QString &target)
        : m_folder(databaseFolder), m_target(target),
          m_settle(unfinishedName(target), target, [target](const QString &why) { return backupProblem::failed(target, why); }),
          m_serverFail([target](const QSqlError &e) { return backupProblem::failed(target, engineText(e)); }),
          m_fileFail([target](const QSqlError &e) { return backupProblem::writing(target, engineCode(e), engineText(e)); })
    {
    }

    bool step() override
    {
        if (m_settle.started())
            return m_settle.poll();
        if (!m_begun)
            begin();
        if (!m_rows.step(m_server.db, m_file.db, m_serverFail, m_fileFail))
            return false;
        run(m_file.db,
            QStringLiteral("CREATE TABLE %1 (made TEXT)").arg(QLatin1String(kBackupInfoTable)), m_fileFail);
        QSqlQuery stamp(m_file.db);
        stamp.prepare(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(QLatin1String(kBackupInfoTable)));
        stamp.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
        if (!stamp.exec())
            throw m_fileFail(stamp.lastError());
        if (!m_file.db.commit())
            throw m_fileFail(m_file.db.lastError());
        m_file.db.close();
        m_server.db.rollback();
        m_settle.start();
        return false;
    }

    int percent() const override { return m_rows.percent(); }

private:
    void begin()
    {
        m_begun = true;
        m_server.db = Database::connectToServer(m_folder, m_server.name);
        // Every table as it was at one moment, whatever the other workplaces post meanwhile.
        run(m_server.db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), m_serverFail);
        const QString unfinished = unfinishedName(m_target);
        QFile::remove(unfinished);
        m_file.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_file.name);
        m_file.db.setDatabaseName(unfinished);
        if (!m_file.db.open())
            throw m_fileFail(m_file.db.lastError());
        run(m_file.db, QStringLiteral("PRAGMA synchronous=FULL"), m_fileFail);
        if (!m_file.db.transaction())
            throw m_fileFail(m_file.db.lastError());
        const Dialect server(Engine::Postgres);
        const Dialect file(Engine::Sqlite);
        for (const TableDef *def : everyTable()) {
            if (!hasTable(m_server.db, server, def->name))
                continue;
            for (const QString &sql : file.createStatements(*def))
                run(m_file.db, sql, m_fileFail);
            m_rows.add(def, countRows(m_server.db, *def, m_serverFail));
        }
    }

    QString m_folder;
    QString m_target;
    Connection m_server;
    Connection m_file; // closed before m_settle removes an unfinished file
    Settle m_settle;
    RowCopy::Fail m_serverFail;
    RowCopy::Fail m_fileFail;
    RowCopy m_rows;
    bool m_begun = false;
};

class ServerRestore : public StepJob {
public:
    ServerRestore(const QString &databaseFolder, const QString &file)
        : m_folder(databaseFolder), m_file(file),
          m_serverFail([file](const QSqlError &e) { return backupProblem::restoreFailed(file, engineText(e)); }),
          m_backupFail([file](const QSqlError &e) { return backupProblem::notABackup(file, engineText(e)); })
    {
    }

    ~ServerRestore() override
    {
        // Unfinished: the store stays as it was.
        if (m_begun && !m_done && m_server.db.isOpen())
            m_server.db.rollback();
    }

    bool step() override
    {
        if (m_done)
            return true;
        if (!m_begun)
            begin();
        if (!m_rows.step(m_backup.db, m_server.db, m_backupFail, m_serverFail))
            return false;
        const Dialect server(Engine::Postgres);
        for (std::size_t i = 0; i < m_rows.tables().size(); ++i) {
            const TableDef &def = *m_rows.tables()[i];
            for (const QString &sql : server.continueNumberingAfter(def, m_rows.lastKeys()[i]))
                run(m_server.db, sql, m_serverFail);
            // The other workplaces read the table anew.
            run(m_server.db, server.notifyStatement(def.name), m_serverFail);
        }
        if (!m_server.db.commit())
            throw m_serverFail(m_server.db.lastError());
        m_done = true;
        return true;
    }

    int percent() const override { return m_rows.percent(); }

private:
    void begin()
    {
        m_begun = true;
        // Nothing of the file's own is run while its rows are read.
        checkBackupSchema(m_file);
        m_backup.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_backup.name);
        m_backup.db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_backup.db.setDatabaseName(m_file);
        if (!m_backup.db.open())
            throw m_backupFail(m_backup.db.lastError());
        const Dialect file(Engine::Sqlite);
        // Only a file with every table of a store replaces what the server holds.
        for (const TableDef *def : allTables())
            if (!hasTable(m_backup.db, file, def->name))
                throw backupProblem::notABackup(
                    m_file, QCoreApplication::translate("Backup", "there is no table %1").arg(def->name));
        m_server.db = Database::connectToServer(m_folder, m_server.name);
        if (!m_server.db.transaction())
            throw m_serverFail(m_server.db.lastError());
        const Dialect server(Engine::Postgres);
        for (const TableDef *def : everyTable()) {
            // A table the backup lacks (made before the table came) keeps what it holds.
            if (!hasTable(m_backup.db, file, def->name) || !hasTable(m_server.db, server, def->name))
                continue;
            run(m_server.db, QStringLiteral("DELETE FROM %1").arg(quoted(def->name)), m_serverFail);
            m_rows.add(def, countRows(m_backup.db, *def, m_backupFail));
        }
    }

    QString m_folder;
    QString m_file;
    Connection m_backup;
    Connection m_server;
    RowCopy::Fail m_serverFail;
    RowCopy::Fail m_backupFail;
    RowCopy m_rows;
    bool m_begun = false;
    bool m_done = false;
};

} // namespace

std::unique_ptr<StepJob> makeServerBackup(Database &db, const QString &target)
{
    return std::make_unique<ServerBackup>(db.folder(), target);
}

std::unique_ptr<StepJob> makeServerRestore(const QString &databaseFolder, const QString &file)
{
    return std::make_unique<ServerRestore>(databaseFolder, file);
}

} // namespace brx::store
