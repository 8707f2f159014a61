/*
 * Checks, on both SQLite and PostgreSQL, exactly when a Table raises its afterInsert and
 * afterScroll reactions and its stateChanged, recordsChanged and currentChanged signals.
 * StoreLoggedClients hooks both reactions to one log and puts a marker line before each step, so a
 * whole script is checked by comparing the log with one flat list. StoreTableEvents cases build
 * their own tables on the fixture's open session and cover a reaction that posts, reactions that
 * throw, and the signals.
 */
#include "StoreTestSupport.h"

#include <stdexcept>

using namespace brx::store;
using namespace brx::store::test;

namespace {

// Registration-number field of the client table, read by the log and by the checks.
const QString NrAvto = clients::NrAvto;

// A client table whose after-insert and after-scroll write to a log, with the
// script's own step names in between, so a mismatch shows where it happened.
class StoreLoggedClients : public StoreEngineTest {
protected:
    // The base SetUp comes first because it creates and opens the store; the reactions are set
    // before any test opens kl, so the open itself is logged.
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        kl.afterInsert = [this](Table &) { log << QStringLiteral("after-insert"); };
        // Logs "(new)" while a record is being inserted, "(none)" on an empty view, and otherwise
        // the current number, e.g. "after-scroll A".
        kl.afterScroll = [this](Table &t) {
            log << QStringLiteral("after-scroll ")
                       + (t.state() == TableState::Insert ? QStringLiteral("(new)")
                          : t.isEmpty()                   ? QStringLiteral("(none)")
                                                          : t.asString(NrAvto));
        };
    }

    // The marker goes in before act runs, so any reaction act raises follows its own step; a step
    // that raises nothing shows as two markers in a row.
    void step(const QString &name, const std::function<void()> &act)
    {
        log << QStringLiteral("> ") + name;
        act();
    }

    // Built with the session when the fixture is constructed; each test opens it itself.
    Table kl{db, clientTable()};
    QStringList log;
};

// Adds nothing to the base fixture; it only gives the cases that make their own tables a suite of
// their own.
class StoreTableEvents : public StoreEngineTest {};

} // namespace

// Each suite runs twice, once per engine, with the case names suffixed by engineName.
BRX_ON_BOTH_ENGINES(StoreLoggedClients);
BRX_ON_BOTH_ENGINES(StoreTableEvents);

TEST_P(StoreLoggedClients, AfterScrollAndAfterInsertAreRaisedAtExactlyTheirMoments)
{
    {
        // A separate table stores A, B and C before kl opens, so adding them leaves nothing in the
        // log; it closes at the end of the scope.
        Table setup(db, clientTable());
        setup.open();
        addClients(setup, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    }

    step("open", [&] { kl.open(); });
    step("next", [&] { kl.next(); });
    step("insert", [&] { kl.insert(); });
    step("type and post", [&] {
        kl.setString(NrAvto, QStringLiteral("D"));
        kl.post();
    });
    step("insert", [&] { kl.insert(); });
    // Cancelling returns to D, the record that was current before the insert, since the post left
    // D current.
    step("cancel the insert", [&] { kl.cancel(); });
    step("setRecNo 1", [&] { kl.setRecNo(1); });
    // As the expected log shows, moving to the record already current still raises after-scroll.
    step("setRecNo 1 again", [&] { kl.setRecNo(1); });
    // With four records, 0 and 5 are out of range, and neither raises after-scroll.
    step("setRecNo 0 and 5", [&] {
        kl.setRecNo(0);
        kl.setRecNo(5);
    });
    step("edit and post", [&] {
        kl.edit();
        kl.setString(clients::Car, QStringLiteral("Pickup"));
        kl.post();
    });
    // The filter moves to C and removing it moves back to A, yet the expected log has no
    // after-scroll for either.
    step("filter on", [&] {
        kl.setFilter(QStringLiteral("NrAvto='C'"));
        kl.setFiltered(true);
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("C"));
    });
    step("filter off", [&] {
        kl.setFiltered(false);
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("A"));
    });
    step("last", [&] { kl.last(); });
    step("next at the end", [&] {
        kl.next();
        EXPECT_TRUE(kl.eof());
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("D"));
    });
    step("first", [&] { kl.first(); });
    step("prior at the start", [&] {
        kl.prior();
        EXPECT_TRUE(kl.bof());
    });
    // Removing A, the first record, makes B current.
    step("remove", [&] { kl.remove(); });
    step("findFirst", [&] { kl.findFirst(); });
    step("refresh", [&] { kl.refresh(); });
    step("close", [&] { kl.close(); });

    const QStringList expected = {
        "> open",              "after-scroll A",
        "> next",              "after-scroll B",
        "> insert",            "after-insert",  "after-scroll (new)",
        "> type and post",
        "> insert",            "after-insert",  "after-scroll (new)",
        "> cancel the insert", "after-scroll D",
        "> setRecNo 1",        "after-scroll A",
        "> setRecNo 1 again",  "after-scroll A",
        "> setRecNo 0 and 5",
        "> edit and post",
        "> filter on",
        "> filter off",
        "> last",              "after-scroll D",
        "> next at the end",
        "> first",             "after-scroll A",
        "> prior at the start",
        "> remove",            "after-scroll B",
        "> findFirst",         "after-scroll C", // the filter text still counts
        "> refresh",
        "> close",
    };
    EXPECT_EQ(log, expected);
}

