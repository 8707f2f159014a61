/*
 * Exercises Table, the record cursor over the client table (dt_klient) and the visit table
 * (dt_data), against each engine the fixture offers, with GetParam() telling which one. Each
 * fixture opens a Table on the shared db in SetUp. The tests then drive its states (Browse,
 * Insert, Edit, Inactive) through insert, edit, post, cancel, moves, filters, ranges and blob
 * streams. They check both what the Table shows and what rawValue reads straight from the store.
 * StoreClientTable counts afterScroll calls so a test can tell whether a move really happened.
 * StoreVisitTable seeds five visits whose Odometr text serves as their label.
 */
#include "StoreTestSupport.h"

#include <climits>

using namespace brx::store;
using namespace brx::store::test;

namespace {

const QString NrAvto = clients::NrAvto;
// Nr names the client number in the client table and the owner in the visit table.
const QString Nr = clients::Nr;
const QString Car = clients::Car;
const QString Comment = clients::Comment;
const QString Odometr = visits::Odometr;
const QString Curve = visits::channelCurve(1).x;

} // namespace

// Starts each test with an open, empty client table whose moves are counted in scrolls.
class StoreClientTable : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        kl.open();
        // The hook is set after open(), so whatever open() does is not counted.
        kl.afterScroll = [this](Table &) { ++scrolls; };
    }
    // Built together with the fixture but opened only in SetUp, after the base SetUp has prepared
    // db.
    Table kl{db, clientTable()};
    // Tests set this back to 0 right before the step they measure.
    int scrolls = 0;
};

class StoreVisitTable : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        visits.open();
        // Visits of clients 5, 3, 5, 7, 5 as v0 ... v4.
        const int owners[] = {5, 3, 5, 7, 5};
        for (int i = 0; i < 5; ++i)
            addVisit(visits, owners[i], QStringLiteral("v%1").arg(i));
    }
    Table visits{db, visitTable()};
};

// Uses only the base fixture, because the test opens its own tables.
class StoreTimeStamps : public StoreEngineTest {};

// Each suite below runs once per engine, and tests branch on GetParam() where the engines differ.
BRX_ON_BOTH_ENGINES(StoreClientTable);
BRX_ON_BOTH_ENGINES(StoreVisitTable);
BRX_ON_BOTH_ENGINES(StoreTimeStamps);

TEST_P(StoreClientTable, ASecondClientWithTheSameNrAvtoIsRefusedAndKeepsWhatWasTyped)
{
    addClients(kl, {QStringLiteral("AB123"), QStringLiteral("CD456")});

    // The same duplicate is tried from insert and from edit state; each pass ends with cancel, so
    // the table again holds only the two clients.
    for (const TableState mode : {TableState::Insert, TableState::Edit}) {
        SCOPED_TRACE(mode == TableState::Insert ? "insert" : "edit");
        // Record numbers are 1-based and follow NrAvto order, so record 2 is CD456 and the insert
        // starts there too.
        kl.setRecNo(2); // CD456
        if (mode == TableState::Insert)
            kl.insert();
        else
            kl.edit();
        kl.setString(NrAvto, QStringLiteral("AB123"));
        kl.setString(Car, QStringLiteral("Sedan"));

        // The text must name the taken number first and then carry the engine's message, which
        // differs between SQLite and the other engine.
        const QString text = errorOf([&] { kl.post(); });
        // Which number is taken, then the engine's own words.
        EXPECT_TRUE(text.startsWith(QLatin1String("The registration number \"AB123\" is already used by another client.\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(GetParam() == Engine::Sqlite ? "UNIQUE constraint failed"
                                                                              : "duplicate key value violates unique")))
            << text.toStdString();
        // A refused post leaves the state and the typed values as they were, so the user can
        // correct the number and post again.
        EXPECT_EQ(kl.state(), mode);
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("AB123"));
        EXPECT_EQ(kl.asString(Car), QStringLiteral("Sedan"));

        // Correcting the number lets it through; here the user cancels instead.
        kl.cancel();
        // Both passes expect CD456 with no Car afterwards: a cancelled edit shows the stored
        // values again, and a cancelled insert goes back to the record it started from.
        EXPECT_EQ(kl.state(), TableState::Browse);
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("CD456"));
        EXPECT_EQ(kl.asString(Car), QString());
        EXPECT_EQ(walk(kl, NrAvto), (QStringList{QStringLiteral("AB123"), QStringLiteral("CD456")}));
    }

    // An empty registration number is a number too: a second client left
    // without one collides with the first.
    addClients(kl, {QString()});
    // The first empty number was posted by addClients, so this second empty one collides; the
    // count of 3 shows that nothing was added.
    kl.insert();
    kl.setString(NrAvto, QString());
    const QString text = errorOf([&] { kl.post(); });
    EXPECT_TRUE(text.startsWith(QLatin1String("Another client is already stored without a registration number")))
        << text.toStdString();
    kl.cancel();
    EXPECT_EQ(kl.recordCount(), 3);
}

