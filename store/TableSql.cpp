/*
 * Builds and runs the SQL for one table and keeps caches of what it reads. Every statement goes
 * through run, which connects again once after a lost connection and turns engine errors into
 * store exceptions. Writes run inside inTransaction, which sends BEGIN, COMMIT and a change notice
 * itself. The view's keys (m_ids) come from the list loaded without a find (m_unfound), which is
 * kept while the same conditions come back and is narrowed in memory by the texts held in m_found.
 * Grid rows are cached by key one page at a time, and a row version read with a record lets update
 * refuse to overwrite a change made in between.
 */
#include "store/TableSql.h"

#include "store/Database.h"
#include "store/Problems.h"
#include "store/Sql.h"
#include "store/Values.h"

#include <QSqlError>
#include <QStringList>

#include <algorithm>

namespace brx::store {

namespace {

// Rows fetched at once for a grid, and the most rows kept for it.
constexpr int kPageRows = 64;
// Once the grid row cache holds more rows than this, it is emptied whole, not trimmed.
constexpr size_t kMaxCachedRows = 4096;

} // namespace

// Blob columns are left out of the plain select lists, so reading a record or a grid row never
// fetches blobs. m_plain maps each column position in those selects to its field index.
TableSql::TableSql(Database &db, const TableDef &def)
    : m_db(db), m_def(def), m_table(quoted(def.name)), m_key(quoted(keyColumn(def)))
{
    QStringList cols;
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type != FieldType::Blob) {
            m_plain.push_back(int(i));
            cols << quoted(def.fields[i].name);
        }
    const QString plain = cols.join(QStringLiteral(", "));
    m_plainColumns = plain;
    m_selectPlain = QStringLiteral("SELECT %1 FROM %2").arg(plain, m_table);
    m_selectKeyed = QStringLiteral("SELECT %1, %2 FROM %3").arg(m_key, plain, m_table);
    // The key is always the last sort column, so records with equal sort values keep the same
    // order from one query to the next. For example, orderBy Name gives ORDER BY "Name", key.
    m_order = def.orderBy.isEmpty() ? QStringLiteral(" ORDER BY %1").arg(m_key)
                                    : QStringLiteral(" ORDER BY %1, %2").arg(quoted(def.orderBy), m_key);
}

QHash<QString, int> TableSql::declaredWidths() const
{
    QHash<QString, int> widths;
    // Names are lowercased, and null or non-positive widths are skipped.
    Rows q = run(m_db.dialect().columnWidthsQuery(m_def.name));
    while (q.next())
        if (!q.value(1).isNull() && q.value(1).toInt() > 0)
            widths.insert(q.value(0).toString().toLower(), q.value(1).toInt());
    return widths;
}

// ---- statements ---------------------------------------------------------------

void TableSql::fail(const QSqlError &e) const
{
    // A unique-key refusal is matched to a declared unique key by finding that key's name in the
    // engine's text, and the first key found is used. Every other error is thrown as the
    // database's refusal.
    if (m_db.dialect().keyTaken(e)) {
        const QString said = engineText(e);
        for (const QString &key : m_def.uniqueKeys)
            if (said.contains(key))
                throw KeyTaken(key, m_db.refusal(e).text());
    }
    throw m_db.refusal(e);
}

bool Rows::next()
{
    if (m_q.next())
        return true;
    // An end of rows caused by an error, or by giving up waiting on the server, is thrown instead
    // of looking like the last row.
    if (m_q.lastError().type() != QSqlError::NoError || m_owner->m_db.gaveUpWaiting())
        m_owner->fail(m_q.lastError());
    return false;
}

Rows TableSql::run(const QString &sql, const QVariantList &binds) const
{
    // Inside a transaction the connection must stay the one it began on.
    if (!m_inTransaction)
        m_db.ensureConnected();
    // At most two tries: the first, and one more after reconnecting. The reconnect happens outside
    // the inner block, so the watch and the failed query are released first.
    for (int attempt = 0;; ++attempt) {
        {
            StatementWatch::Scope watch = m_db.watchStatement();
            QSqlQuery q(m_db.sql());
            // A server's whole answer comes with the statement, so that reading
            // its rows never waits on the server; a file's rows are read as
            // they are needed.
            q.setForwardOnly(!m_db.isShared());
            bool done = false;
            m_db.await([&] {
                // Statements without values run unprepared: a server cannot
                // prepare BEGIN, COMMIT or NOTIFY.
                if (binds.isEmpty()) {
                    done = q.exec(sql);
                } else if (q.prepare(sql)) {
                    for (int i = 0; i < binds.size(); ++i)
                        q.bindValue(i, binds[i]);
                    done = q.exec();
                }
            });
            // Rows takes the watch along with the query, so the statement stays watched while its
            // rows are read.
            if (done)
                return Rows(std::move(watch), std::move(q), *this);
            const QSqlError e = q.lastError();
            // A server frees a failed statement only once the transaction is
            // rolled back: it is kept until then.
            if (m_inTransaction)
                m_failed = q;
            // A server that went away between two actions: connect again and
            // run the statement once more, unless it is part of a transaction
            // the server has already dropped, or the server was given up
            // because it did not answer (it would only be waited for again).
            if (attempt > 0 || m_inTransaction || m_db.gaveUpWaiting() || !m_db.dialect().connectionLost(e))
                fail(e);
        }
        m_db.reconnect();
    }
}

