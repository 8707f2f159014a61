// A server store's backup: its tables read in one snapshot into a file of
// the store file's form.

#include "store/BackupParts.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/RowCopy.h"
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

// Each `step` copies rows for about this long, so the caller gets control back often enough to
// stay responsive.
constexpr qint64 kStepBudgetMs = 15;

class ServerBackup : public StepJob {
public:
    // Each lambda captures `target` by value, so the object still works after the caller's string
    // is gone.
    ServerBackup(const QString &databaseFolder, const QString &target)
        : m_folder(databaseFolder), m_target(target),
          m_settle(unfinishedName(target), target, [target](const QString &why) { return backupProblem::failed(target, why); }),
          m_serverFail([target](const QSqlError &e) { return backupProblem::failed(target, engineText(e)); }),
          m_fileFail([target](const QSqlError &e) { return backupProblem::writing(target, engineCode(e), engineText(e)); })
    {
    }

    // Works in phases. The first call opens both sides. Later calls copy rows until every table is
    // done. Then the backup info row is written, the file is committed and closed, and the server
    // snapshot is ended. After that, each call only polls `m_settle`. The finishing call returns
    // false so the caller keeps stepping until the settling reports the end.
    bool step() override
    {
        if (m_settle.started())
            return m_settle.poll();
        if (!m_begun)
            begin();
        if (!m_rows.step(m_server.db, m_file.db, m_serverFail, m_fileFail, kStepBudgetMs))
            return false;
        // The info table is made only after every row is in the file; only `made` is filled here.
        run(m_file.db,
            QStringLiteral("CREATE TABLE %1 (made TEXT, checksum TEXT)").arg(QLatin1String(kBackupInfoTable)), m_fileFail);
        QSqlQuery stamp(m_file.db);
        stamp.prepare(QStringLiteral("INSERT INTO %1 (made) VALUES (?)").arg(QLatin1String(kBackupInfoTable)));
        stamp.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
        if (!stamp.exec())
            throw m_fileFail(stamp.lastError());
        if (!m_file.db.commit())
            throw m_fileFail(m_file.db.lastError());
        m_file.db.close();
        // The server transaction is read-only, so rolling it back only ends the snapshot.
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
        // A leftover unfinished file from an earlier attempt is removed, so the copy starts on an
        // empty file.
        QFile::remove(unfinished);
        m_file.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_file.name);
        m_file.db.setDatabaseName(unfinished);
        if (!m_file.db.open())
            throw m_fileFail(m_file.db.lastError());
        run(m_file.db, QStringLiteral("PRAGMA synchronous=FULL"), m_fileFail);
        // All writes to the file go into one transaction, committed only once the whole backup is
        // written.
        if (!m_file.db.transaction())
            throw m_fileFail(m_file.db.lastError());
        const Dialect server(Engine::Postgres);
        const Dialect file(Engine::Sqlite);
        // A table the server lacks is neither created in the file nor counted. Counts are taken
        // inside the snapshot, so they match the rows the copy will read.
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

} // namespace

// Only the store's folder is taken from `db`; the job opens its own server connection.
std::unique_ptr<StepJob> makeServerBackup(Database &db, const QString &target)
{
    return std::make_unique<ServerBackup>(db.folder(), target);
}

} // namespace brx::store