TEST_P(StoreClientTable, ANewClientHasItsNrRightAfterPostAndNumbersAreNeverReused)
{
    kl.insert();
    // An auto-number is null in the insert buffer and reads as 0 through asInteger until the post
    // fills it in.
    EXPECT_TRUE(kl.isNull(Nr));
    EXPECT_EQ(kl.asInteger(Nr), 0);
    kl.setString(NrAvto, QStringLiteral("X1"));
    kl.post();
    const int first = kl.asInteger(Nr);
    // The number is readable right after post, without a refresh.
    EXPECT_GT(first, 0);
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("X1"));

    addClients(kl, {QStringLiteral("X2")});
    const int second = kl.asInteger(Nr);
    EXPECT_GT(second, first);

    // A number once given must not come back: old visits would join a new client.
    kl.remove();
    addClients(kl, {QStringLiteral("X3")});
    EXPECT_GT(kl.asInteger(Nr), second);
    EXPECT_EQ(kl.state(), TableState::Browse);
}

TEST_P(StoreClientTable, RecordNumbersFollowTheBinaryOrderOfNrAvto)
{
    // Binary order puts capitals before small letters, so "a" sorts after "C".
    addClients(kl, {QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("A")});
    const QStringList order = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("a")};
    EXPECT_EQ(walk(kl, NrAvto), order);
    // valueAt counts rows from 0 while recNo counts from 1.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(kl.valueAt(i, NrAvto).toString(), order[i]);

    // A posted record stays current at its new place.
    kl.setRecNo(4);
    kl.edit();
    kl.setString(NrAvto, QStringLiteral("0"));
    kl.post();
    EXPECT_EQ(kl.recNo(), 1);
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("0"));
}

TEST_P(StoreClientTable, ARecordNumberTheTableDoesNotHaveChangesNothing)
{
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    kl.setRecNo(2);
    kl.edit();
    kl.setString(Comment, QStringLiteral("typed"));

    // Covers 0, a negative, one past the 3 records and both integer extremes; none may move the
    // table, post the edit or fire afterScroll.
    for (const int bad : {0, -1, 4, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(bad);
        scrolls = 0;
        kl.setRecNo(bad);
        EXPECT_EQ(scrolls, 0);
        EXPECT_EQ(kl.state(), TableState::Edit);
        EXPECT_EQ(kl.recNo(), 2);
        EXPECT_EQ(kl.asString(Comment), QStringLiteral("typed"));
    }
    // The raw query shows the typed Comment was not written by any of the refused moves.
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT count(*) FROM dt_klient WHERE \"Comment\" IS NOT NULL")).toInt(), 0);

    // A valid number moves (posting the edit first), also to the current place.
    for (const int good : {2, 3, 1}) {
        SCOPED_TRACE(good);
        scrolls = 0;
        // Even a move to the current record 2 posts the pending edit and fires afterScroll once;
        // with good=3 the expected NrAvto is 'A'+2, that is "C".
        kl.setRecNo(good);
        EXPECT_EQ(scrolls, 1);
        EXPECT_EQ(kl.recNo(), good);
        EXPECT_EQ(kl.asString(NrAvto), QString(QChar(u'A' + good - 1)));
    }
    EXPECT_EQ(kl.state(), TableState::Browse);
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT \"Comment\" FROM dt_klient WHERE \"NrAvto\" = \'B\'")).toString(),
              QStringLiteral("typed"));
}

TEST_P(StoreClientTable, LeavingAnEditedRecordPostsItUnlessTheEngineRefuses)
{
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B")});
    kl.first();
    kl.edit();
    kl.setString(Comment, QStringLiteral("first"));
    // Moving away from an edited record posts it first, as the raw query on A shows.
    kl.next();
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("B"));
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT \"Comment\" FROM dt_klient WHERE \"NrAvto\" = \'A\'")).toString(),
              QStringLiteral("first"));

    kl.edit();
    // B renamed to A collides with the first client, so the implicit post inside each move throws
    // StoreError.
    kl.setString(NrAvto, QStringLiteral("A"));
    scrolls = 0;
    EXPECT_THROW(kl.prior(), StoreError);
    EXPECT_THROW(kl.setRecNo(1), StoreError);
    // A refused post blocks the move entirely: no scroll, still record 2, still in Edit with the
    // typed value.
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(kl.state(), TableState::Edit);
    EXPECT_EQ(kl.recNo(), 2);
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("A"));
}