void TableSql::inTransaction(const std::function<void()> &work)
{
    // Plain statements rather than QSqlDatabase::transaction(): the driver's
    // own calls drop the engine's result code, and with it the difference
    // between a store in use and a damaged one.
    run(QStringLiteral("BEGIN"));
    // The flag is set only after BEGIN succeeds. A failing BEGIN therefore throws without any
    // rollback being tried.
    m_inTransaction = true;
    try {
        work();
        // Other programs on a shared store hear of the change once it is committed.
        const QString notify = m_db.dialect().notifyStatement(m_def.name);
        if (!notify.isEmpty())
            run(notify);
        run(QStringLiteral("COMMIT"));
        m_inTransaction = false;
    } catch (...) {
        // The flag is cleared first, so later statements may connect again as usual.
        m_inTransaction = false;
        {
            const StatementWatch::Scope watch = m_db.watchStatement();
            // A connection found closed has nothing to roll back.
            if (m_db.sql().isOpen()) {
                QSqlQuery rollback(m_db.sql());
                try {
                    m_db.await([&] { rollback.exec(QStringLiteral("ROLLBACK")); });
                } catch (const StoreError &) {
                    // Still waiting for another action: the server drops the
                    // transaction with the connection.
                }
            }
            // The failed statement that was kept until rollback is released here.
            m_failed.reset();
        }
        // The original error goes on to the caller.
        throw;
    }
}

QString TableSql::where(const Conditions &conditions, QVariantList &binds) const
{
    QStringList tests;
    for (const Condition &c : conditions) {
        // Every condition is an equality test, joined by AND, with its value bound in the same
        // order. Callers pass the conditions with the find split off.
        tests << QStringLiteral("%1 = ?").arg(quoted(m_def.fields[size_t(c.field)].name));
        binds << c.value;
    }
    return tests.isEmpty() ? QString() : QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND "));
}

QVariant TableSql::column(const Rows &q, int col, int field) const
{
    // SQL NULL becomes an invalid QVariant, which the buffer treats as no value.
    if (q.isNull(col))
        return {};
    return values::fromEngine(m_def.fields[size_t(field)].type, q.value(col));
}

// ---- the view ---------------------------------------------------------------------

void TableSql::loadIds(const Conditions &all)
{
    Conditions c;
    const Condition *find = splitFind(all, c);
    if (find)
        ensureFound(*find);
    // The view without a find is kept from the last load, until a write.
    const bool kept = m_unfoundValid && m_unfoundWhere == c;
    std::vector<qint64> ids;
    if (!kept) {
        QVariantList binds;
        const QString w = where(c, binds);
        Rows q = run(QStringLiteral("SELECT %1 FROM %2").arg(m_key, m_table) + w + m_order, binds);
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    m_ids.clear();
    if (!find) {
        if (!kept) {
            // Kept for the first keystroke of a find, too.
            m_unfound = std::move(ids);
            m_unfoundWhere = c;
            m_unfoundValid = true;
        }
        m_ids = m_unfound;
    } else {
        if (!kept) {
            m_unfound = std::move(ids);
            m_unfoundWhere = c;
            m_unfoundValid = true;
        }
        // A find narrows the kept list in memory. It runs no query of its own beyond filling the
        // found texts.
        const FindText text(find->value.toString());
        for (const qint64 id : m_unfound)
            if (m_found.matches(id, text))
                m_ids.push_back(id);
    }
    m_idsValid = true;
}

void TableSql::forgetIds()
{
    m_idsValid = false;
    m_ids.clear();
}

// The index must lie within the loaded list, because it is not checked here.
void TableSql::dropFromView(int index) { m_ids.erase(m_ids.begin() + index); }

qint64 TableSql::firstId(const Conditions &c)
{
    // A loaded list answers without a query, and an empty list gives key 0.
    if (m_idsValid)
        return m_ids.empty() ? 0 : m_ids.front();
    return firstMatch(c);
}

qint64 TableSql::firstMatch(const Conditions &all)
{
    Conditions c;
    const Condition *find = splitFind(all, c);
    if (find)
        ensureFound(*find);
    // With a find, rows are not limited, because the first match may lie anywhere. Keys are read
    // in view order until one matches.
    const FindText text(find ? find->value.toString() : QString());
    QVariantList binds;
    const QString w = where(c, binds);
    // With a find, the records in order until the first it finds.
    Rows q = run(QStringLiteral("SELECT %1 FROM %2").arg(m_key, m_table) + w + m_order
                     + (find ? QString() : QStringLiteral(" LIMIT 1")),
                 binds);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (!find || m_found.matches(id, text))
            return id;
    }
    return 0;
}

