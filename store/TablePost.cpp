/*
 * Writes the table's buffered record and turns the engine's refusals into messages for the user.
 * insert and edit put the table into Insert or Edit state with a fresh buffer, and setters fill
 * vals, dirty and blobs. post hands the buffer to the sql object, drops it, returns to Browse and
 * re-reads the record. cancel drops the buffer without writing. Two refusals get their own text: a
 * record changed or deleted by another workplace since it was read, and a unique key already in
 * use. A change heard from elsewhere while editing (staleView) is acted on once post or cancel
 * returns to Browse.
 */
#include "store/TableImpl.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace brx::store {

// ---- writing -------------------------------------------------------------

void Table::Impl::refusedAsChanged()
{
    // The key and the list of changed fields are taken before the buffer is dropped, because
    // changedElsewhere re-reads and may move the cursor. A different key afterwards means the
    // record is gone.
    const qint64 id = cur.id;
    std::vector<int> changed;
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (dirty[i] && def.fields[i].type != FieldType::Blob)
            changed.push_back(int(i));
    sql.forgetRows();
    cur.bufferDropped();
    blobs.clear();
    state = TableState::Browse;
    emit self->stateChanged();
    // The state is already Browse here, so this re-reads the view at once instead of deferring it.
    changedElsewhere();
    QString text;
    if (cur.id != id) {
        text = QCoreApplication::translate("Table", "Another workplace has deleted this record of table %1, so "
                                                    "your change was not saved.")
                   .arg(def.name);
    } else {
        QStringList now;
        // Each changed plain field is listed with the value now stored, as just re-read.
        for (int f : changed)
            now << QStringLiteral("%1: \"%2\"").arg(def.fields[size_t(f)].name, self->asString(def.fields[size_t(f)].name));
        text = QCoreApplication::translate("Table", "Another workplace has changed this record of table %1 since it "
                                                    "was read, so your change was not saved. The record now shows "
                                                    "what is stored; make your change again if it is still needed.")
                   .arg(def.name);
        if (!now.isEmpty())
            text += QLatin1Char('\n')
                    + QCoreApplication::translate("Table", "Stored now: %1").arg(now.join(QStringLiteral("; ")));
    }
    // This always throws. The re-read record stays current, showing the stored values.
    throw RecordChanged(text);
}

void Table::Impl::refusedAsTaken(const KeyTaken &e)
{
    // Only a taken NrAvto on the client table gets its own message. Every other taken key passes
    // on the engine's text alone.
    if (def.name != clientTable().name || e.field() != clients::NrAvto)
        throw StoreError(e.text());
    const QString number = self->asString(clients::NrAvto);
    // An empty number means the clash is with another client stored without a number.
    const QString text =
        number.isEmpty()
            ? QCoreApplication::translate("Table", "Another client is already stored without a registration number: "
                                                   "type this client's number.")
            : QCoreApplication::translate("Table", "The registration number \"%1\" is already used by another client.")
                  .arg(number);
    throw StoreError(text + QLatin1Char('\n') + e.text());
}

// The cursor takes the key that the store assigned to the new record.
void Table::Impl::postInsert() { cur.inserted(sql.insert(vals, blobs)); }

void Table::Impl::postEdit()
{
    std::map<int, QVariant> changes;
    bool viewMayChange = false;
    // A blob is written when the buffer holds it, whether it was set or cleared. A plain field is
    // written only when dirty. Changing the sort field, the filter field, the range field or any
    // find column may move the record within the view or out of it.
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (f.type == FieldType::Blob) {
            const auto it = blobs.find(int(i));
            if (it != blobs.end())
                changes[int(i)] = it->second;
        } else if (dirty[i]) {
            changes[int(i)] = vals[i];
            const auto found = std::find_if(find.anyOf.begin(), find.anyOf.end(),
                                            [&](const FindColumn &c) { return c.field == int(i); });
            if (f.name.compare(def.orderBy, Qt::CaseInsensitive) == 0 || int(i) == filterCondition.field
                || int(i) == range.field || found != find.anyOf.end())
                viewMayChange = true;
        }
    }
    // With nothing changed, no statement runs, but post still re-reads the record.
    if (changes.empty())
        return;
    sql.update(cur.id, changes);
    if (viewMayChange) {
        // The keys are forgotten so the next lookup finds the record's new place.
        sql.forgetIds();
        cur.placeMayChange();
    }
}