TEST_P(StoreClientTable, AnEditOfARecordChangedMeanwhileKeepsTheOtherChange)
{
    addClients(kl, {QStringLiteral("A")});
    kl.edit();
    kl.setString(Car, QStringLiteral("Wagon"));
    // Someone else changed another field of the record meanwhile.
    rawUpdate(db, QStringLiteral("UPDATE dt_klient SET \"Injector\" = 'elsewhere'"));
    // SQLite keeps the edit and writes only Car; the other engine throws RecordChanged, drops the
    // edit and shows the stored row. Either way Injector then reads the outside value.
    if (GetParam() == Engine::Sqlite) {
        // One program at a time: only the changed fields are written.
        kl.post();
        EXPECT_EQ(kl.asString(Car), QStringLiteral("Wagon"));
    } else {
        // A shared store refuses the whole edit and shows what is stored now.
        EXPECT_THROW(kl.post(), RecordChanged);
        EXPECT_EQ(kl.state(), TableState::Browse);
        EXPECT_EQ(kl.asString(Car), QString());
    }
    EXPECT_EQ(kl.asString(clients::Injector), QStringLiteral("elsewhere"));
}

TEST_P(StoreClientTable, RemovingMakesTheNextRecordOrTheNewLastCurrent)
{
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    struct Step {
        int at;
        const char *nowCurrent;
        int recNo;
    };
    // Each step gives the record number to remove, then the NrAvto and recNo expected afterwards.
    // Removing B puts C at 2. Removing C, the last record, puts A there as the new last at 1.
    // Removing A leaves an empty table at 0.
    const Step steps[] = {{2, "C", 2}, {2, "A", 1}, {1, "", 0}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.at);
        kl.setRecNo(s.at);
        scrolls = 0;
        kl.remove();
        // Each removal fires afterScroll exactly once, even when the table ends up empty.
        EXPECT_EQ(scrolls, 1);
        EXPECT_EQ(kl.asString(NrAvto), QLatin1String(s.nowCurrent));
        EXPECT_EQ(kl.recNo(), s.recNo);
    }
    EXPECT_TRUE(kl.isEmpty());
    EXPECT_TRUE(kl.eof());
    // Removing from an empty table throws instead of doing nothing.
    EXPECT_THROW(kl.remove(), StoreError);
}

TEST_P(StoreClientTable, FieldMisuseIsRefusedAndChangesNothing)
{
    addClients(kl, {QStringLiteral("A")});
    struct Misuse {
        const char *name;
        std::function<void()> act;
        QStringList mentions;
    };
    // Each case must fail with a message that holds every text in mentions; afterwards kl must
    // still show A with an empty Comment.
    const Misuse cases[] = {
        {"unknown field read", [&] { kl.asString(QStringLiteral("Bogus")); },
         {QStringLiteral("Bogus"), QStringLiteral("dt_klient")}},
        {"set in browse state", [&] { kl.setString(Car, QStringLiteral("x")); }, {Car, QStringLiteral("dt_klient")}},
        {"text longer than the field",
         [&] {
             kl.edit();
             // NrAvto holds 12 characters; this text has 13.
             kl.setString(NrAvto, QStringLiteral("1234567890123"));
         },
         {NrAvto, QStringLiteral("longer than 12")}},
        {"auto-increment set",
         [&] {
             kl.edit();
             // Nr is the number the store gives, so setting it by hand is refused.
             kl.setInteger(Nr, 5);
         },
         {Nr}},
        {"text that is no number read as integer",
         [&] {
             kl.edit();
             kl.setString(Comment, QStringLiteral("12a"));
             kl.asInteger(Comment);
         },
         {Comment, QStringLiteral("12a")}},
        {"text that is no number set into an integer field",
         [&] {
             // A separate visit table is used so that kl stays untouched; that table has integer
             // fields, which kl lacks here.
             Table v(db, visitTable());
             v.open();
             v.insert();
             v.setString(visits::flowBefore(1), QStringLiteral("many"));
         },
         {visits::flowBefore(1), QStringLiteral("many")}},
        {"closed table read",
         [&] {
             // Never opened, so any field read must be refused and name the table.
             Table v(db, visitTable());
             v.asString(Odometr);
         },
         {QStringLiteral("dt_data"), QStringLiteral("not open")}},
    };
    for (const Misuse &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = errorOf(c.act);
        for (const QString &m : c.mentions)
            EXPECT_TRUE(text.contains(m)) << text.toStdString();
        // Drops the edit that some cases leave open; the cases that never left Browse rely on
        // cancel doing nothing there.
        kl.cancel();
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("A"));
        EXPECT_EQ(kl.asString(Comment), QString());
    }

    // Exactly the field's size is fine, and is not cut.
    kl.edit();
    // A text of exactly 12 characters is accepted and read back whole.
    kl.setString(NrAvto, QStringLiteral("123456789012"));
    kl.post();
    EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("123456789012"));
}

