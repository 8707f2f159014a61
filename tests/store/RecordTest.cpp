/*
 * Tests reading single records by key and lists of records by a field's value straight from the
 * store, without going through the open tables. The fixture opens the clients and visits tables,
 * stores two clients and three visits, and gives the second visit a date, a flow, one curve blob
 * and one empty blob. Each test reads with readRecord or readRecords, then checks the values and
 * that the open Table objects keep their record, state and unposted edits.
 */
#include "StoreTestSupport.h"

#include "store/Record.h"

using namespace brx::store;
using namespace brx::store::test;

namespace {

// Fixed moment stored in v1's date, expected back unchanged from both asDateTime and value.
const QDateTime kMoment(QDate(2024, 5, 6), QTime(7, 8, 9));

class StoreRecordRead : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        kl.open();
        addClients(kl, {QStringLiteral("A1"), QStringLiteral("B2")});
        data.open();
        // Visits of clients 5, 3, 5 as v0 ... v2; v1 has a date, flows and a curve.
        for (int i = 0; i < 3; ++i)
            addVisit(data, i == 1 ? 3 : 5, QStringLiteral("v%1").arg(i));
        // Record numbers start at 1, so 2 selects v1, the visit of client 3.
        data.setRecNo(2);
        data.edit();
        data.setDateTime(visits::Date, kMoment);
        data.setInteger(visits::flowBefore(2), 42);
        data.setBlob(visits::channelCurve(1).x, kCurve);
        // An empty but present blob, kept apart from curve 2, which is never set and so stays
        // null.
        data.setBlob(visits::channelCurve(1).y, QByteArray());
        data.post();
    }

    Table kl{db, clientTable()};
    Table data{db, visitTable()};
    // The explicit length of 8 keeps the leading zero byte from ending the data, so the blob holds
    // all eight bytes.
    const QByteArray kCurve{"\x00\x01\x02\x03\x04\x05\x06\x07", 8};
};

BRX_ON_BOTH_ENGINES(StoreRecordRead);

} // namespace

TEST_P(StoreRecordRead, AVisitReadByKeyHasItsValuesWhileTheTablesStayWhereTheyAre)
{
    // The fixture leaves the table on v1, so this is v1's key; 0 would mean no current record.
    const qint64 key = data.recordKey();
    ASSERT_NE(key, 0);
    // Moving to v2 and leaving an unposted edit lets the read below show that it neither scrolls
    // nor disturbs the table.
    data.setRecNo(3);
    data.edit();
    data.setString(visits::Odometr, QStringLiteral("unposted"));
    int scrolls = 0;
    // Any scroll caused by readRecord would be counted here.
    data.afterScroll = [&](Table &) { ++scrolls; };

    const std::optional<Record> v = readRecord(db, visitTable(), key);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->key(), key);
    EXPECT_EQ(v->asString(visits::Odometr), QStringLiteral("v1"));
    EXPECT_EQ(v->asInteger(visits::Nr), 3);
    EXPECT_EQ(v->asInteger(visits::flowBefore(2)), 42);
    EXPECT_EQ(v->asString(visits::flowBefore(2)), QStringLiteral("42"));
    EXPECT_EQ(v->asDateTime(visits::Date), kMoment);
    EXPECT_EQ(v->value(visits::Date), QVariant(kMoment));
    EXPECT_EQ(v->blob(visits::channelCurve(1).x), kCurve);
    // Zero bytes and no value read alike, and only the latter is null.
    EXPECT_EQ(v->blob(visits::channelCurve(1).y).size(), 0);
    EXPECT_FALSE(v->isNull(visits::channelCurve(1).y));
    EXPECT_TRUE(v->isNull(visits::channelCurve(2).x));
    EXPECT_EQ(v->blob(visits::channelCurve(2).x).size(), 0);
    // A field without a value reads as nothing of its kind.
    EXPECT_TRUE(v->isNull(visits::Prm1));
    EXPECT_EQ(v->asFloat(visits::Prm1), 0.0);
    EXPECT_EQ(v->asString(visits::Comment), QString());

    EXPECT_EQ(data.recNo(), 3);
    EXPECT_EQ(data.state(), TableState::Edit);
    EXPECT_EQ(data.asString(visits::Odometr), QStringLiteral("unposted"));
    EXPECT_EQ(scrolls, 0);
    // What is read is what is stored, not what is being typed elsewhere.
    EXPECT_EQ(readRecord(db, visitTable(), data.recordKey())->asString(visits::Odometr), QStringLiteral("v2"));
}