bool TableSql::meets(qint64 id, const Conditions &all)
{
    Conditions c;
    // The find is checked in memory first. With no other conditions, no query runs at all.
    if (const Condition *find = splitFind(all, c)) {
        ensureFound(*find);
        if (!m_found.matches(id, FindText(find->value.toString())))
            return false;
    }
    if (c.empty())
        return true;
    QVariantList binds;
    const QString w = where(c, binds);
    binds << id;
    // The key test limits the answer to this record, so any row means the record meets the
    // conditions.
    Rows q = run(QStringLiteral("SELECT 1 FROM %1").arg(m_table) + w + QStringLiteral(" AND %1 = ?").arg(m_key),
                      binds);
    return q.next();
}

// ---- finding ----------------------------------------------------------------------------

const Condition *TableSql::splitFind(const Conditions &conditions, Conditions &rest)
{
    const Condition *find = nullptr;
    for (const Condition &c : conditions) {
        // If more than one condition is a find, the last one is used.
        if (c.isFind())
            find = &c;
        else
            rest.push_back(c);
    }
    return find;
}

QString TableSql::foundColumns(const std::vector<FindColumn> &columns, QVariantList &binds) const
{
    // Two texts a record rather than one a column: the engine's driver hands
    // over each value at a cost, and these are read for every record at once.
    QStringList plain, plate;
    // COALESCE turns a NULL column into an empty text, so one NULL does not make the whole joined
    // text NULL. Columns flagged plate go into the second text.
    for (const FindColumn &c : columns)
        (c.plate ? plate : plain) << QStringLiteral("COALESCE(%1, '')").arg(quoted(m_def.fields[size_t(c.field)].name));
    const auto joined = [&binds](const QStringList &parts) {
        if (parts.isEmpty())
            return QStringLiteral("''");
        // One newline value is bound for each separator. For example, three plain columns give a
        // || ? || b || ? || c with two values bound. These values are bound before those of the
        // plate text, matching their order in the statement.
        for (qsizetype i = 1; i < parts.size(); ++i)
            binds << QStringLiteral("\n");
        return parts.join(QStringLiteral(" || ? || "));
    };
    const QString plainText = joined(plain);
    return plainText + QStringLiteral(", ") + joined(plate);
}

void TableSql::ensureFound(const Condition &find)
{
    // What a filling ahead of the keystroke has read is kept; the rest is read now.
    prepareFound(find.anyOf, 0);
}

bool TableSql::prepareFound(const std::vector<FindColumn> &columns, int rows)
{
    // Texts already read in full for these columns are used as they are. Otherwise a fill for the
    // same columns goes on from where it stopped, and any other columns start a new fill.
    if (m_found.holds(columns))
        return true;
    if (!m_found.filling(columns))
        m_found.startFilling(columns);
    readFound(rows);
    return m_found.isValid();
}

void TableSql::readFound(int rows)
{
    QVariantList binds;
    const QString columns = foundColumns(m_found.columns(), binds);
    binds << m_found.readUpTo();
    // Rows are read in key order, starting after the last key already read, so a partial fill
    // resumes where it stopped. rows of 0 or less means no limit.
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ? ORDER BY %1").arg(m_key, columns, m_table);
    if (rows > 0)
        sql += QStringLiteral(" LIMIT %1").arg(rows);
    try {
        Rows q = run(sql, binds);
        int read = 0;
        qint64 last = m_found.readUpTo();
        while (q.next()) {
            last = q.value(0).toLongLong();
            m_found.put(last, q.value(1).toString(), q.value(2).toString());
            ++read;
        }
        m_found.readTo(last);
        // Fewer rows than asked for means the end of the table was reached.
        if (rows <= 0 || read < rows)
            m_found.complete();
    } catch (...) {
        // A failed read leaves no partial texts in use.
        m_found.invalidate();
        throw;
    }
}