TEST_P(StoreClientTable, TheEmailTakesAWholeAddressInANewStoreAndItsOwnWidthInAnOldOne)
{
    struct Case {
        const char *name;
        bool old; // a store made before text columns declared their width
        int emailWidth;
    };
    // The old store runs second because it closes kl and remakes the client table; the table is
    // reopened so that def() picks up the remade columns.
    const Case cases[] = {
        {"new store", false, 254},
        {"old store", true, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.old) {
            kl.close();
            remakeWithoutWidths(db, clientTable());
            kl.open();
        }
        // Each pass adds client A and removes it at the end, so the next pass can add A again
        // without a duplicate number.
        addClients(kl, {QStringLiteral("A")});
        kl.edit();
        kl.setString(clients::Email, QString(c.emailWidth, QLatin1Char('m')));
        kl.post();
        EXPECT_EQ(kl.asString(clients::Email), QString(c.emailWidth, QLatin1Char('m')));
        // The width given by def() is the one actually enforced: 254 in a new store, 30 when the
        // column declares no width.
        EXPECT_EQ(kl.def().field(clients::Email)->size, c.emailWidth);

        // One more is refused by name and width, and the record keeps its value.
        kl.edit();
        // One character past the width, 255 or 31, is refused, and the message names the field and
        // its width.
        const QString tooLong(c.emailWidth + 1, QLatin1Char('m'));
        const QString text = errorOf([&] { kl.setString(clients::Email, tooLong); });
        EXPECT_TRUE(text.contains(clients::Email)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("longer than %1").arg(c.emailWidth))) << text.toStdString();
        EXPECT_EQ(kl.asString(clients::Email), QString(c.emailWidth, QLatin1Char('m')));
        // The other text fields keep their widths either way.
        EXPECT_TRUE(errorOf([&] { kl.setString(NrAvto, QStringLiteral("1234567890123")); })
                        .contains(QLatin1String("longer than 12")));
        kl.cancel();
        kl.remove();
    }
}

TEST_P(StoreClientTable, ClosingDropsWhatWasNotPostedAndBarsFieldAccess)
{
    addClients(kl, {QStringLiteral("A")});
    kl.edit();
    kl.setString(Comment, QStringLiteral("lost"));
    // Closing while in Edit discards the typed Comment; afterwards the Inactive table refuses both
    // field reads and recordCount.
    kl.close();
    EXPECT_EQ(kl.state(), TableState::Inactive);
    EXPECT_THROW(kl.asString(Comment), StoreError);
    EXPECT_THROW(kl.recordCount(), StoreError);

    kl.open();
    kl.insert();
    kl.setString(NrAvto, QStringLiteral("never"));
    // The same goes for a pending insert: after reopening, only A exists.
    kl.close();
    kl.open();
    EXPECT_EQ(walk(kl, NrAvto), QStringList{QStringLiteral("A")});
    EXPECT_EQ(kl.asString(Comment), QString());
}

TEST_P(StoreClientTable, GridValuesMatchTheRecordsAcrossPagesAndFollowPosts)
{
    QStringList numbers;
    // Pads to three digits (N000 to N149), so the binary order of NrAvto matches i and valueAt(i)
    // can be checked against numbers[i].
    for (int i = 0; i < 150; ++i)
        numbers << QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
    addClients(kl, numbers);
    // Rows at both ends and around 64 are read, and out of order, so reads are not only
    // sequential.
    for (int i : {0, 63, 64, 65, 149, 1})
        EXPECT_EQ(kl.valueAt(i, NrAvto).toString(), numbers[i]) << i;
    // A row outside 0..149 gives an invalid QVariant rather than an error.
    EXPECT_FALSE(kl.valueAt(150, NrAvto).isValid());
    EXPECT_FALSE(kl.valueAt(-1, NrAvto).isValid());

    // Record 66 is grid row 65, because recNo is 1-based and valueAt is 0-based.
    kl.setRecNo(66);
    kl.edit();
    kl.setString(Car, QStringLiteral("typed"));
    EXPECT_EQ(kl.valueAt(65, Car).toString(), QStringLiteral("typed")); // the row being edited shows its buffer
    kl.post();
    kl.first();
    EXPECT_EQ(kl.valueAt(65, Car).toString(), QStringLiteral("typed"));
    // Row 64 never had Car set, so it reads as no value, not as empty text.
    EXPECT_FALSE(kl.valueAt(64, Car).isValid());
}