// ---- Table --------------------------------------------------------------

void Table::insert()
{
    d->requireActive();
    // A pending edit is posted first. The current record is resolved so that insertBegan starts
    // from a known place.
    d->checkBrowse();
    d->resolveCurrent();
    d->cur.insertBegan();
    d->clearBuffer();
    d->setState(TableState::Insert);
    emit currentChanged();
    // The callback runs with the table already in Insert, so any values it sets go into the new
    // buffer.
    if (afterInsert)
        afterInsert(*this);
    d->scrolled();
}

void Table::edit()
{
    d->requireActive();
    // edit does nothing outside Browse, so calling it during an insert keeps the insert.
    if (d->state != TableState::Browse)
        return;
    d->resolveCurrent();
    if (d->cur.id == 0)
        d->fail(QCoreApplication::translate("Table", "Table %1 has no record to edit.").arg(d->def.name));
    // The record is read before the dirty flags are cleared, so only changes made from now on are
    // written.
    d->ensureLoaded();
    std::fill(d->dirty.begin(), d->dirty.end(), false);
    d->blobs.clear();
    d->setState(TableState::Edit);
}

void Table::post()
{
    d->requireActive();
    if (d->state == TableState::Browse)
        return;
    // A taken key is handled for both inserts and edits, a changed record only for edits. Both
    // handlers throw, so the code below runs only after a successful write.
    try {
        if (d->state == TableState::Insert) {
            d->postInsert();
            d->sql.forgetIds();
        } else {
            try {
                d->postEdit();
            } catch (const RecordChanged &) {
                d->refusedAsChanged();
            }
        }
    } catch (const KeyTaken &e) {
        d->refusedAsTaken(e);
    }

    // The stored record is re-read, so engine-assigned values show at once.
    d->sql.forgetRows();
    d->cur.bufferDropped();
    d->blobs.clear();
    d->state = TableState::Browse;
    // A record that no longer meets the range, filter or find is noticed here.
    if (!d->sql.meets(d->cur.id, d->conditions())) {
        // The posted record fails the filter; it leaves the view, and the
        // record at its place becomes current (without after-scroll, as any post).
        d->cur.placeMayChange();
        d->sql.forgetIds();
        d->ensureIds();
    }
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
    // A change heard from elsewhere during the edit is acted on now that the state is Browse.
    if (d->staleView)
        d->changedElsewhere();
}

void Table::cancel()
{
    d->requireActive();
    if (d->state == TableState::Browse)
        return;
    // Whether this was an insert is kept before the state changes. Only then does the cursor go
    // back to its earlier record, and after-scroll runs.
    const bool wasInsert = d->state == TableState::Insert;
    d->cur.bufferDropped();
    d->blobs.clear();
    d->state = TableState::Browse;
    if (wasInsert)
        d->cur.insertCancelled();
    emit stateChanged();
    emit currentChanged();
    if (wasInsert)
        d->scrolled();
    if (d->staleView)
        d->changedElsewhere();
}

void Table::remove()
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        // Deleting a record that was never stored is cancelling it.
        cancel();
        return;
    }
    const int at = d->currentIndex();
    // With no record, remove stops here, before any statement runs.
    if (at < 0)
        d->fail(QCoreApplication::translate("Table", "Table %1 has no record to delete.").arg(d->def.name));
    d->sql.remove(d->cur.id);
    // Any Edit state ends, because the record being edited no longer exists.
    d->setState(TableState::Browse);
    // The key is removed from the loaded list instead of reloading the whole view.
    d->sql.dropFromView(at);
    emit recordsChanged();
    const std::vector<qint64> &ids = d->sql.ids();
    if (ids.empty()) {
        d->cur.emptied();
    } else {
        // The record that followed becomes current. For example, deleting index 4 of 5 keys leaves
        // 4 keys, and min(4, 3) makes the new last record current.
        const int index = std::min(at, int(ids.size()) - 1);
        d->cur.movedTo(index, ids[size_t(index)]);
    }
    d->moved();
}

} // namespace brx::store
