#pragma once

#include <QtGlobal>

#include <vector>

namespace brx::store {

// Where a table stands in its view (the ordered, filtered list of record ids):
// the current record, the begin and end marks, whether the record buffer holds
// the current record, and the record that was current when an insert began.
// Every change goes through one of the named transitions below; the table
// runs the statements and raises the notifications around them.
struct Cursor {
    // false: the current record is "the first of the view" and has not been
    // looked up yet (after open or a change of the view).
    bool resolved = false;
    qint64 id = 0;   // 0: no current record (the view is empty)
    int index = -1;  // place of `id` in the view; -1 when not known
    int hint = 0;    // last known place, for when the current record leaves the view
    bool bof = true; // the marks of the last move; see beforeFirst() and pastLast()
    bool eof = true;
    bool atViewStart = true; // no move since the view changed: the marks follow from the view
    bool loaded = false;     // the record buffer holds the current record

    // The record that was current when an insert began, and its place.
    qint64 prevId = 0;
    int prevIndex = -1;

    // bof as the table reports it. eof after a change of the view depends on
    // whether the view is empty, which the table looks up: see pastLast().
    bool beforeFirst() const { return atViewStart || bof; }
    bool pastLast(bool viewEmpty) const { return atViewStart ? viewEmpty : eof; }

    // Place of `id` in `ids`; `known` is tried first. -1 when it is not there.
    static int locate(const std::vector<qint64> &ids, qint64 id, int known);

    // ---- changes of the view ------------------------------------------------
    // Open, close, or another filter: the first record of the view becomes
    // current, looked up when needed.
    void viewChanged();
    // That first record was looked up (0: the view is empty).
    void resolvedTo(qint64 firstId);
    // The view's ids were read again. Keeps the current record at its new
    // place, or, when it left the view, puts the record at its old place in
    // its stead; returns true then. While inserting, only the place of the
    // record before the insert is followed.
    bool viewReloaded(const std::vector<qint64> &ids, bool inserting);
    // A posted or refreshed record may stand elsewhere now: its place is
    // found again on the next look-up, and the old place is kept as the hint.
    void placeMayChange();

    // ---- moves ----------------------------------------------------------------
    void movedTo(int index, qint64 id);
    void movedToFirst(qint64 firstId); // first(): bof, and eof only in an empty view
    void movedToLast(int index, qint64 id); // index -1, id 0: the view is empty
    void emptied(); // the view's only record left was deleted: both marks
    void hitEnd();   // a move past the last record: eof, nothing moved
    void hitStart(); // a move before the first record: bof, nothing moved
    // A search found `id`; `firstOfView` when it is the view's first record.
    void found(qint64 id, bool firstOfView);

    // ---- the record buffer --------------------------------------------------------
    void loadedNow() { loaded = true; }
    void bufferDropped() { loaded = false; }
    void insertBegan();
    // The new record was stored under `newId`; it stands where the insert began.
    void inserted(qint64 newId);
    void insertCancelled();
};

} // namespace brx::store