TEST_P(StoreVisitTable, TheFilterShowsOneClientsVisitsInInsertionOrder)
{
    visits.setFilter(QStringLiteral("Nr=5"));
    // setFilter only stores the text; records are hidden only once setFiltered(true) is called.
    EXPECT_EQ(visits.recordCount(), 5) << "a filter that is not switched on filters nothing";

    visits.setFiltered(true);
    EXPECT_EQ(visits.recordCount(), 3);
    // Switching filtering on moves to the first record that passes.
    EXPECT_EQ(visits.recNo(), 1);
    EXPECT_EQ(walk(visits, Odometr), (QStringList{QStringLiteral("v0"), QStringLiteral("v2"), QStringLiteral("v4")}));
    EXPECT_EQ(visits.valueAt(1, Odometr).toString(), QStringLiteral("v2"));

    visits.setFiltered(false);
    EXPECT_EQ(visits.recordCount(), 5);
    // Switching filtering off puts v0, the first of all records, back in view.
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v0"));
    visits.setFiltered(true);
    EXPECT_EQ(visits.recordCount(), 3);

    // A client without visits (or one not posted yet, "Nr=0") shows none.
    visits.setFilter(QStringLiteral("Nr=0"));
    EXPECT_EQ(visits.recordCount(), 0);
    EXPECT_TRUE(visits.isEmpty());
    // An empty view has record number 0, and its fields read as empty text.
    EXPECT_EQ(visits.recNo(), 0);
    EXPECT_EQ(visits.asString(Odometr), QString());
}

TEST_P(StoreVisitTable, FilterTextsAreReadLeniently)
{
    struct Case {
        const char *text;
        int count;
    };
    // Tolerated: spaces around the parts, a lower-case field name, a negative number, a quoted
    // text with a doubled quote, and empty text, which keeps all 5 records.
    const Case cases[] = {{"Nr=5", 3},         {"  Nr = 7  ", 1},     {"nr=3", 1},          {"Nr=-1", 0},
                          {"Odometr='v2'", 1}, {"Odometr = 'v'", 0},  {"Odometr='it''s'", 0}, {"", 5}};
    visits.setFiltered(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        visits.setFilter(QLatin1String(c.text));
        EXPECT_EQ(visits.recordCount(), c.count);
        // filter() gives the text back exactly as it was set, without normalising it.
        EXPECT_EQ(visits.filter(), QLatin1String(c.text));
    }
}

TEST_P(StoreVisitTable, ABadFilterTextIsRefusedByNameAndTheOldFilterStays)
{
    visits.setFilter(QStringLiteral("Nr=5"));
    visits.setFiltered(true);
    // Among the refused texts are a missing value, another operator, an unknown field, two
    // conditions, an unclosed quote, the blob column Data1_X and a number past the integer range.
    // Each refusal must quote the text, and the old filter must stay.
    for (const char *bad : {"Nr", "Nr=", "Nr=abc", "Nr>5", "Bogus=5", "Nr=5 and Nr=3", "Odometr='v2", "Data1_X=1",
                            "Nr=99999999999999999999"}) {
        SCOPED_TRACE(bad);
        const QString text = errorOf([&] { visits.setFilter(QLatin1String(bad)); });
        EXPECT_TRUE(text.contains(QLatin1String(bad))) << text.toStdString();
        EXPECT_EQ(visits.filter(), QStringLiteral("Nr=5"));
        EXPECT_EQ(visits.recordCount(), 3);
    }
}

TEST_P(StoreVisitTable, FindFirstMovesToTheFirstRecordPassingTheFilter)
{
    int scrolls = 0;
    visits.afterScroll = [&](Table &) { ++scrolls; };
    // Filtering is never switched on in this test, so findFirst uses the filter text only as a
    // search over all 5 records.
    visits.setFilter(QStringLiteral("Nr=7"));
    visits.last();
    scrolls = 0;
    EXPECT_TRUE(visits.findFirst());
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v3"));
    // Only v3 belongs to client 7; its place among all records is 4.
    EXPECT_EQ(visits.recNo(), 4); // filtering is off: the place in the whole table

    visits.setFilter(QStringLiteral("Nr=8"));
    // No match returns false and leaves both the position and the scroll count as they were.
    EXPECT_FALSE(visits.findFirst());
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v3"));

    visits.setFilter(QString());
    // An empty filter matches everything, so the search lands on the first record.
    EXPECT_TRUE(visits.findFirst());
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v0"));
}

