#pragma once

#include "store/Schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace brx::store {

class Database;

enum class TableState { Inactive, Browse, Edit, Insert };

// One table of the store, seen through a current record, as the screens use it:
// an ordered (and optionally filtered) list of records with one of them current,
// a record buffer that is edited and then posted or cancelled, and notifications
// after an insert and after every change of the current record.
//
// Errors (engine refusals, unknown field names, wrong state, bad conversions)
// are thrown as StoreError and leave the table in the state it had reached.
class Table : public QObject {
    Q_OBJECT
public:
    Table(Database &db, const TableDef &def, QObject *parent = nullptr);
    ~Table() override;

    const TableDef &def() const;

    // Opening makes the first record (of the filtered order) current and
    // raises after-scroll. Closing drops unposted changes of the record buffer.
    void open();
    void close();
    bool isActive() const;
    TableState state() const;

    // Records in the current order and filter.
    int recordCount() const;
    bool isEmpty() const;
    // 1-based place of the current record; 0 when the table is empty. While a
    // new record is being inserted: the place of the record that was current
    // when the insert began (1 in an empty table).
    int recNo() const;
    // Moves to that place and raises after-scroll. A number the table does not
    // have leaves the table where it is, without error and without after-scroll.
    void setRecNo(int recNo);

    // Moves; each raises after-scroll. Leaving a record in edit or insert state
    // posts it first (a refused post throws and the move does not happen).
    void first();
    void last();
    void next();
    void prior();
    // bof: first() ran, or the last move tried to go before the first record.
    // eof: last() ran, or the last move tried to go past the last record.
    // Both are true in an empty table; after open or a filter change bof is
    // true and eof tells whether the view is empty.
    bool bof() const;
    bool eof() const;

    // Moves to the first record that passes the filter text (whether or not
    // filtering is on; with no filter text, to the first record) and raises
    // after-scroll. Returns false, without moving, when no record passes.
    bool findFirst();

    // A new empty record becomes current in insert state (not yet stored);
    // after-insert is raised, then after-scroll.
    void insert();
    void edit();
    // Stores the record buffer. Engine-assigned values (AutoInc) are in the
    // current record right after. A refusal throws the engine's text and keeps
    // the insert or edit state with the typed values. A posted record that
    // fails the active filter leaves the view; the record at its place becomes
    // current (no after-scroll, as for every post).
    void post();
    // Drops the buffer's changes. Cancelling an insert returns to the record that
    // was current before it (after-scroll).
    void cancel();
    // Deletes the current record; the next one (or the new last) becomes current (after-scroll).
    // On a record being inserted it is the same as cancel().
    void remove();
    // Re-reads the records from the store, keeping the current record when it
    // still exists (else the record at its place; after-scroll only then).
    void refresh();

    // Filter text: "Field=value" (an integer, or text in single quotes, where
    // '' stands for one quote); empty text is no filter. Other text throws and
    // leaves the filter as it was. A change of the filtered view makes its first
    // record current without after-scroll: the caller runs its own reaction.
    // A record in edit or insert state is posted before the view changes.
    void setFilter(const QString &text);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // Range: only the records whose field holds the value are in the view,
    // whatever the filter (a client's visits: those whose Nr is the client's
    // number). The value is converted as the field stores it and reaches the
    // engine as a bound value; a null value matches no record. An unknown or
    // blob field, or a value the field cannot hold, throws and leaves the range
    // as it was. As with a filter, a record in edit or insert state is posted
    // first and the view's first record becomes current without after-scroll;
    // this also when the range is the one in force, so that choosing the same
    // client again starts at its first visit too.
    void setRange(const QString &field, const QVariant &value);
    void clearRange();
    // The range in force: its field's name (empty: none) and its value, typed
    // as value() gives it.
    QString rangeField() const;
    QVariant rangeValue() const;

