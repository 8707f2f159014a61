#pragma once

// The inside of store::Table, shared by the files that make it up, one job
// each: Table.cpp (opening, state, checks), TableMoves.cpp (the view and the
// moves through it), TableRecord.cpp (the record buffer and field access),
// TablePost.cpp (insert, edit, post, cancel, delete), TableFilter.cpp (which
// records the view shows), TableReread.cpp (reading the view again) and
// BlobStream.cpp. Nothing outside store/ includes it.

#include "store/Cursor.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/TableSql.h"
#include "store/Values.h"

#include <map>
#include <vector>

namespace brx::store {

struct Table::Impl {
    Table *self;
    Database &db;
    const TableDef &schema;
    // The table as the open store holds it (its text fields' widths), the
    // schema's layout while closed.
    TableDef def;
    TableSql sql;
    TableState state = TableState::Inactive;

    // The filter text and what it means; field -1: the text is empty.
    QString filterText;
    Condition filterCondition;
    bool filtered = false;
    // The records shown are those whose field holds the range's value; field
    // -1: no range.
    Condition range;
    // The find in force (no columns: none), its trimmed text, and the record
    // that was current before a find left the view without one.
    Condition find;
    QString findText;
    qint64 beforeFind = 0;

    Cursor cur;

    // The record buffer: stored forms of the current record's non-blob values
    // (see Values.h), the fields typed since it was loaded, and blobs set in it
    // (a null one: cleared).
    std::vector<QVariant> vals;
    std::vector<bool> dirty;
    std::map<int, QByteArray> blobs;

    // Another program changed the table while a record was being edited or
    // inserted here: the view is read again once that is over.
    bool staleView = false;

    Impl(Table *t, Database &d, const TableDef &df);

    // ---- errors and checks (Table.cpp) ----------------------------------------
    [[noreturn]] void fail(const QString &text) const { throw StoreError(text); }
    void requireActive() const;
    int fieldIndex(const QString &name) const;
    // The columns a find in these fields looks in; a field that is not text throws.
    std::vector<FindColumn> findColumns(const QStringList &fields, const QStringList &plateFields) const;
    const FieldDef &fd(int f) const { return def.fields[size_t(f)]; }
    FieldType type(int f) const { return fd(f).type; }
    int readable(const QString &name) const;
    // The field may be set now: the record is in edit or insert state and the
    // engine does not assign the field.
    int settable(const QString &name) const;
    [[noreturn]] void badConversion(int f, const QString &why) const;

    // Runs a conversion of Values.h; a value that does not fit is reported with the field's name.
    template <class Convert>
    auto converted(int f, Convert &&convert) const
    {
        try {
            return convert();
        } catch (const ConversionError &e) {
            badConversion(f, e.text());
        }
    }

    void setState(TableState s);
    void scrolled();

    // ---- the view and the current record (TableMoves.cpp) ---------------------
    // What a record must meet to be in the view: the range, and the filter
    // while filtering is on.
    Conditions conditions() const;
    // The current record was replaced by another one: what the buffer held of
    // the old one goes.
    void currentReplaced();
    void ensureIds();
    void resolveCurrent();
    int currentIndex();
    // The view changed under the current record: the first record of the new
    // view becomes current, found when someone asks. No after-scroll: the
    // caller that changed the view runs its own reaction.
    void restartView();
    // After a move: the controls follow, then the program's reaction.
    void moved();
    // Leaving a record that is being edited or inserted stores it first.
    void checkBrowse();

    // ---- the record buffer (TableRecord.cpp) -----------------------------------
    void clearBuffer();
    void ensureLoaded();
    // The stored form of a field of the current record; blobs are not read with the record.
    QVariant current(int f);
    // A blob set in the buffer, or nullptr where the record's stored blob counts.
    const QByteArray *bufferedBlob(int f) const;
    QByteArray blobOf(int f);
    bool blobIsNull(int f);
    void put(int f, const QVariant &v);
    // Sets a field from a conversion of Values.h.
    template <class Convert>
    void set(const QString &field, Convert &&convert)
    {
        const int f = settable(field);
        ensureLoaded();
        put(f, converted(f, [&] { return convert(fd(f)); }));
    }

    // ---- writing (TablePost.cpp) --------------------------------------------------
    // Another program wrote the record first, so the edit was not stored. It
    // ends, the record shows what is stored now, and the user is told which
    // of the fields they changed hold what now (or that the record is gone).
    [[noreturn]] void refusedAsChanged();
    // The value of a unique field is another record's already: the user is
    // told which value, above the engine's words. The record stays as typed.
    [[noreturn]] void refusedAsTaken(const KeyTaken &e);
    void postInsert();
    void postEdit();

    // ---- which records the view shows (TableFilter.cpp) ------------------------------
    // Puts a new range or filter in force. When that changes what the view
    // shows, a record being edited or inserted is posted first and the view
    // starts again at its first record.
    template <class Change>
    void changeView(bool viewChanges, Change &&change)
    {
        if (viewChanges)
            checkBrowse();
        change();
        if (viewChanges)
            restartView();
    }

    // ---- reading again (TableReread.cpp) ---------------------------------------------
    // Reads the view and the current record's values again. The current
    // record stays current where it still is in the view, otherwise the
    // record at its place takes over, with the after-scroll reaction; in a
    // view that was empty, its first record if one came.
    void reread();
    // Another program changed records of the table (a shared store). An
    // edit or insert in progress is never disturbed: the view is read again
    // once it is over.
    void changedElsewhere();
};

} // namespace brx::store