TEST_P(StoreVisitTable, ARangeShowsTheRecordsHoldingItsValueWhateverTheFilter)
{
    struct Case {
        const char *what;
        QString field;
        QVariant value;
        const char *filter; // switched on when not empty
        QStringList shown;
    };
    // A range shows the records whose field equals the value; combined with a switched-on filter,
    // a record must pass both. The text " 7 " is converted to the integer 7. No value matches no
    // record. The quoted text in the last case is compared as a whole and matches no Odometr.
    const Case cases[] = {
        {"a client's visits, in insertion order", Nr, 5, "", {"v0", "v2", "v4"}},
        {"a number given as text", Nr, QStringLiteral(" 7 "), "", {"v3"}},
        {"a client without visits", Nr, 0, "", {}},
        {"no value matches nothing", Nr, QVariant(), "", {}},
        {"the filter narrows the range", Nr, 5, "Odometr='v2'", {"v2"}},
        {"the range narrows the filter", Nr, 3, "Odometr='v2'", {}},
        {"a text is bound, never spliced into the statement", Odometr, QStringLiteral("v1' OR 'a'='a"), "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        visits.setFiltered(false);
        visits.setFilter(QLatin1String(c.filter));
        visits.setFiltered(!QLatin1String(c.filter).isEmpty());
        visits.setRange(c.field, c.value);
        EXPECT_EQ(visits.recordCount(), int(c.shown.size()));
        EXPECT_EQ(walk(visits, Odometr), c.shown);
        EXPECT_EQ(visits.rangeField(), c.field);
    }

    visits.setFiltered(false);
    visits.setRange(Nr, QStringLiteral("5"));
    // The range value is kept as the field's type, so the text "5" comes back as the integer 5.
    EXPECT_EQ(visits.rangeValue(), QVariant(5)); // as the field holds it
    visits.clearRange();
    EXPECT_EQ(visits.recordCount(), 5);
    EXPECT_EQ(visits.rangeField(), QString());
    EXPECT_FALSE(visits.rangeValue().isValid());
}

TEST_P(StoreVisitTable, ARangeThatCannotBeUsedIsRefusedAndTheOldOneStays)
{
    visits.setRange(Nr, 5);
    struct Case {
        QString field;
        QVariant value;
        const char *named; // what the refusal names
    };
    // The refused ranges are text that is not a number, 99999999999 (past the integer range), an
    // unknown field and the blob field. The message must name the value or field, and the range
    // Nr=5 must stay.
    const Case cases[] = {{Nr, QStringLiteral("abc"), "abc"},
                          {Nr, 99999999999LL, "99999999999"},
                          {QStringLiteral("Bogus"), 5, "Bogus"},
                          {Curve, QByteArray("x"), "Data1_X"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        const QString text = errorOf([&] { visits.setRange(c.field, c.value); });
        EXPECT_TRUE(text.contains(QLatin1String(c.named))) << text.toStdString();
        EXPECT_EQ(visits.rangeValue(), QVariant(5));
        EXPECT_EQ(visits.recordCount(), 3);
    }
}

TEST_P(StoreVisitTable, SettingARangePostsFirstAndStartsAtItsFirstRecordWithoutAfterScroll)
{
    int scrolls = 0;
    visits.afterScroll = [&](Table &) { ++scrolls; };
    visits.setRange(Nr, 5);
    // Inside the range, record 3 is v4.
    visits.setRecNo(3);
    visits.edit();
    visits.setString(Odometr, QStringLiteral("typed"));
    scrolls = 0;

    // The same client chosen again: its first visit, the edit stored.
    visits.setRange(Nr, 5);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(visits.state(), TableState::Browse);
    EXPECT_EQ(visits.recNo(), 1);
    EXPECT_TRUE(visits.bof());
    EXPECT_EQ(walk(visits, Odometr),
              (QStringList{QStringLiteral("v0"), QStringLiteral("v2"), QStringLiteral("typed")}));

    // A record moved out of the range leaves the view when posted.
    visits.setRecNo(2);
    visits.edit();
    // Record 2 of the range is v2; moved to client 3, it leaves the view when posted, and "typed"
    // takes place 2.
    visits.setInteger(Nr, 3);
    visits.post();
    EXPECT_EQ(visits.recordCount(), 2);
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("typed"));

    // A search finds only records of the range.
    visits.setFilter(QStringLiteral("Odometr='v2'"));
    // v2 no longer belongs to client 5, so the search inside the range misses it even though it
    // still exists.
    EXPECT_FALSE(visits.findFirst());
    visits.setFilter(QStringLiteral("Odometr='typed'"));
    EXPECT_TRUE(visits.findFirst());
    EXPECT_EQ(visits.recNo(), 2);
}

TEST_P(StoreClientTable, ARangeOnTheNumberTheStoreGivesFindsThatClient)
{
    addClients(kl, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    kl.setRecNo(2);
    // b is the number the store gave B; a range on this auto-number shows only B.
    const int b = kl.asInteger(Nr);
    kl.setRange(Nr, b);
    EXPECT_EQ(walk(kl, NrAvto), QStringList{QStringLiteral("B")});
}

TEST_P(StoreVisitTable, APostedVisitThatFailsTheFilterLeavesTheView)
{
    visits.setFilter(QStringLiteral("Nr=5"));
    visits.setFiltered(true);
    visits.setRecNo(2);
    visits.edit();
    // Record 2 of the filtered view is v2; given to client 3, it fails Nr=5 when posted.
    visits.setInteger(Nr, 3);
    visits.post();
    EXPECT_EQ(visits.recordCount(), 2);
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v4"));
    // The next record, v4, takes the vacated place 2.
    EXPECT_EQ(visits.recNo(), 2);
}

TEST_P(StoreVisitTable, RefreshShowsRecordsStoredElsewhereAndKeepsTheCurrentOne)
{
    // Record 3 is v2.
    visits.setRecNo(3);
    rawUpdate(db, QStringLiteral("INSERT INTO dt_data (\"Nr\", \"Odometr\") VALUES (9, \'v5\')"));
    // The outside insert stays unseen until refresh is called.
    EXPECT_EQ(visits.recordCount(), 5);
    visits.refresh();
    EXPECT_EQ(visits.recordCount(), 6);
    // refresh keeps the same record current; the new v5 comes after the others in insertion order.
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v2"));

    rawUpdate(db, QStringLiteral("DELETE FROM dt_data WHERE \"Odometr\" = \'v2\'"));
    visits.refresh();
    // Once the current record is gone, refresh keeps the position, so v3 becomes record 3.
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("v3")); // the record at its place
    EXPECT_EQ(visits.recNo(), 3);
}

TEST_P(StoreVisitTable, AFieldWithoutAValueReadsAsNothingOfItsKind)
{
    visits.insert();
    // Pass 0 checks the unposted insert buffer; pass 1 checks the record after posting it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in the buffer" : "stored");
        EXPECT_TRUE(visits.isNull(Odometr));
        EXPECT_EQ(visits.asString(Odometr), QString());
        EXPECT_EQ(visits.asInteger(visits::flowBefore(1)), 0);
        // Odometr holds text, so its missing value reads as 0 when asked for as an integer.
        EXPECT_EQ(visits.asInteger(Odometr), 0);
        EXPECT_EQ(visits.asFloat(visits::Prm1), 0.0);
        EXPECT_FALSE(visits.asDateTime(visits::Date).isValid());
        EXPECT_FALSE(visits.value(visits::Prm2).isValid());
        EXPECT_TRUE(visits.isNull(Curve));
        EXPECT_EQ(visits.blob(Curve).size(), 0);
        visits.post();
    }
}

