/*
 * Moves the current record through the table's view and reports where that record stands. The view
 * is the ordered list of record keys that the sql object loads for the conditions built from
 * range, filter and find. The cursor cur holds the current key, its index in that list and whether
 * it has been resolved yet. Most moves first post any pending edit or insert through checkBrowse,
 * then tell the cursor where to go, then call moved. Keys load lazily: index lookups go through
 * ensureIds, and the first record can be resolved by one query without loading the whole list.
 */
#include "store/TableImpl.h"

#include <algorithm>

namespace brx::store {

// ---- the view and the current record ------------------------------------------

Conditions Table::Impl::conditions() const
{
    // A field index below zero marks a condition as unset and leaves it out. The filter condition
    // counts only while filtered is set.
    Conditions all;
    if (range.field >= 0)
        all.push_back(range);
    if (filtered && filterCondition.field >= 0)
        all.push_back(filterCondition);
    if (find.isFind())
        all.push_back(find);
    return all;
}

void Table::Impl::currentReplaced()
{
    // Buffered blobs belong to the record that was current, so they are dropped before listeners
    // hear of the new one.
    blobs.clear();
    emit self->currentChanged();
}

void Table::Impl::ensureIds()
{
    // Keys are loaded at most once until something forgets them. If viewReloaded reports that the
    // current record was replaced, listeners are told.
    if (sql.idsLoaded())
        return;
    sql.loadIds(conditions());
    if (cur.viewReloaded(sql.ids(), state == TableState::Insert))
        currentReplaced();
}

void Table::Impl::resolveCurrent()
{
    // An unresolved cursor takes the first key of the view. firstId answers from the loaded list
    // when there is one, and otherwise asks the store.
    if (!cur.resolved)
        cur.resolvedTo(sql.firstId(conditions()));
}

int Table::Impl::currentIndex()
{
    resolveCurrent();
    // With no current record (key 0) the index is -1. The stored index is trusted only while the
    // key list stays loaded. Otherwise the list is loaded and locate searches it for the key, with
    // the old index passed along.
    if (cur.id == 0)
        return -1;
    if (cur.index < 0 || !sql.idsLoaded()) {
        ensureIds();
        cur.index = Cursor::locate(sql.ids(), cur.id, cur.index);
    }
    return cur.index;
}

void Table::Impl::restartView()
{
    sql.forgetIds();
    cur.viewChanged();
    blobs.clear();
    emit self->recordsChanged();
    emit self->currentChanged();
}

void Table::Impl::moved()
{
    currentReplaced();
    scrolled();
}

void Table::Impl::checkBrowse()
{
    // Any move away from a record being edited or inserted writes that record first, so a failed
    // write stops the move.
    if (state == TableState::Edit || state == TableState::Insert)
        self->post();
}

// ---- places and counts ------------------------------------------------------------

int Table::recordCount() const
{
    d->requireActive();
    // Counting needs the whole key list, so it loads every key of the view.
    d->ensureIds();
    return int(d->sql.ids().size());
}

bool Table::isEmpty() const
{
    d->requireActive();
    // A record being inserted has no key yet, so emptiness is judged from the loaded list. In
    // Browse, resolving to the first record decides it: key 0 means the view is empty.
    if (d->state == TableState::Insert) {
        d->ensureIds();
        return d->sql.ids().empty();
    }
    d->resolveCurrent();
    return d->cur.id == 0;
}

int Table::recNo() const
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        // A record being inserted stands where the record it was inserted
        // before stood; in an empty table that is place 1.
        d->ensureIds();
        // For example, inserting before the record at index 2 gives place 3.
        return d->cur.prevIndex < 0 ? 1 : d->cur.prevIndex + 1;
    }
    // With no current record, currentIndex gives -1, so recNo is 0.
    return d->currentIndex() + 1;
}

// ---- moves ---------------------------------------------------------------------------

void Table::setRecNo(int recNo)
{
    d->requireActive();
    d->ensureIds();
    // A number outside 1 to the count is ignored before anything is posted, so a pending edit
    // stays unposted.
    if (recNo < 1 || size_t(recNo) > d->sql.ids().size())
        return;
    d->checkBrowse();
    // The post in checkBrowse may have forgotten the keys after an insert, so they are loaded
    // again, and the list may now be shorter.
    d->ensureIds();
    const std::vector<qint64> &ids = d->sql.ids();
    if (ids.empty())
        return;
    // For example, recNo 5 with four keys left after the post gives index 3, the last record.
    const int index = std::min(recNo, int(ids.size())) - 1;
    d->cur.movedTo(index, ids[size_t(index)]);
    d->moved();
}

void Table::first()
{
    d->requireActive();
    d->checkBrowse();
    // firstId can answer with a single query, so moving to the first record does not load the
    // whole list.
    d->cur.movedToFirst(d->sql.firstId(d->conditions()));
    d->moved();
}

void Table::last()
{
    d->requireActive();
    d->checkBrowse();
    d->ensureIds();
    const std::vector<qint64> &ids = d->sql.ids();
    // An empty view passes index -1 and key 0, which leaves the cursor without a record.
    d->cur.movedToLast(int(ids.size()) - 1, ids.empty() ? 0 : ids.back());
    d->moved();
}

void Table::next()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    // At the last record, or with none, only the end flag is set. moved is not called, so no
    // signal is sent.
    if (at < 0 || size_t(at) + 1 >= d->sql.ids().size()) {
        d->cur.hitEnd();
        return;
    }
    d->cur.movedTo(at + 1, d->sql.ids()[size_t(at) + 1]);
    d->moved();
}

void Table::prior()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    // At index 0, or with no record (-1), only the start flag is set, and no signal is sent.
    if (at <= 0) {
        d->cur.hitStart();
        return;
    }
    d->cur.movedTo(at - 1, d->sql.ids()[size_t(at) - 1]);
    d->moved();
}

bool Table::bof() const
{
    d->requireActive();
    return d->cur.beforeFirst();
}

bool Table::eof() const
{
    d->requireActive();
    // Right after the view restarts, the cursor may be unresolved. Resolving it tells whether the
    // view has any record at all, which pastLast receives as key 0.
    if (d->cur.atViewStart)
        d->resolveCurrent();
    return d->cur.pastLast(d->cur.id == 0);
}

bool Table::findFirst()
{
    d->requireActive();
    d->checkBrowse();
    // With no filter condition set, this acts like first and reports whether the view has a
    // record.
    if (d->filterCondition.field < 0) {
        first();
        return d->cur.id != 0;
    }
    // Only a record of the range and the find can become current.
    Conditions search;
    if (d->range.field >= 0)
        search.push_back(d->range);
    // The filter condition is searched for even when filtering is off. The cursor is told whether
    // filtering is on.
    search.push_back(d->filterCondition);
    if (d->find.isFind())
        search.push_back(d->find);
    const qint64 id = d->sql.firstMatch(search);
    // No match leaves the current record as it was, with no signal. A pending edit has still been
    // posted by then.
    if (id == 0)
        return false;
    d->cur.found(id, d->filtered);
    d->moved();
    return true;
}

} // namespace brx::store
