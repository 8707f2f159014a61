// What becomes of old values that do not fit the store's fields, on tables
// made up in memory: nothing is cut or dropped without a line in the summary
// that names the record and keeps the old value.

#include "StoreTestSupport.h"
#include "import/Importer.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace brx::import::test {
namespace {

using namespace brx::store;
using namespace brx::store::test;

// A SourceTable served from lists in memory, so the importer can be fed values of any kind; record
// expects an index from 0 to recordCount() - 1.
class MemoryTable : public SourceTable {
public:
    MemoryTable(QString file, QList<SourceField> fields, QList<QVariantList> records = {})
        : m_file(std::move(file)), m_fields(std::move(fields)), m_records(std::move(records))
    {
    }
    QString fileName() const override { return m_file; }
    const QList<SourceField> &fields() const override { return m_fields; }
    int recordCount() const override { return int(m_records.size()); }
    QVariantList record(int index) override { return m_records[index]; }

private:
    QString m_file;
    QList<SourceField> m_fields;
    QList<QVariantList> m_records;
};

// Builds old tables around the given visits: one client, registration A1 with number 1, so visits
// with Nr 1 belong to it, and etalon and settings tables with no fields or records.
OldTables tablesWithVisits(const QList<SourceField> &visitFields, const QList<QVariantList> &visits)
{
    OldTables t;
    t.clients = std::make_unique<MemoryTable>(
        QStringLiteral("dt_klient.DB"),
        QList<SourceField>{{QStringLiteral("NrAvto"), SourceKind::Text, 12}, {QStringLiteral("Nr"), SourceKind::Integer, 0}},
        QList<QVariantList>{{QStringLiteral("A1"), 1}});
    t.visits = std::make_unique<MemoryTable>(QStringLiteral("dt_data.DB"), visitFields, visits);
    t.etalons = std::make_unique<MemoryTable>(QStringLiteral("dt_etalon.db"), QList<SourceField>{});
    t.settings = std::make_unique<MemoryTable>(QStringLiteral("dt_brovo.DB"), QList<SourceField>{});
    return t;
}

// Returns the first note on that file and field whose reason contains words, or null; empty words
// match any reason, which is how a test checks that a field has no note at all.
const ImportNote *noteOn(const ImportSummary &s, const QString &file, const QString &field, const QString &words)
{
    for (const ImportNote &n : s.notes)
        if (n.file == file && n.field == field && n.reason.contains(words))
            return &n;
    return nullptr;
}

struct Case {
    const char *name;
    const char *field;      // of the visit table
    SourceKind kind;
    QVariant value;
    const char *stored;     // as the visit's field reads back (asString)
    const char *noteWords;  // empty: no note
};

const std::vector<Case> &cases()
{
    // Each case puts one old value into one visit field and gives what the store must read back
    // and the words of the expected note, e.g. 12.5 into the whole-number TestA_1 reads back 13
    // with a note saying rounded, while 3000000000 there is left empty with an out-of-range note.
    static const std::vector<Case> all = {
        {"TextFits", "Odometr", SourceKind::Text, QStringLiteral("12345678901234567890"), "12345678901234567890", ""},
        {"TextTooLongIsCutAndKept", "Odometr", SourceKind::Text, QStringLiteral("123456789012345678901"),
         "12345678901234567890", "longer than 20 characters"},
        {"WholeNumberAsText", "Odometr", SourceKind::Integer, qlonglong(123456), "123456", ""},
        {"NumberAsText", "Odometr", SourceKind::Float, 1234.5, "1234.5", ""},
        {"FractionInWholeField", "TestA_1", SourceKind::Float, 12.5, "13", "rounded"},
        {"WholeNumberFromFloat", "TestA_1", SourceKind::Float, 40.0, "40", ""},
        {"NumberOutOfRange", "TestA_1", SourceKind::Integer, qlonglong(3000000000LL), "", "outside the range"},
        {"LogicalAsInteger", "TestA_2", SourceKind::Logical, true, "1", ""},
        {"DecimalAsFloat", "Prm1", SourceKind::Decimal, QStringLiteral("-12.3400"), "-12.34", ""},
        {"TextNotANumber", "Prm1", SourceKind::Text, QStringLiteral("n/a"), "", "not a number"},
        {"DayAsDateTime", "Date", SourceKind::Date, QDate(2001, 2, 3), "2001-02-03 00:00:00", ""},
        {"StampCutToTheSecond", "Date", SourceKind::Timestamp,
         QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 999), Qt::UTC), "2001-02-03 04:05:06", ""},
        {"MemoLineBreaks", "Comment", SourceKind::Memo, QStringLiteral("a\r\nb\r\n"), "a\nb\n", ""},
        {"BlobIntoText", "Odometr", SourceKind::Blob, QByteArray("\x01\x02", 2), "", "another kind"},
    };
    return all;
}

