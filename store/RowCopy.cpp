/*
 * Copies the rows of registered tables from one database connection to another in batches ordered
 * by each table's key column, spread over as many calls as the caller's time budget needs. `add`
 * queues a table and its row count. `step` then works through the queue, keeping the current table
 * in `m_table` and the last copied key in `m_lastKey` between calls, so it must be called again
 * until it returns true. `Connection` gives each copy its own uniquely named Qt connection. `run`,
 * `countRows` and `hasTable` are small statement helpers used around the copy.
 */
#include "store/RowCopy.h"

#include "store/BackupCheck.h"
#include "store/Dialect.h"
#include "store/Sql.h"
#include "store/StopSignal.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QUuid>

namespace brx::store {

namespace {

// A batch that returns fewer rows than this ends its table: 120 rows take batches of 50, 50 and
// 20, while exactly 100 rows need a third, empty batch before the table counts as done.
constexpr int kRowsAtOnce = 50;

} // namespace

// Qt keeps connections by name, so a fresh id per object lets several copies hold connections at
// once.
Connection::Connection() : name(QStringLiteral("brx_copy_") + QUuid::createUuid().toString(QUuid::Id128)) {}

Connection::~Connection()
{
    if (db.isValid()) {
        db.close();
        // The handle is released before `removeDatabase`, which expects no QSqlDatabase object
        // still to use that connection name.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

void RowCopy::add(const TableDef *def, qint64 rows)
{
    m_tables.push_back(def);
    // The counts only feed `percent`, which multiplies by 99, so it stays below 100 until the
    // caller finishes.
    m_total += rows;
}

bool RowCopy::step(QSqlDatabase &from, QSqlDatabase &to, const Fail &fromError, const Fail &toError, qint64 budgetMs,
                   const StopSignal *stop)
{
    QElapsedTimer clock;
    clock.start();
    // A budget of 0 or less runs to the end. Time is checked only between batches, so one batch
    // can run past the budget, and a positive budget always allows at least one batch.
    while (m_table < m_tables.size() && (budgetMs <= 0 || clock.elapsed() < budgetMs)) {
        const TableDef &def = *m_tables[m_table];
        const QStringList names = backupColumns(def);
        QStringList columns;
        for (const QString &n : names)
            columns << quoted(n);
        QSqlQuery read(from);
        read.setForwardOnly(true);
        // The key is a number of ours, written out: a bound value would be
        // taken as the column's 32-bit type, which the first bound is below.
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > %4 ORDER BY %3 LIMIT %5")
                           .arg(columns.join(QStringLiteral(", ")), quoted(def.name), quoted(keyColumn(def)))
                           .arg(m_lastKey)
                           .arg(kRowsAtOnce)))
            throw fromError(read.lastError());
        QSqlQuery write(to);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(def.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        int rows = 0;
        while (read.next()) {
            if (stop)
                stop->check();
            // The first selected column is taken as the row's key, the value the next batch starts
            // after.
            const qint64 key = read.value(0).toLongLong();
            for (int i = 0; i < columns.size(); ++i)
                write.bindValue(i, m_convert ? m_convert(def, names.at(i), read.value(i), key) : read.value(i));
            if (!write.exec())
                throw toError(write.lastError());
            // The key advances only after the row is written, so a throw leaves it at the last row
            // actually copied.
            m_lastKey = key;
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
    // True at once when no table was added.
    return m_table >= m_tables.size();
}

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
    // An empty result counts as 0 rows.
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool hasTable(QSqlDatabase &db, const Dialect &dialect, const QString &table)
{
    QSqlQuery q(db);
    // A failing query counts as an absent table, as does one the dialect's column query finds no
    // row for.
    return q.exec(dialect.columnsQuery(table)) && q.next();
}

} // namespace brx::store
