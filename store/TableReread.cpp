/*
 * Re-reads the view and the current record from the store, keeping the current record when it is
 * still in the view. A change heard from elsewhere while a record is being edited or inserted is
 * held back until the table is in Browse again.
 */
#include "store/TableImpl.h"

namespace brx::store {

void Table::Impl::reread()
{
    resolveCurrent();
    const qint64 was = cur.id;
    sql.forgetRows();
    sql.forgetFound();
    sql.forgetIds();
    cur.bufferDropped();
    blobs.clear();
    // With a current record, the keys are loaded and the cursor looks for its record in them.
    // Without one, the view restarts from its first record.
    if (was != 0) {
        cur.placeMayChange();
        sql.loadIds(conditions());
        cur.viewReloaded(sql.ids(), false);
    } else {
        cur.viewChanged();
        resolveCurrent();
    }
    emit self->recordsChanged();
    emit self->currentChanged();
    // after-scroll runs only when a different record became current. Otherwise readAgain reports
    // the same record with fresh values.
    if (cur.id != was)
        scrolled();
    else
        emit self->readAgain();
}

void Table::Impl::changedElsewhere()
{
    if (state == TableState::Inactive)
        return;
    // While editing or inserting, the re-read is only marked as pending. post and cancel call this
    // again once the state is Browse, and an inactive table ignores it.
    staleView = state != TableState::Browse;
    if (!staleView)
        reread();
}

void Table::refresh()
{
    d->requireActive();
    d->checkBrowse();
    d->reread();
}

} // namespace brx::store