class MappingTest : public StoreTest {};

TEST_F(MappingTest, OldValuesThatDoNotFitAreChangedLittleAndListed)
{
    // All cases share one store, so both tables are emptied first; otherwise visits of earlier
    // cases would change which visit is record 2.
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        rawUpdate(db, QStringLiteral("DELETE FROM dt_data"));
        rawUpdate(db, QStringLiteral("DELETE FROM dt_klient"));
        const QString field = QString::fromLatin1(c.field);
        // The value in the second record, so that the note must name record 2.
        OldTables t = tablesWithVisits({{QStringLiteral("Nr"), SourceKind::Integer, 0}, {field, c.kind, 0}},
                                       {{1, QVariant()}, {1, c.value}});
        Importer importer(db);
        const ImportSummary s = importer.run(t);
        Table data(db, visitTable());
        data.open();
        // Moves to the second imported visit, the one that carried the case's value.
        data.setRecNo(2);
        EXPECT_EQ(data.asString(field), QString::fromUtf8(c.stored));
        const QString words = QString::fromLatin1(c.noteWords);
        const ImportNote *n = noteOn(s, QStringLiteral("dt_data.DB"), field, words);
        // A value that fits must leave no note of any reason on its field.
        if (words.isEmpty()) {
            EXPECT_EQ(noteOn(s, QStringLiteral("dt_data.DB"), field, QString()), nullptr);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->records, QList<int>{2});
        // For text the note keeps the whole old value, e.g. all 21 characters, not the 20 that
        // were stored.
        if (c.kind == SourceKind::Text) {
            EXPECT_EQ(n->values, QStringList{c.value.toString()});
        }
    }
}

TEST_F(MappingTest, FieldsOnOnlyOneSideAreListed)
{
    // Mechanic exists only in the old visit table and Odometr only in the store; the second visit
    // has no Mechanic value.
    OldTables t = tablesWithVisits({{QStringLiteral("Nr"), SourceKind::Integer, 0},
                                    {QStringLiteral("Mechanic"), SourceKind::Text, 20}},
                                   {{1, QStringLiteral("Петров")}, {1, QVariant()}, {1, QStringLiteral("Иванов")}});
    const ImportSummary s = Importer(db).run(t);
    const ImportNote *lost = noteOn(s, QStringLiteral("dt_data.DB"), QStringLiteral("Mechanic"), QStringLiteral("no such field"));
    ASSERT_NE(lost, nullptr);
    // Only records 1 and 3 held a Mechanic value that was lost; the null in record 2 is not
    // listed.
    EXPECT_EQ(lost->records, (QList<int>{1, 3}));
    const ImportNote *empty = noteOn(s, QStringLiteral("dt_data.DB"), visits::Odometr, QStringLiteral("left empty"));
    ASSERT_NE(empty, nullptr);
    // A store field the old table lacks is noted once, with no record numbers.
    EXPECT_TRUE(empty->records.isEmpty());
    // The settings table has no records, so a note on dt_brovo.DB with no field says so.
    EXPECT_NE(noteOn(s, QStringLiteral("dt_brovo.DB"), QString(), QStringLiteral("no settings record")), nullptr);
}

TEST_F(MappingTest, ClientsWithTheSameRegistrationAfterCuttingBecomeOne)
{
    // Two old registration numbers that differ only past our 12 characters.
    OldTables t = tablesWithVisits({{QStringLiteral("Nr"), SourceKind::Integer, 0}}, {{2}});
    // Both 14-character registrations become ABCDEFGHIJKL when cut to the store's 12 characters,
    // so the second old client is merged into the first instead of being added.
    t.clients = std::make_unique<MemoryTable>(
        QStringLiteral("dt_klient.DB"),
        QList<SourceField>{{QStringLiteral("NrAvto"), SourceKind::Text, 15}, {QStringLiteral("Nr"), SourceKind::Integer, 0}},
        QList<QVariantList>{{QStringLiteral("ABCDEFGHIJKL-1"), 1}, {QStringLiteral("ABCDEFGHIJKL-2"), 2}});
    const ImportSummary s = Importer(db).run(t);
    EXPECT_EQ(s.clients.added, 1);
    EXPECT_EQ(s.mergedClients, 1);
    Table data(db, visitTable());
    data.open();
    EXPECT_EQ(data.asInteger(visits::Nr), 1); // the visit of old client 2 stays with "its" registration
    const ImportNote *cut = noteOn(s, QStringLiteral("dt_klient.DB"), clients::NrAvto, QStringLiteral("longer"));
    ASSERT_NE(cut, nullptr);
    // The cut note keeps both full old values, in client file order.
    EXPECT_EQ(cut->values, (QStringList{"ABCDEFGHIJKL-1", "ABCDEFGHIJKL-2"}));
}

} // namespace
} // namespace brx::import::test