TEST_P(StoreLoggedClients, AnEmptyTableRaisesAfterScrollOnOpenAndOnAcceptedMovesOnly)
{
    // On an empty table bof and eof both hold and recNo is 0, yet open still raises after-scroll
    // with "(none)".
    step("open", [&] {
        kl.open();
        EXPECT_TRUE(kl.bof());
        EXPECT_TRUE(kl.eof());
        EXPECT_EQ(kl.recNo(), 0);
    });
    step("next and prior", [&] {
        kl.next();
        kl.prior();
    });
    step("first", [&] { kl.first(); });
    step("last", [&] { kl.last(); });
    // The record being inserted counts as number 1 while recordCount stays 0 until it is posted.
    step("insert", [&] {
        kl.insert();
        EXPECT_EQ(kl.recNo(), 1);
        EXPECT_EQ(kl.recordCount(), 0);
    });
    step("cancel", [&] { kl.cancel(); });

    const QStringList expected = {
        "> open",   "after-scroll (none)",
        "> next and prior",
        "> first",  "after-scroll (none)",
        "> last",   "after-scroll (none)",
        "> insert", "after-insert", "after-scroll (new)",
        "> cancel", "after-scroll (none)",
    };
    EXPECT_EQ(log, expected);
}

TEST_P(StoreTableEvents, AnAfterInsertThatPostsAtOnceIsFollowedByAfterScrollOnTheStoredRecord)
{
    // Visit insert fills the new record and posts it from its after-insert.
    Table visits(db, visitTable());
    QStringList log;
    // Posting from inside after-insert stores the record before insert returns, so the
    // after-scroll that follows sees browse state.
    visits.afterInsert = [&](Table &t) {
        log << QStringLiteral("after-insert");
        t.setInteger(visits::Nr, 5);
        t.setDateTime(visits::Date, nowToSecond());
        t.post();
    };
    visits.afterScroll = [&](Table &t) {
        log << QStringLiteral("after-scroll %1 Nr=%2 rec %3 of %4")
                   .arg(t.state() == TableState::Browse ? QStringLiteral("browse") : QStringLiteral("not browse"))
                   .arg(t.asInteger(visits::Nr))
                   .arg(t.recNo())
                   .arg(t.recordCount());
    };
    // The filter keeps both stored visits in view, because each is posted with Nr=5, giving "rec 1
    // of 1" and then "rec 2 of 2".
    visits.setFilter(QStringLiteral("Nr=5"));
    visits.setFiltered(true);
    visits.open();
    visits.insert();
    visits.insert();
    EXPECT_EQ(log, (QStringList{"after-scroll browse Nr=0 rec 0 of 0", "after-insert", "after-scroll browse Nr=5 rec 1 of 1",
                                "after-insert", "after-scroll browse Nr=5 rec 2 of 2"}));

    // Cancelling afterwards removes nothing: the visit is stored.
    visits.cancel();
    // After the post there is no insert left to cancel, so cancel leaves both visits stored.
    EXPECT_EQ(visits.recordCount(), 2);
}

TEST_P(StoreTableEvents, AThrowingReactionEndsTheOperationWhereItStands)
{
    Table kl(db, clientTable());
    kl.open();
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B")});

    int scrolls = 0;
    kl.afterScroll = [&](Table &) {
        ++scrolls;
        throw std::runtime_error("reaction failed");
    };
    // The exception leaves setRecNo only after the move is done.
    EXPECT_THROW(kl.setRecNo(1), std::runtime_error);
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("A")); // the move itself was done

    kl.afterInsert = [](Table &) { throw std::runtime_error("defaults failed"); };
    scrolls = 0;
    // A throwing after-insert stops insert before after-scroll, and the table stays in Insert
    // state.
    EXPECT_THROW(kl.insert(), std::runtime_error);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(kl.state(), TableState::Insert);
}

TEST_P(StoreTableEvents, SignalsTellControlsWhatChanged)
{
    Table kl(db, clientTable());
    kl.open();
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B")});
    // Each counter counts emissions; the checks only ask whether a signal fired at least once.
    int state = 0, records = 0, current = 0;
    QObject::connect(&kl, &Table::stateChanged, [&] { ++state; });
    QObject::connect(&kl, &Table::recordsChanged, [&] { ++records; });
    QObject::connect(&kl, &Table::currentChanged, [&] { ++current; });

    struct Case {
        const char *name;
        std::function<void()> act;
        bool state, records, current;
    };
    // Each case runs on the state the one before left behind: edit, type and post work on A, the
    // filter leaves only B, and remove deletes B.
    const Case cases[] = {
        {"move", [&] { kl.first(); }, false, false, true},
        {"edit", [&] { kl.edit(); }, true, false, false},
        {"type", [&] { kl.setString(clients::Car, QStringLiteral("x")); }, false, false, true},
        {"post", [&] { kl.post(); }, true, true, true},
        {"insert", [&] { kl.insert(); }, true, false, true},
        {"cancel", [&] { kl.cancel(); }, true, false, true},
        {"filter", [&] {
             kl.setFilter(QStringLiteral("NrAvto='B'"));
             kl.setFiltered(true);
         }, false, true, true},
        {"remove", [&] { kl.remove(); }, false, true, true},
        {"close", [&] { kl.close(); }, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state = records = current = 0;
        c.act();
        EXPECT_EQ(state > 0, c.state);
        EXPECT_EQ(records > 0, c.records);
        EXPECT_EQ(current > 0, c.current);
    }
}
