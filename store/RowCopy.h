#pragma once

// The inside of the copies that go row by row: a server store's backup and
// every restore.

#include "store/Schema.h"
#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <limits>
#include <vector>

class QSqlError;

namespace brx::store {

class Dialect;
class StopSignal;

// A connection that is removed with this object.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    QString name;
    QSqlDatabase db;
};

// Rows of the tables from one connection to another, a few at a time, in the
// order of each table's key. `fromError` and `toError` turn a refusal of each
// side into the user's message.
class RowCopy {
public:
    using Fail = std::function<StoreError(const QSqlError &)>;
    // Turns a row's value into what is written (the restore checks each one);
    // throws StoreError to refuse the copy.
    using Convert = std::function<QVariant(const TableDef &, const QString &column, const QVariant &, qint64 key)>;

    explicit RowCopy(Convert convert = {}) : m_convert(std::move(convert)) {}

    void add(const TableDef *def, qint64 rows);

    // Copies until `budgetMs` is up (0: until the end, asking `stop`
    // between rows); true when every row is copied.
    bool step(QSqlDatabase &from, QSqlDatabase &to, const Fail &fromError, const Fail &toError, qint64 budgetMs,
              const StopSignal *stop = nullptr);

    int percent() const { return m_total > 0 ? int(99 * m_done / m_total) : 0; }
    const std::vector<const TableDef *> &tables() const { return m_tables; }
    // The highest key of each table copied, in the order of tables().
    const std::vector<qint64> &lastKeys() const { return m_lastKeys; }

private:
    // Below every record number; the numbers of the stores' fields are 32-bit.
    static constexpr qint64 kBeforeEveryKey = qint64(std::numeric_limits<qint32>::min()) - 1;

    Convert m_convert;
    std::vector<const TableDef *> m_tables;
    std::vector<qint64> m_lastKeys;
    std::size_t m_table = 0;
    qint64 m_lastKey = kBeforeEveryKey;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

QSqlQuery run(QSqlDatabase &db, const QString &sql, const RowCopy::Fail &fail);
qint64 countRows(QSqlDatabase &db, const TableDef &def, const RowCopy::Fail &fail);
bool hasTable(QSqlDatabase &db, const Dialect &dialect, const QString &table);

} // namespace brx::store
