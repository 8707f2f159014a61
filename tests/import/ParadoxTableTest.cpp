// Reading Paradox table files: code pages, field kinds, and the files of an
// old folder found whatever the case of their names.

#include "OldBase.h"
#include "import/ParadoxTable.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brx::import::test {
namespace {

struct CodePageCase {
    const char *name;
    int header;       // the code page the file's header names (0: none)
    int given;        // the one given to the reader (0: none)
    QByteArray bytes; // as stored
    QString text;     // as read
    bool remark;      // a byte had no character
};

TEST(ParadoxTableTest, TextsAreReadInTheTablesCodePage)
{
    const std::vector<CodePageCase> cases = {
        {"Windows1251", 1251, 0, "\xC0\xE1\xE2 \xB9 5", QStringLiteral("Абв № 5"), false},
        {"NoneMeansWindows1251", 0, 0, "\xC0\xE1\xE2", QStringLiteral("Абв"), false},
        {"Dos866", 866, 0, "\x80\xA1\xA2", QStringLiteral("Абв"), false},
        {"GivenOverTheHeader", 437, 1251, "\xC0\xE1\xE2", QStringLiteral("Абв"), false},
        // Twelve signs of three UTF-8 bytes each fill the field exactly.
        {"FullFieldOfWideSigns", 1251, 0, QByteArray(12, '\xB9'), QString(12, QChar(0x2116)), false},
        {"UndefinedByte", 1251, 0, "a\x98z", QStringLiteral("a\uFFFDz"), true},
    };
    for (const CodePageCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("t.DB"));
        {
            brx::test::ParadoxWriter w(path, {{"Name", pxfAlpha, 12}, {"Note", pxfMemoBLOb, 11}}, c.header);
            // The memo is longer than its part in the record: it lies in the blob file.
            w.add({c.bytes, c.bytes + QByteArray(4, ' ') + c.bytes});
        }
        ParadoxTable t(path, c.given);
        ASSERT_EQ(t.recordCount(), 1);
        const QVariantList r = t.record(0);
        EXPECT_EQ(r[0].toString(), c.text);
        EXPECT_EQ(r[1].toString(), c.text + QStringLiteral("    ") + c.text);
        EXPECT_EQ(t.takeRemarks().size(), c.remark ? 2 : 0);
    }
}

TEST(ParadoxTableTest, ATextInAnotherCodePageThanTheTablesIsRefusedNamingIt)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("t.DB"));
    {
        // The header says code page 866; the plate was written in Windows-1251.
        brx::test::ParadoxWriter w(path, {{"NrAvto", pxfAlpha, 12}}, 866);
        w.add({QByteArray("\xC0\xC2 123")});
    }
    try {
        ParadoxTable(path).record(0);
        FAIL() << "read as box drawing";
    } catch (const ImportError &e) {
        for (const char *part : {"record 1", "NrAvto", "code page 866", "--codepage 1251"})
            EXPECT_TRUE(e.text().contains(QLatin1String(part))) << part << ": " << e.text().toStdString();
    }
    // Named rightly, it reads as written.
    EXPECT_EQ(ParadoxTable(path, 1251).record(0)[0].toString(), QStringLiteral("АВ 123"));
}

TEST(ParadoxTableTest, EveryKindOfFieldReadsAsWritten)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("kinds.db"));
    const QDateTime stamp(QDate(1999, 12, 31), QTime(23, 59, 58, 500), Qt::UTC);
    {
        brx::test::ParadoxWriter w(path, {{"S", pxfShort, 2}, {"L", pxfLong, 4}, {"A", pxfAutoInc, 4},
                                          {"N", pxfNumber, 8}, {"B", pxfLogical, 1}, {"D", pxfDate, 4},
                                          {"T", pxfTime, 4}, {"TS", pxfTimestamp, 8}, {"Blob", pxfBLOb, 10}});
        w.add({-3, -70000, 5, 2.75, true, QDate(1, 1, 1), QTime(12, 34, 56, 789), stamp, QByteArray(1, '\0')});
        w.add({});
        w.setLastAutoIncrement(9);
    }
    ParadoxTable t(path);
    const QList<SourceKind> kinds{SourceKind::Integer, SourceKind::Integer, SourceKind::Integer,
                                  SourceKind::Float,   SourceKind::Logical, SourceKind::Date,
                                  SourceKind::Time,    SourceKind::Timestamp, SourceKind::Blob};
    ASSERT_EQ(t.fields().size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(t.fields()[i].kind, kinds[i]) << i;
    const QVariantList r = t.record(0);
    EXPECT_EQ(r[0].toLongLong(), -3);
    EXPECT_EQ(r[1].toLongLong(), -70000);
    EXPECT_EQ(r[2].toLongLong(), 5);
    EXPECT_EQ(r[3].toDouble(), 2.75);
    EXPECT_EQ(r[4].toBool(), true);
    EXPECT_EQ(r[5].toDate(), QDate(1, 1, 1));
    EXPECT_EQ(r[6].toTime(), QTime(12, 34, 56, 789));
    EXPECT_EQ(r[7].toDateTime(), stamp);
    EXPECT_EQ(r[8].toByteArray(), QByteArray(1, '\0'));
    for (const QVariant &v : t.record(1))
        EXPECT_FALSE(v.isValid());
    EXPECT_EQ(t.lastAutoIncrement(), 9);
}