TEST_P(StoreVisitTable, NumbersAndTextConvertBothWays)
{
    visits.insert();
    // The spaces are trimmed when the text is converted for the integer field, so it reads back as
    // 42 and as "42".
    visits.setString(visits::flowBefore(1), QStringLiteral(" 42 "));
    visits.setFloat(visits::Prm1, 2.5);
    visits.setString(visits::Prm2, QStringLiteral("0.125"));
    // Odometr is a text field, so the integer is stored as the text "123456".
    visits.setInteger(Odometr, 123456);
    visits.post();
    EXPECT_EQ(visits.asInteger(visits::flowBefore(1)), 42);
    EXPECT_EQ(visits.asString(visits::flowBefore(1)), QStringLiteral("42"));
    EXPECT_EQ(visits.asFloat(visits::Prm1), 2.5);
    EXPECT_EQ(visits.asString(visits::Prm1), QStringLiteral("2.5"));
    EXPECT_EQ(visits.asFloat(visits::Prm2), 0.125);
    EXPECT_EQ(visits.asString(Odometr), QStringLiteral("123456"));
    EXPECT_EQ(visits.asInteger(Odometr), 123456);
    EXPECT_EQ(visits.value(visits::flowBefore(1)), QVariant(42));
}

namespace {

// Each case gives the change made to a posted visit's curve, plus the bytes and the null flag
// expected afterwards.
struct BlobCase {
    const char *name;
    std::function<void(Table &)> write; // runs on a visit in insert state, then on it in edit state
    QByteArray expected;
    bool null;
};

} // namespace

TEST_P(StoreVisitTable, BlobsKeepZeroBytesApartFromNoValueAndReplaceOldContent)
{
    // The old content is longer than each new one, so any leftover tail would show in the
    // comparison.
    const QByteArray old("old content, longer than the new");
    const BlobCase cases[] = {
        {"left alone", [](Table &) {}, old, false},
        {"zero bytes", [](Table &t) { t.setBlob(Curve, QByteArray()); }, QByteArray(), false},
        {"replaced", [](Table &t) { t.setBlob(Curve, QByteArray("new", 3)); }, QByteArray("new"), false},
        {"cleared", [](Table &t) { t.clearField(Curve); }, QByteArray(), true},
        {"bytes with zeros", [](Table &t) { t.setBlob(Curve, QByteArray("\0a\0", 3)); }, QByteArray("\0a\0", 3), false},
    };
    for (const BlobCase &c : cases) {
        SCOPED_TRACE(c.name);
        visits.insert();
        visits.setBlob(Curve, old);
        visits.post();
        visits.edit();
        c.write(visits);
        visits.post();

        // A freshly opened table reads the store itself; the new visit is its last record because
        // visits keep insertion order.
        Table fresh(db, visitTable());
        fresh.open();
        fresh.last();
        for (Table *t : {&visits, &fresh}) {
            EXPECT_EQ(t->blob(Curve), c.expected);
            EXPECT_EQ(t->isNull(Curve), c.null);
            EXPECT_EQ(BlobReader(*t, Curve).size(), c.expected.size());
        }
    }

    // A visit whose curve was never written reads as zero bytes, and as no value.
    addVisit(visits, 1, QStringLiteral("bare"));
    EXPECT_TRUE(visits.isNull(Curve));
    EXPECT_EQ(visits.blob(Curve), QByteArray());
    EXPECT_FALSE(visits.value(Curve).isValid());
    EXPECT_EQ(visits.valueAt(visits.recordCount() - 1, Curve).toByteArray(), QByteArray());
}

