// The restore: a backup file checked through, then its rows put into a store
// of the program's own making, on a thread of its own.

#include "store/Backup.h"
#include "store/BackupCheck.h"
#include "store/BackupParts.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/RowCopy.h"
#include "store/Sql.h"
#include "store/SqliteFile.h"
#include "store/Values.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>

#include <algorithm>

namespace brx::store {

namespace {

// Where the rows go: a new store file beside the store, which takes its
// name once it is whole, or the server's tables in one transaction.
class Target {
public:
    Target(QString folder, QString file, StopSignal &stop)
        : m_folder(std::move(folder)), m_file(std::move(file)), m_stop(stop), m_onServer(hasServerConfig(m_folder)),
          m_dialect(m_onServer ? Engine::Postgres : Engine::Sqlite),
          m_fail([this](const QSqlError &e) { return failure(e); })
    {
    }

    ~Target()
    {
        // Not committed: nothing of it stays.
        if (m_out.db.isOpen())
            m_out.db.rollback();
        m_out.db.close();
        if (!m_onServer && !m_done)
            QFile::remove(unfinished());
    }

    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;

    const RowCopy::Fail &fail() const { return m_fail; }
    QSqlDatabase &db() { return m_out.db; }

    // Opens it, empty, in a transaction; `held` are the tables the backup holds.
    void open(const std::vector<const TableDef *> &held)
    {
        if (m_onServer) {
            m_out.db = Database::connectToServer(m_folder, m_out.name);
            m_stop.follow(serverSocket(m_out.db));
        } else {
            QFile::remove(unfinished());
            m_out.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_out.name);
            m_out.db.setDatabaseName(unfinished());
            if (!m_out.db.open())
                throw m_fail(m_out.db.lastError());
            run(m_out.db, QStringLiteral("PRAGMA synchronous=FULL"), m_fail);
        }
        if (!m_out.db.transaction())
            throw m_fail(m_out.db.lastError());
        if (m_onServer) {
            // A table the backup lacks (made before the table came) keeps what it holds.
            for (const TableDef *def : held)
                if (hasTable(m_out.db, m_dialect, def->name))
                    run(m_out.db, QStringLiteral("DELETE FROM %1").arg(quoted(def->name)), m_fail);
        } else {
            // The program's own schema, whatever the file's is.
            for (const TableDef *def : everyTable())
                for (const QString &sql : m_dialect.createStatements(*def))
                    run(m_out.db, sql, m_fail);
        }
    }

    bool takes(const TableDef &def) { return !m_onServer || hasTable(m_out.db, m_dialect, def.name); }

    // Numbering goes on above the restored records and every number the
    // backed-up store had given.
    void finish(const std::vector<const TableDef *> &tables, const std::vector<qint64> &lastKeys,
                const std::vector<qint64> &given)
    {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const qint64 last = std::max({lastKeys[i], given[i], qint64(0)});
            for (const QString &sql : m_dialect.continueNumberingAfter(*tables[i], last))
                run(m_out.db, sql, m_fail);
            // The other workplaces read the table anew.
            if (m_onServer)
                run(m_out.db, m_dialect.notifyStatement(tables[i]->name), m_fail);
        }
        m_stop.check();
        if (!m_out.db.commit())
            throw m_fail(m_out.db.lastError());
        m_out.db.close();
        if (!m_onServer) {
            const QString why = replaceFile(unfinished(), Database::fileIn(m_folder));
            if (!why.isEmpty())
                throw backupProblem::restoreFailed(m_file, why);
        }
        m_done = true;
    }

private:
    QString unfinished() const { return unfinishedName(Database::fileIn(m_folder)); }

    StoreError failure(const QSqlError &e) const
    {
        m_stop.check();
        if (!m_onServer) {
            switch (sqlite::writeProblem(engineCode(e))) {
            case sqlite::WriteProblem::NoRoom:
                return backupProblem::restoreFailed(
                    m_file, QCoreApplication::translate("Backup", "there is not enough room on the disk"));
            case sqlite::WriteProblem::NotWritable:
                return backupProblem::restoreFailed(
                    m_file, QCoreApplication::translate("Backup", "the store's folder may not be written to"));
            case sqlite::WriteProblem::Other:
                break;
            }
        }
        return backupProblem::restoreFailed(m_file, engineText(e));
    }

    QString m_folder;
    QString m_file;
    StopSignal &m_stop;
    bool m_onServer;
    Dialect m_dialect;
    RowCopy::Fail m_fail;
    Connection m_out;
    bool m_done = false;
};

// The highest number the backed-up store file had given in a table (its
// engine's counter), when the backup says so plainly; 0 otherwise.
qint64 numberGiven(QSqlDatabase &backup, const TableDef &def)
{
    QSqlQuery q(backup);
    q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    q.addBindValue(def.name);
    if (!q.exec() || !q.next() || q.value(0).metaType().id() != QMetaType::LongLong)
        return 0;
    return std::clamp<qint64>(q.value(0).toLongLong(), 0, std::numeric_limits<qint32>::max());
}

void restore(const QString &folder, const QString &file, StopSignal &stop)
{
    stop.setSpan(0, 50);
    (void)checkBackup(file, &stop);
    stop.setSpan(50, 100);

    const RowCopy::Fail backupFail = [&](const QSqlError &e) {
        stop.check();
        return backupProblem::notABackup(file, engineText(e));
    };
    Connection backup;
    backup.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), backup.name);
    backup.db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    backup.db.setDatabaseName(file);
    if (!backup.db.open())
        throw backupFail(backup.db.lastError());
    const Dialect fileDialect(Engine::Sqlite);
    std::vector<const TableDef *> held;
    for (const TableDef *def : everyTable())
        if (hasTable(backup.db, fileDialect, def->name))
            held.push_back(def);

    Target target(folder, file, stop);
    target.open(held);
    // Each value once more as the store takes it: the check above found
    // them all good, this writes them in the store's own form.
    RowCopy rows([&](const TableDef &def, const QString &column, const QVariant &raw, qint64 key) {
        try {
            return checkedValue(def, column, raw);
        } catch (const ConversionError &e) {
            throw backupProblem::notABackup(
                file, QCoreApplication::translate("Backup", "table %1, record %2, field %3: %4")
                          .arg(def.name)
                          .arg(key)
                          .arg(column, e.text()));
        }
    });
    std::vector<qint64> given;
    for (const TableDef *def : held) {
        if (!target.takes(*def))
            continue;
        rows.add(def, countRows(backup.db, *def, backupFail));
        given.push_back(numberGiven(backup.db, *def));
    }
    while (!rows.step(backup.db, target.db(), backupFail, target.fail(), 100, &stop))
        stop.setPercent(rows.percent());
    target.finish(rows.tables(), rows.lastKeys(), given);
    stop.setPercent(100);
}

} // namespace

std::unique_ptr<StepJob> makeRestore(const QString &databaseFolder, const QString &file)
{
    return std::make_unique<ThreadJob>([databaseFolder, file](StopSignal &stop) { restore(databaseFolder, file, stop); });
}

} // namespace brx::store
