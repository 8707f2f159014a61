/*
 * Keeps a table's place in its view as plain state changed only through these transitions. locate
 * finds an id in the view's id list, trying a known place first. hint keeps the last known place,
 * so that when the current record leaves the view, the record now at that place takes over.
 * Transitions that change the current record clear loaded, so the buffer is read again.
 */
#include "store/Cursor.h"

#include <algorithm>

namespace brx::store {

int Cursor::locate(const std::vector<qint64> &ids, qint64 id, int known)
{
    // A known place that still holds the id spares the linear scan of the whole list.
    if (known >= 0 && size_t(known) < ids.size() && ids[size_t(known)] == id)
        return known;
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

void Cursor::viewChanged()
{
    resolved = false;
    id = 0;
    index = -1;
    hint = 0;
    atViewStart = true;
    loaded = false;
}

void Cursor::resolvedTo(qint64 firstId)
{
    id = firstId;
    index = firstId == 0 ? -1 : 0;
    hint = 0;
    resolved = true;
    loaded = false;
}

bool Cursor::viewReloaded(const std::vector<qint64> &ids, bool inserting)
{
    if (inserting) {
        // While inserting, only prevIndex is refreshed, so insertCancelled returns to the place
        // the record holds now.
        prevIndex = prevId == 0 ? -1 : locate(ids, prevId, prevIndex);
        return false;
    }
    if (!resolved)
        return false;
    const int at = id == 0 ? -1 : locate(ids, id, index);
    if (at >= 0) {
        index = hint = at;
        return false;
    }
    // The current record is no longer in the view (deleted elsewhere, or
    // changed so that it fails the filter): the record at its place takes over.
    if (ids.empty()) {
        id = 0;
        index = -1;
    } else {
        // Example: the record was at hint 5 and the view now holds 4 ids, so clamp gives index 3,
        // the last record.
        index = std::clamp(hint, 0, int(ids.size()) - 1);
        id = ids[size_t(index)];
    }
    loaded = false;
    return true;
}

void Cursor::placeMayChange()
{
    if (index >= 0)
        hint = index;
    index = -1;
    loaded = false;
}

void Cursor::movedTo(int to, qint64 toId)
{
    id = toId;
    index = hint = to;
    resolved = true;
    atViewStart = false;
    bof = eof = false;
    loaded = false;
}

void Cursor::movedToFirst(qint64 firstId)
{
    resolvedTo(firstId);
    atViewStart = false;
    bof = true;
    eof = firstId == 0;
}

void Cursor::movedToLast(int to, qint64 toId)
{
    if (to >= 0) {
        movedTo(to, toId);
    } else {
        resolved = true;
        id = 0;
        index = -1;
        atViewStart = false;
        bof = true;
        loaded = false;
    }
    eof = true;
}

void Cursor::emptied()
{
    id = 0;
    index = -1;
    bof = eof = true;
    loaded = false;
}

void Cursor::hitEnd()
{
    atViewStart = false;
    eof = true;
    // bof is set only when index is -1, as after emptied() or movedToLast() in an empty view.
    bof = index < 0;
}

void Cursor::hitStart()
{
    atViewStart = false;
    bof = true;
    eof = index < 0;
}

void Cursor::found(qint64 foundId, bool firstOfView)
{
    id = foundId;
    resolved = true;
    // In a filtered view the first match is the first record; otherwise its
    // place is looked up when someone asks for it.
    index = firstOfView ? 0 : -1;
    atViewStart = false;
    bof = firstOfView;
    eof = false;
    loaded = false;
}

void Cursor::insertBegan()
{
    prevId = id;
    prevIndex = index;
    loaded = true;
}

void Cursor::inserted(qint64 newId)
{
    id = newId;
    resolved = true;
    index = -1;
    // The new record takes the place where the insert began (0 when that place was unknown), and
    // its real place is looked up later.
    hint = prevIndex < 0 ? 0 : prevIndex;
    loaded = false;
}

void Cursor::insertCancelled()
{
    id = prevId;
    index = prevIndex;
    if (prevIndex >= 0)
        hint = prevIndex;
    resolved = true;
    loaded = false;
}

} // namespace brx::store