    // Find: only the records that hold the text somewhere in one of the text
    // fields `fields` or `plateFields`, whatever the case (Cyrillic too), are
    // in the view, together with the range and the filter. In a plate field
    // (a registration number) blanks do not count and a Cyrillic plate
    // letter and its Latin look-alike are the same (Find.h). The text is
    // trimmed and searched as it is: no character of it is a wildcard. A
    // text of blanks is no find. A record in edit or insert state is posted
    // first. The current record stays current while it is in the new view;
    // otherwise the first record of the view becomes current. When a find
    // left no record current, the record current before comes back once a
    // later find shows it again (clearing the find with an empty text keeps
    // the record the user was on). A change of the current record raises
    // after-scroll, as a move does. A field that is not a text field throws
    // and leaves the find as it was.
    void setFind(const QString &text, const QStringList &fields, const QStringList &plateFields = {});
    // The trimmed text of the find in force; empty: none.
    QString findText() const;
    // Reads ahead, in parts of `rows` records, what a find in these fields
    // looks through, so that the first keystroke after the records were read
    // (opening, a refresh, a change made by another program) need not read
    // them all; whether it is all read (always so for a closed table). A
    // find reads only what is not read yet, and the table's own writes keep
    // what is read up to date. Reads nothing (false) while the store waits
    // for the server's answer to another action.
    bool prepareFind(const QStringList &fields, const QStringList &plateFields, int rows);

    // What identifies the current record, to read it again on its own
    // (readRecord() in Record.h); 0 when there is none or it is being inserted.
    qint64 recordKey() const;

    // Field access on the current record, by name. A field without a value reads
    // as empty text, 0 or a null date-time. Setting needs edit or insert state.
    bool isNull(const QString &field) const;
    QString asString(const QString &field) const;
    int asInteger(const QString &field) const;
    double asFloat(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    // Typed: int, double, QString, QDate (Date), QDateTime (DateTime),
    // QByteArray (Blob); an invalid QVariant for a field without a value.
    QVariant value(const QString &field) const;
    void setString(const QString &field, const QString &v);
    void setInteger(const QString &field, int v);
    void setFloat(const QString &field, double v);
    void setDateTime(const QString &field, const QDateTime &v); // cut to the second
    void setValue(const QString &field, const QVariant &v);
    void clearField(const QString &field);

    // Blob content of the current record; no value reads as zero bytes.
    QByteArray blob(const QString &field) const;
    // Replaces the blob in the record buffer (needs edit or insert state); stored on post.
    void setBlob(const QString &field, const QByteArray &bytes);

    // Values of any record in the current order, for grids (index 0-based),
    // typed as value() gives them; a blob reads as its bytes.
    QVariant valueAt(int index, const QString &field) const;

    // The program's reactions; each may throw, which ends the operation that raised it.
    std::function<void(Table &)> afterInsert;
    std::function<void(Table &)> afterScroll;

signals:
    // For data-aware controls: the current record moved or its buffer changed,
    // the list of records changed, or the state changed.
    void currentChanged();
    void recordsChanged();
    void stateChanged();
    // The view and the current record were read again from the store (a
    // refresh, a change made by another program, a post refused because
    // another program wrote the record first): what a screen copied out of
    // the record may be out of date.
    void readAgain();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reading and writing a blob field piece by piece, as the waveform and photo
// code does. A writer discards the old content; close() (or destruction) puts
// the new bytes into the record buffer.
class BlobReader {
public:
    BlobReader(const Table &table, const QString &field);
    qint64 size() const;
    qint64 read(char *dst, qint64 count); // returns the bytes read
private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

class BlobWriter {
public:
    BlobWriter(Table &table, const QString &field);
    ~BlobWriter();
    void write(const char *src, qint64 count);
    void close();
private:
    Table *m_table;
    QString m_field;
    QByteArray m_bytes;
    bool m_open = true;
};

// Local date and time cut to the whole second, as every time stamp is written.
QDateTime nowToSecond();

} // namespace brx::store