// A stored date, time or time stamp that no calendar day or time of day
// matches is left empty with a remark; the last day and the last
// millisecond the tables can hold are kept.
TEST(ParadoxTableTest, DatesAndTimesNoCalendarHasAreLeftEmptyWithARemark)
{
    struct Case {
        const char *name;
        QVariantList stored; // time stamp, date, time: one of them set
        bool kept;
    };
    constexpr double kMsPerDay = 86400000.0;
    constexpr int kDaysTo10000 = 3652059; // 1 January of the year 1 is day 1
    const std::vector<Case> cases = {
        {"StampBeyondAnyInteger", {1e300, {}, {}}, false},
        {"StampBelowAnyInteger", {-1e300, {}, {}}, false},
        {"StampBeforeDayOne", {-1.0, {}, {}}, false},
        {"StampInTheYear10000", {(kDaysTo10000 + 1) * kMsPerDay, {}, {}}, false},
        {"StampNotANumber", {qQNaN(), {}, {}}, false},
        {"StampInfinite", {qInf(), {}, {}}, false},
        {"LastStamp", {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), {}, {}}, true},
        {"DateBeyondAnyCalendar", {{}, 0x7FFFFFFF, {}}, false},
        {"DateBeforeDayOne", {{}, -5, {}}, false},
        {"DayZero", {{}, 0, {}}, false},
        {"DateInTheYear10000", {{}, kDaysTo10000 + 1, {}}, false},
        {"LastDate", {{}, QDate(9999, 12, 31), {}}, true},
        {"TimeBeforeMidnight", {{}, {}, -1}, false},
        {"TimePastTheDay", {{}, {}, int(kMsPerDay)}, false},
        {"LastTime", {{}, {}, QTime(23, 59, 59, 999)}, true},
    };
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("times.DB"));
    {
        brx::test::ParadoxWriter w(path, {{"TS", pxfTimestamp, 8}, {"D", pxfDate, 4}, {"T", pxfTime, 4}});
        for (const Case &c : cases)
            w.add(c.stored);
    }
    ParadoxTable t(path);
    ASSERT_EQ(t.recordCount(), int(cases.size()));
    for (int i = 0; i < t.recordCount(); ++i) {
        const Case &c = cases[size_t(i)];
        SCOPED_TRACE(c.name);
        const int field = c.stored[0].isValid() ? 0 : c.stored[1].isValid() ? 1 : 2;
        const QVariantList r = t.record(i);
        const QList<std::pair<int, QString>> remarks = t.takeRemarks();
        if (c.kept) {
            EXPECT_EQ(r[field], c.stored[field]);
            EXPECT_TRUE(remarks.isEmpty());
            continue;
        }
        EXPECT_FALSE(r[field].isValid()) << r[field].toString().toStdString();
        ASSERT_EQ(remarks.size(), 1);
        EXPECT_EQ(remarks[0].first, field);
        EXPECT_TRUE(remarks[0].second.contains(QStringLiteral("left empty"))) << remarks[0].second.toStdString();
    }
}

TEST(ParadoxTableTest, BlobsOfEverySizeComeBackByteForByte)
{
    // Kept in the record, sharing a block with others, a block of their own,
    // and several megabytes; in a blob file of whole 4 KiB blocks.
    const std::vector<int> sizes = {1, 9, 10, 11, 100, 255, 256, 1000, 2047, 2048, 2049, 4086, 4096, 5000, 20000, 2000000};
    const auto bytesOf = [](int size, int seed) {
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            b[i] = char((i * 131 + seed * 17) ^ (i >> 8));
        return b;
    };
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("blobs.DB"));
    {
        brx::test::ParadoxWriter w(path, {{"A", pxfBLOb, 20}, {"B", pxfBLOb, 10}});
        for (size_t i = 0; i < sizes.size(); ++i)
            w.add({bytesOf(sizes[i], int(i)), bytesOf(sizes[sizes.size() - 1 - i], int(i) + 100)});
    }
    ASSERT_EQ(QFileInfo(brx::test::ParadoxWriter::blobFileOf(path)).size() % 4096, 0);
    ParadoxTable t(path);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const QVariantList r = t.record(int(i));
        EXPECT_EQ(r[0].toByteArray(), bytesOf(sizes[i], int(i))) << sizes[i];
        EXPECT_EQ(r[1].toByteArray(), bytesOf(sizes[sizes.size() - 1 - i], int(i) + 100)) << sizes[sizes.size() - 1 - i];
    }
}

TEST(ParadoxTableTest, TheOldFolderIsFoundWhateverTheCaseOfItsNames)
{
    QTemporaryDir tmp;
    const QString old = tmp.filePath(QStringLiteral("Old"));
    OldBase::write(old, {QStringLiteral("DT_KLIENT.DB"), QStringLiteral("dt_data.db"), QStringLiteral("Dt_Etalon.DB"),
                         QStringLiteral("dt_brovo.db")});
    QFile::rename(QDir(old).filePath(QStringLiteral("dt_data.MB")), QDir(old).filePath(QStringLiteral("dt_data.mb")));
    OldTables t = openOldBase(old);
    EXPECT_EQ(t.clients->fileName(), QStringLiteral("DT_KLIENT.DB"));
    EXPECT_EQ(t.visits->recordCount(), 4);
    // The curve is read from the renamed blob file.
    EXPECT_EQ(t.visits->record(0)[OldBase::curveField(0, true)].toByteArray(), current(2500));

    QFile::remove(QDir(old).filePath(QStringLiteral("dt_brovo.db")));
    try {
        openOldBase(old);
        ADD_FAILURE() << "a missing table was not noticed";
    } catch (const ImportError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("dt_brovo.DB"))) << e.text().toStdString();
    }
}

} // namespace
} // namespace brx::import::test