void TableSql::refound(qint64 id)
{
    // The record may stand elsewhere in the order now, or be new.
    m_unfoundValid = false;
    // Found texts are refreshed only when some are kept. A record that no longer exists is dropped
    // from them.
    if (!m_found.isKept())
        return;
    QVariantList binds;
    const QString columns = foundColumns(m_found.columns(), binds);
    binds << id;
    Rows q = run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, m_table, m_key), binds);
    if (q.next())
        m_found.put(id, q.value(0).toString(), q.value(1).toString());
    else
        m_found.drop(id);
}

// ---- records ------------------------------------------------------------------------

std::vector<QVariant> TableSql::readRecord(qint64 id)
{
    std::vector<QVariant> values(m_def.fields.size());
    // When the dialect has a row version column, it is read after the plain columns.
    const QString version = m_db.dialect().rowVersion();
    const QString select = version.isEmpty()
                               ? m_selectPlain
                               : QStringLiteral("SELECT %1, %2 FROM %3").arg(m_plainColumns, version, m_table);
    Rows q = run(select + QStringLiteral(" WHERE %1 = ?").arg(m_key), {id});
    // The old version is forgotten first. If the record is gone, none remains, and a later update
    // then runs without a version test.
    m_versions.erase(id);
    if (q.next()) {
        for (size_t c = 0; c < m_plain.size(); ++c)
            values[size_t(m_plain[c])] = column(q, int(c), m_plain[c]);
        if (!version.isEmpty())
            m_versions[id] = q.value(int(m_plain.size())).toString();
    }
    return values;
}

QByteArray TableSql::blob(qint64 id, int field)
{
    if (id == 0)
        return {};
    Rows q = run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(quoted(m_def.fields[size_t(field)].name), m_table, m_key),
                      {id});
    // A missing record gives a null array.
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

bool TableSql::blobIsNull(qint64 id, int field)
{
    if (id == 0)
        return true;
    Rows q = run(QStringLiteral("SELECT %1 IS NULL FROM %2 WHERE %3 = ?")
                          .arg(quoted(m_def.fields[size_t(field)].name), m_table, m_key),
                      {id});
    // A missing record counts as a null blob.
    return !q.next() || q.value(0).toInt() != 0;
}

const std::vector<QVariant> *TableSql::gridRow(int index)
{
    const qint64 id = m_ids[size_t(index)];
    auto it = m_rows.find(id);
    if (it != m_rows.end())
        return &it->second;
    // The requested key is not cached at this point, so it is always among the keys asked for
    // below.
    if (m_rows.size() > kMaxCachedRows)
        m_rows.clear();
    // Pages are aligned on kPageRows. For example, index 130 reads indexes 128 up to 192, or to
    // the end of the view, and skips keys already cached.
    const int from = index / kPageRows * kPageRows;
    const int to = std::min(from + kPageRows, int(m_ids.size()));
    QStringList wanted;
    for (int i = from; i < to; ++i)
        if (!m_rows.count(m_ids[size_t(i)]))
            wanted << QString::number(m_ids[size_t(i)]);
    // The keys are written into the statement as numbers, not bound.
    Rows q = run(m_selectKeyed + QStringLiteral(" WHERE %1 IN (%2)").arg(m_key, wanted.join(QLatin1Char(','))));
    while (q.next()) {
        std::vector<QVariant> row(m_def.fields.size());
        for (size_t c = 0; c < m_plain.size(); ++c)
            row[size_t(m_plain[c])] = column(q, int(c) + 1, m_plain[c]);
        m_rows[q.value(0).toLongLong()] = std::move(row);
    }
    it = m_rows.find(id);
    // A record deleted in the meantime gives null.
    return it == m_rows.end() ? nullptr : &it->second;
}

// ---- whole records ------------------------------------------------------------------------