TEST_P(StoreVisitTable, BlobStreamsWriteAndReadPieceByPiece)
{
    QByteArray bytes(1000, '\0');
    // i*7 wraps around the char type; since 7 is odd, the bytes run through all 256 values, zero
    // included.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);

    visits.insert();
    {
        BlobWriter w(visits, Curve);
        // Pieces of 1, 7, 0 and 992 bytes add up to the 1000 bytes, including a write of zero
        // length.
        w.write(bytes.constData(), 1);
        w.write(bytes.constData() + 1, 7);
        w.write(bytes.constData() + 8, 0);
        w.write(bytes.constData() + 8, 992);
    } // the destructor puts the bytes into the record
    visits.post();

    BlobReader r(visits, Curve);
    ASSERT_EQ(r.size(), 1000);
    QByteArray back;
    char chunk[64];
    // With 64-byte chunks this is 15 full reads and one of 40; the loop stops at the first read
    // that returns 0.
    for (qint64 n; (n = r.read(chunk, sizeof chunk)) > 0;)
        back.append(chunk, n);
    EXPECT_EQ(back, bytes);
    // Once the end is reached, further reads keep returning 0.
    EXPECT_EQ(r.read(chunk, sizeof chunk), 0);

    // A writer that writes nothing still discards the old content.
    visits.edit();
    BlobWriter empty(visits, Curve);
    empty.close();
    visits.post();
    EXPECT_EQ(BlobReader(visits, Curve).size(), 0);
    // An empty write leaves zero bytes, which is not the same as no value.
    EXPECT_FALSE(visits.isNull(Curve));

    // A writer needs a record in edit or insert state, and a blob field.
    EXPECT_THROW({ BlobWriter w(visits, Curve); }, StoreError);
    visits.edit();
    // Odometr is text, so neither a writer nor a reader may be opened on it.
    EXPECT_THROW({ BlobWriter w(visits, Odometr); }, StoreError);
    EXPECT_THROW({ BlobReader r(visits, Odometr); }, StoreError);
}

TEST_P(StoreTimeStamps, TimeStampsAreCutToTheSecondAndADateKeepsOnlyTheDay)
{
    const QDateTime moment(QDate(2024, 3, 9), QTime(17, 45, 12, 789));
    Table visits(db, visitTable());
    visits.open();
    visits.insert();
    visits.setDateTime(visits::Date, moment);
    visits.post();
    // The 789 ms are dropped rather than rounded, and the stamp comes back as local time.
    EXPECT_EQ(visits.asDateTime(visits::Date), QDateTime(QDate(2024, 3, 9), QTime(17, 45, 12)));
    EXPECT_EQ(visits.asDateTime(visits::Date).timeSpec(), Qt::LocalTime);
    EXPECT_EQ(visits.asString(visits::Date), QStringLiteral("2024-03-09 17:45:12"));
    // The store holds the stamp as text down to the second.
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT \"Date\" FROM dt_data")).toString(), QStringLiteral("2024-03-09 17:45:12"));

    Table kl(db, clientTable());
    kl.open();
    kl.insert();
    // An empty registration number is still a value, so this client can be posted.
    kl.setString(NrAvto, QString());
    kl.setDateTime(clients::Date, moment);
    kl.post();
    // The client's Date field holds only the day: it reads back as midnight, and value() gives a
    // QDate.
    EXPECT_EQ(kl.asDateTime(clients::Date), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_EQ(kl.value(clients::Date), QVariant(QDate(2024, 3, 9)));
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT \"Date\" FROM dt_klient")).toString(), QStringLiteral("2024-03-09"));

    // A moment given in another time zone is stored as the local moment.
    const QDateTime utc = moment.toUTC();
    visits.insert();
    // The UTC form of the same moment is turned back into local time before it is cut to the
    // second.
    visits.setDateTime(visits::Date, utc);
    visits.post();
    EXPECT_EQ(visits.asDateTime(visits::Date), QDateTime(QDate(2024, 3, 9), QTime(17, 45, 12)));

    const QDateTime now = nowToSecond();
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    // nowToSecond gives local time with no milliseconds, within one second of the clock.
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 1);
}