TEST_P(StoreRecordRead, RecordsAreFoundByTheirKeyInEveryTable)
{
    kl.setRecNo(2);
    const std::optional<Record> client = readRecord(db, clientTable(), kl.recordKey());
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->key(), kl.asInteger(clients::Nr)); // a client's key is its number
    EXPECT_EQ(client->asString(clients::NrAvto), QStringLiteral("B2"));

    // An unknown or zero key gives an empty optional rather than an error.
    EXPECT_FALSE(readRecord(db, clientTable(), 999999).has_value());
    EXPECT_FALSE(readRecord(db, visitTable(), 0).has_value());

    const std::vector<Record> settingsRows = readRecords(db, settingsTable());
    ASSERT_EQ(settingsRows.size(), 1u);
    EXPECT_EQ(settingsRows.front().asInteger(settings::ColorEt), kBaseColours[6]);
}

TEST_P(StoreRecordRead, AClientsVisitsComeInTheTablesOrderWithTheirBlobsOnlyWhenAsked)
{
    struct Case {
        QVariant client;
        QStringList odometers;
    };
    // The string "3" finds client 3 as the integer would, an unmatched number or a null value
    // yields no rows, and client 5's visits come in stored order, v0 before v2.
    const Case cases[] = {{5, {"v0", "v2"}}, {QStringLiteral("3"), {"v1"}}, {7, {}}, {QVariant(), {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.client.toString().toStdString());
        QStringList odometers;
        for (const Record &r : readRecords(db, visitTable(), visits::Nr, c.client))
            odometers << r.asString(visits::Odometr);
        EXPECT_EQ(odometers, c.odometers);
    }

    // Without Blobs::Read the blob columns are not loaded, so asking for one fails with an error
    // naming the field.
    const std::vector<Record> without = readRecords(db, visitTable(), visits::Nr, 3);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_TRUE(errorOf([&] { without.front().blob(visits::channelCurve(1).x); }).contains(QLatin1String("Data1_X")));
    const std::vector<Record> with = readRecords(db, visitTable(), visits::Nr, 3, Blobs::Read);
    ASSERT_EQ(with.size(), 1u);
    EXPECT_EQ(with.front().blob(visits::channelCurve(1).x), kCurve);
}

TEST_P(StoreRecordRead, WhatCannotBeReadIsRefusedByName)
{
    // The fixture's table is on v1, so these reads run against v1.
    const Record v = *readRecord(db, visitTable(), data.recordKey());
    struct Case {
        const char *what;
        std::function<void()> read;
        const char *named;
    };
    const Case cases[] = {
        {"unknown field", [&] { v.asString(QStringLiteral("Bogus")); }, "Bogus"},
        {"a blob as text", [&] { v.asString(visits::channelCurve(1).x); }, "Data1_X"},
        {"text as a blob", [&] { v.blob(visits::Odometr); }, "Odometr"},
        {"selecting by a blob", [&] { readRecords(db, visitTable(), visits::channelCurve(1).x, QByteArray("x")); },
         "Data1_X"},
        {"a value the field cannot hold", [&] { readRecords(db, visitTable(), visits::Nr, QStringLiteral("abc")); },
         "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure must name the field or the value at fault.
        const QString text = errorOf(c.read);
        EXPECT_TRUE(text.contains(QLatin1String(c.named))) << text.toStdString();
    }

    // Once the database is closed, even a plain read by key fails with some message.
    db.close();
    EXPECT_FALSE(errorOf([&] { readRecord(db, visitTable(), 1); }).isEmpty());
}

TEST_P(StoreRecordRead, ARecordBeingInsertedHasNoKeyYet)
{
    // Insert gives an unposted row with no key; cancel returns to a stored record.
    data.insert();
    EXPECT_EQ(data.recordKey(), 0);
    data.cancel();
    EXPECT_NE(data.recordKey(), 0);
    // No visit has client 99, so the range leaves the view empty.
    data.setRange(visits::Nr, 99);
    EXPECT_EQ(data.recordKey(), 0); // an empty view has no current record
}
