#pragma once

#include "store/Find.h"
#include "store/Schema.h"
#include "store/StatementWatch.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace brx::store {

class Database;

// A condition a record meets: a field equal to a value (in its stored form),
// or a find (field -1): the text `value` held by one of the columns `anyOf`,
// looked for in the table's FindIndex rather than by the engine.
struct Condition {
    int field = -1;
    QVariant value;
    std::vector<FindColumn> anyOf;
    bool isFind() const { return !anyOf.empty(); }
    bool operator==(const Condition &) const = default;
};
// Conditions a record meets all of; none: every record.
using Conditions = std::vector<Condition>;

// A post refused because the value of a field with a unique index is
// already stored in another record; the text is the engine's.
class KeyTaken : public StoreError {
public:
    KeyTaken(QString field, const QString &text) : StoreError(text), m_field(std::move(field)) {}
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

class TableSql;

// The answer of a statement, read row by row. While it lives, a server that
// leaves it unanswered is cut off after the answer wait; a row that cannot be
// read is a refusal, never a quiet end of the rows.
class Rows {
public:
    bool next();
    QVariant value(int i) const { return m_q.value(i); }
    bool isNull(int i) const { return m_q.isNull(i); }
    int numRowsAffected() const { return m_q.numRowsAffected(); }

private:
    friend class TableSql;
    Rows(StatementWatch::Scope watch, QSqlQuery q, const TableSql &owner)
        : m_watch(std::move(watch)), m_q(std::move(q)), m_owner(&owner)
    {
    }
    StatementWatch::Scope m_watch; // ends after the statement is let go
    QSqlQuery m_q;
    const TableSql *m_owner;
};

// The statements of one table and what is kept of its stored records: the
// ordered ids of the view, and the non-blob values of rows that grids asked
// for. Engine refusals are thrown as StoreError, sorted by what they mean
// for the user (see Problems.h).
class TableSql {
public:
    TableSql(Database &db, const TableDef &def);

    // The width each column of the table declares, by lower-case name (a
    // column that declares none is not there).
    QHash<QString, int> declaredWidths() const;

    // ---- the view: ids in the table's order, of the records that meet `where` ----
    bool idsLoaded() const { return m_idsValid; }
    const std::vector<qint64> &ids() const { return m_ids; }
    void loadIds(const Conditions &where);
    // The ids are read again when next needed.
    void forgetIds();
    // The view without the record at `index`, which was just deleted.
    void dropFromView(int index);
    // The first id of the view (0: none), from the loaded ids where they are.
    qint64 firstId(const Conditions &where);
    // The first record in the table's order that meets `where` (0: none),
    // whatever the loaded view.
    qint64 firstMatch(const Conditions &where);
    bool meets(qint64 id, const Conditions &where);
    // Reads the texts of the next `rows` records that a find in these columns
    // looks through (all that are left when not above 0), ahead of the find;
    // whether all are read now. A find reads only what is not read yet.
    bool prepareFound(const std::vector<FindColumn> &columns, int rows);
    // What is kept for finds is read again when next needed (records
    // changed elsewhere, or the table closed).
    void forgetFound()
    {
        m_found.invalidate();
        m_unfoundValid = false;
    }

    // ---- records ---------------------------------------------------------------
    // The non-blob fields of a record, by field index (blob fields and a record
    // that is not there read as no value).
    std::vector<QVariant> readRecord(qint64 id);
    QByteArray blob(qint64 id, int field);
    bool blobIsNull(qint64 id, int field);
    // Non-blob values of the record at `index` of the loaded view, for grids:
    // read with its page of rows; nullptr when the record is not there.
    const std::vector<QVariant> *gridRow(int index);
    void forgetRow(qint64 id) { m_rows.erase(id); }
    void forgetRows() { m_rows.clear(); }

    // ---- whole records, read on their own: nothing is kept or changed here -------
    struct Row {
        qint64 id = 0;
        std::vector<QVariant> values; // by field index; blobs only when asked for
    };
    // The records that meet `where`, in the table's order.
    std::vector<Row> selectRows(const Conditions &where, bool withBlobs);
    // The record `id`, if it is there.
    std::optional<Row> selectRow(qint64 id, bool withBlobs);

    // ---- writing: each is one transaction of its own ---------------------------
    // Stores a new record with the values that are set (blobs: those set and
    // not null); returns the engine-assigned id.
    qint64 insert(const std::vector<QVariant> &values, const std::map<int, QByteArray> &blobs);
    // Writes the given fields of record `id`; nothing when there are none. On a
    // shared store, throws RecordChanged when another program wrote the record
    // since readRecord() last read it here.
    void update(qint64 id, const std::map<int, QVariant> &changes);
    void remove(qint64 id);

private:
    friend class Rows;
    Rows run(const QString &sql, const QVariantList &binds = {}) const;
    void inTransaction(const std::function<void()> &work);
    [[noreturn]] void fail(const QSqlError &e) const;
    // " WHERE ..." for the conditions (nothing for none), their values added to `binds`.
    QString where(const Conditions &conditions, QVariantList &binds) const;
    QVariant column(const Rows &q, int col, int field) const;
    // The find among the conditions (null: none); the others go to `rest`.
    static const Condition *splitFind(const Conditions &conditions, Conditions &rest);
    // The columns' texts as two: the plain ones and the plate ones, each
    // joined by line breaks (bound values added to `binds`).
    QString foundColumns(const std::vector<FindColumn> &columns, QVariantList &binds) const;
    // The texts the find looks through, read when they are not kept.
    void ensureFound(const Condition &find);
    // Reads the next `rows` records' texts into the filling FindIndex (all
    // the rest when not above 0); the index is whole when none are left.
    void readFound(int rows);
    // A record written here: what the finds keep of it follows.
    void refound(qint64 id);
    std::vector<Row> rows(const QString &where, const QVariantList &binds, bool withBlobs);

    Database &m_db;
    const TableDef &m_def;
    QString m_table; // quoted name
    QString m_key;   // quoted record identity column
    std::vector<int> m_plain; // fields read with the record (every field but blobs)
    QString m_plainColumns;   // "<plain columns>"
    QString m_selectPlain;    // "SELECT <plain columns> FROM <table>"
    QString m_selectKeyed;    // "SELECT <key>, <plain columns> FROM <table>"
    QString m_order;          // " ORDER BY ..."

    std::vector<qint64> m_ids;
    bool m_idsValid = false;
    std::unordered_map<qint64, std::vector<QVariant>> m_rows;
    FindIndex m_found;
    // The ordered ids of the view without a find, and the conditions they
    // meet, so that a keystroke asks the engine nothing. Any write here drops them.
    std::vector<qint64> m_unfound;
    Conditions m_unfoundWhere;
    bool m_unfoundValid = false;
    // The version each record had when it was last read (shared stores).
    std::unordered_map<qint64, QString> m_versions;
    bool m_inTransaction = false;
    mutable std::optional<QSqlQuery> m_failed; // the statement that failed in the open transaction
};

} // namespace brx::store
