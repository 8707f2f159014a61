// The current-record state of a table on its own: where the current record
// goes when the view is read again, around an insert, and the begin and end
// marks.

#include "store/Cursor.h"

#include <gtest/gtest.h>

using namespace brx::store;

namespace {

using Ids = std::vector<qint64>;

Cursor at(int index, qint64 id)
{
    Cursor c;
    c.movedTo(index, id);
    return c;
}

} // namespace

TEST(StoreCursor, AfterTheViewIsReadAgainTheCurrentRecordOrTheOneAtItsPlaceIsCurrent)
{
    struct Case {
        const char *name;
        int index;
        qint64 id;
        Ids reread;
        qint64 nowId;
        int nowIndex;
        bool replaced;
    };
    const Case cases[] = {
        {"still there, at another place", 1, 20, {5, 10, 20, 30}, 20, 2, false},
        {"deleted elsewhere", 1, 20, {10, 30}, 30, 1, true},
        {"the last one deleted", 2, 30, {10, 20}, 20, 1, true},
        {"every record deleted", 0, 10, {}, 0, -1, true},
        {"an empty view filled", -1, 0, {10, 20}, 10, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Cursor cur = c.id == 0 ? Cursor{} : at(c.index, c.id);
        if (c.id == 0)
            cur.resolvedTo(0);
        cur.loadedNow();
        EXPECT_EQ(cur.viewReloaded(c.reread, false), c.replaced);
        EXPECT_EQ(cur.id, c.nowId);
        EXPECT_EQ(cur.index, c.nowIndex);
        EXPECT_EQ(cur.loaded, !c.replaced) << "a replaced record must be read anew";
    }

    // Before the first record of the view was looked up there is nothing to follow.
    Cursor fresh;
    EXPECT_FALSE(fresh.viewReloaded({10, 20}, false));
    EXPECT_FALSE(fresh.resolved);
}

TEST(StoreCursor, AnInsertStandsWhereItBeganAndCancellingItReturnsThere)
{
    Cursor cur = at(1, 20);
    cur.insertBegan();
    EXPECT_TRUE(cur.loaded) << "the empty new record is the buffer";
    // Records stored elsewhere meanwhile move the record the insert began on.
    EXPECT_FALSE(cur.viewReloaded({5, 10, 20, 30}, true));
    EXPECT_EQ(cur.prevIndex, 2);
    cur.insertCancelled();
    EXPECT_EQ(cur.id, 20);
    EXPECT_EQ(cur.index, 2);
    EXPECT_FALSE(cur.loaded);

    // Posted: the new record is current; where it stands is found in the view,
    // and if the view does not show it, the record at the insert's place is current.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "filtered out");
        Cursor posted = at(1, 20);
        posted.insertBegan();
        posted.inserted(99);
        EXPECT_EQ(posted.id, 99);
        EXPECT_FALSE(posted.loaded);
        const Ids view = shown ? Ids{10, 20, 99, 30} : Ids{10, 20, 30};
        EXPECT_EQ(posted.viewReloaded(view, false), !shown);
        EXPECT_EQ(posted.id, shown ? 99 : 20);
        EXPECT_EQ(posted.index, shown ? 2 : 1);
    }
}

TEST(StoreCursor, TheBeginAndEndMarksFollowTheView)
{
    struct Case {
        const char *name;
        std::function<void(Cursor &)> act;
        bool viewEmpty;
        bool bof, eof;
    };
    const Case cases[] = {
        {"view changed, records", [](Cursor &c) { c.viewChanged(); }, false, true, false},
        {"view changed, none", [](Cursor &c) { c.viewChanged(); }, true, true, true},
        {"moved into the middle", [](Cursor &c) { c.movedTo(1, 20); }, false, false, false},
        {"first", [](Cursor &c) { c.movedToFirst(10); }, false, true, false},
        {"first of none", [](Cursor &c) { c.movedToFirst(0); }, true, true, true},
        {"last", [](Cursor &c) { c.movedToLast(2, 30); }, false, false, true},
        {"last of none", [](Cursor &c) { c.movedToLast(-1, 0); }, true, true, true},
        {"past the last", [](Cursor &c) { c.movedTo(2, 30), c.hitEnd(); }, false, false, true},
        {"before the first", [](Cursor &c) { c.movedTo(0, 10), c.hitStart(); }, false, true, false},
        {"found first of a filtered view", [](Cursor &c) { c.found(20, true); }, false, true, false},
        {"found somewhere", [](Cursor &c) { c.found(20, false); }, false, false, false},
        {"the only record deleted", [](Cursor &c) { c.movedTo(0, 10), c.emptied(); }, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Cursor cur = at(1, 20);
        c.act(cur);
        EXPECT_EQ(cur.beforeFirst(), c.bof);
        EXPECT_EQ(cur.pastLast(c.viewEmpty), c.eof);
    }
}