std::vector<TableSql::Row> TableSql::rows(const QString &where, const QVariantList &binds, bool withBlobs)
{
    // Result columns are the key, then the plain fields, then the blobs. fields holds their field
    // indexes in that order, and the column offset of 1 skips the key.
    std::vector<int> fields = m_plain;
    QString select = m_selectKeyed;
    if (withBlobs) {
        QStringList blobColumns;
        for (size_t i = 0; i < m_def.fields.size(); ++i)
            if (m_def.fields[i].type == FieldType::Blob) {
                fields.push_back(int(i));
                blobColumns << quoted(m_def.fields[i].name);
            }
        if (!blobColumns.isEmpty())
            select = QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(m_key, m_plainColumns, blobColumns.join(QStringLiteral(", ")), m_table);
    }
    Rows q = run(select + where + m_order, binds);
    std::vector<Row> out;
    while (q.next()) {
        Row row{q.value(0).toLongLong(), std::vector<QVariant>(m_def.fields.size())};
        for (size_t c = 0; c < fields.size(); ++c) {
            const int f = fields[c];
            // A NULL blob leaves the value invalid.
            if (m_def.fields[size_t(f)].type == FieldType::Blob) {
                // Zero bytes are a value (an empty curve), apart from no value.
                if (!q.isNull(int(c) + 1)) {
                    const QByteArray bytes = q.value(int(c) + 1).toByteArray();
                    row.values[size_t(f)] = bytes.isNull() ? QByteArray("", 0) : bytes;
                }
            } else
                row.values[size_t(f)] = column(q, int(c) + 1, f);
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<TableSql::Row> TableSql::selectRows(const Conditions &where, bool withBlobs)
{
    QVariantList binds;
    const QString w = this->where(where, binds);
    return rows(w, binds, withBlobs);
}

std::optional<TableSql::Row> TableSql::selectRow(qint64 id, bool withBlobs)
{
    std::vector<Row> found = rows(QStringLiteral(" WHERE %1 = ?").arg(m_key), {id}, withBlobs);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// ---- writing ----------------------------------------------------------------------------

qint64 TableSql::insert(const std::vector<QVariant> &values, const std::map<int, QByteArray> &blobs)
{
    QStringList cols;
    QVariantList binds;
    for (size_t i = 0; i < m_def.fields.size(); ++i) {
        if (m_def.fields[i].type == FieldType::Blob) {
            const auto it = blobs.find(int(i));
            // A blob that was never set or was cleared is left out, and so is an invalid plain
            // value, so the engine's default applies.
            if (it == blobs.end() || it->second.isNull())
                continue;
            cols << quoted(m_def.fields[i].name);
            binds << it->second;
        } else if (values[i].isValid()) {
            cols << quoted(m_def.fields[i].name);
            binds << values[i];
        }
    }
    // With no column to write, the row is inserted with all defaults.
    const QString sql = cols.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(m_table, cols.join(QStringLiteral(", ")),
                                       QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    qint64 newId = 0;
    inTransaction([&] {
        // The new key comes back from RETURNING, and 0 is used when no row is returned.
        Rows q = run(sql + QStringLiteral(" RETURNING ") + m_key, binds);
        newId = q.next() ? q.value(0).toLongLong() : 0;
    });
    // The new record gets its find texts, and the next view load queries the keys again.
    refound(newId);
    return newId;
}

void TableSql::update(qint64 id, const std::map<int, QVariant> &changes)
{
    if (changes.empty())
        return;
    QStringList sets;
    QVariantList binds;
    for (const auto &[field, value] : changes) {
        sets << quoted(m_def.fields[size_t(field)].name) + QStringLiteral(" = ?");
        binds << value;
    }
    binds << id;
    // On a shared store the record is written only as it was read: a change
    // another program made in between is never overwritten unseen.
    QString condition = QStringLiteral("%1 = ?").arg(m_key);
    const auto known = m_versions.find(id);
    // The version test is added only when the dialect has a version column and a version was read
    // for this key.
    if (!m_db.dialect().rowVersion().isEmpty() && known != m_versions.end()) {
        condition += QStringLiteral(" AND %1 = ?").arg(m_db.dialect().rowVersion());
        binds << known->second;
    }
    bool written = true;
    inTransaction([&] {
        Rows q = run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), condition),
                          binds);
        // No row written means the record was deleted or its version changed. The transaction
        // still commits, and the refusal follows after the caches are cleared.
        written = q.numRowsAffected() > 0;
    });
    m_rows.erase(id);
    m_versions.erase(id);
    if (!written)
        throw RecordChanged(QString());
    refound(id);
}

void TableSql::remove(qint64 id)
{
    inTransaction([&] { run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_key), {id}); });
    // The deleted record is taken out of the found texts and both row caches, and the next view
    // load queries the keys again.
    m_found.drop(id);
    m_unfoundValid = false;
    m_rows.erase(id);
    m_versions.erase(id);
}

} // namespace brx::store
