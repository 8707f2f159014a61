// Table files whose header or chain of record blocks is damaged: each is
// refused with the file named and what is wrong, at once, instead of being
// read round a loop or far past the end of the file.

#include "OldBase.h"
#include "import/ParadoxTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brx::import::test {
namespace {

// Where the header keeps what says where the records lie (little-endian).
constexpr qint64 kRecordSize = 0x00;  // 2 bytes
constexpr qint64 kHeaderSize = 0x02;  // 2 bytes
constexpr qint64 kFileType = 0x04;    // 1 byte
constexpr qint64 kBlockSize = 0x05;   // 1 byte, in KiB
constexpr qint64 kRecordCount = 0x06; // 4 bytes
constexpr qint64 kBlockCount = 0x0C;  // 2 bytes
constexpr qint64 kFirstBlock = 0x0E;  // 2 bytes
constexpr qint64 kFieldCount = 0x21;  // 2 bytes
constexpr qint64 kPassword = 0x5C;    // 4 bytes
constexpr qint64 kFieldList = 0x78;   // per field its type and length, a byte each
// The tables below have a header of 2 KiB and blocks of 2 KiB, each block
// beginning with the number of the next one, of the one before, and where
// its last record begins.
constexpr qint64 block(int number) { return 2048 + qint64(number - 1) * 2048; }

// A table of 24-byte records: 85 to a block, so 3 records fill a file of
// 4 KiB and 200 records three blocks.
QString writeTable(const QString &path, int records)
{
    ParadoxWriter w(path, {{"Name", pxfAlpha, 20}, {"Nr", pxfLong, 4}}, 1251, false);
    for (int i = 0; i < records; ++i)
        w.add({QStringLiteral("record %1").arg(i + 1), i + 1});
    return path;
}

struct HeaderDamage {
    const char *name;
    int records;   // in the table before the damage
    qint64 at;     // the byte damaged
    int width;     // bytes written there, little-endian; 0: the file is cut off there
    qint64 value;
    int refusedAt; // 0: refused on opening; else the first record refused; -1: all read
    const char *said;
};

void damage(const QString &path, const HeaderDamage &d)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    if (d.width == 0) {
        ASSERT_TRUE(f.resize(d.at));
        return;
    }
    QByteArray bytes;
    for (int i = 0; i < d.width; ++i)
        bytes += char(quint64(d.value) >> (8 * i));
    ASSERT_TRUE(f.seek(d.at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(ParadoxDamageTest, ADamagedHeaderOrBlockChainIsRefusedAtOnce)
{
    const std::vector<HeaderDamage> cases = {
        {"BlockLeadingToItself", 3, block(1), 2, 1, 0, "loop"},
        {"BlocksLeadingToEachOther", 200, block(2), 2, 1, 0, "loop"},
        {"NextBlockPastTheBlockCount", 3, block(1), 2, 0x7FFF, 0, "block 32767"},
        {"FirstBlockPastTheBlockCount", 3, kFirstBlock, 2, 7, 0, "block 7"},
        {"NoBlocks", 3, kBlockCount, 2, 0, 0, "block 1"},
        {"MoreRecordsThanTheBlocksHold", 3, kRecordCount, 4, 0x7FFFFFFF, 0, "records"},
        {"FewerRecordsThanTheBlocksHold", 200, kRecordCount, 4, 150, 0, "200 records"},
        {"BlockHoldingMoreThanFits", 3, block(1) + 4, 2, 0x7FE0, 0, "block 1"},
        {"BlockHoldingPartOfARecord", 3, block(1) + 4, 2, 5, 0, "block 1"},
        {"HeaderSizeWithinTheHeader", 3, kHeaderSize, 2, 0x10, 0, "header size"},
        {"HeaderSizePastTheEnd", 3, kHeaderSize, 2, 0xF000, 0, "header size"},
        {"NoBlockSize", 3, kBlockSize, 1, 0, 0, "block size"},
        {"BlockSizeOfNoTable", 3, kBlockSize, 1, 0xFF, 0, "block size"},
        {"NoRecordSize", 3, kRecordSize, 2, 0, 0, "record size"},
        {"RecordLargerThanABlock", 3, kRecordSize, 2, 0x7FFF, 0, "record size"},
        {"FieldsBeyondTheHeader", 3, kFieldCount, 2, 0xFFFF, 0, "fields"},
        // A field's length that its type does not have.
        {"NumberOfTwentyBytes", 3, kFieldList, 1, pxfCurrency, 0, "field 1"},
        {"BlobShorterThanItsPointer", 3, kFieldList + 2, 1, pxfBLOb, 0, "field 2"},
        {"ProtectedByAPassword", 3, kPassword, 4, 0x12345678, 0, "password"},
        {"AnIndexFile", 3, kFileType, 1, 1, 0, "not a table file"},
        {"CutOffBeforeTheLastBlock", 200, block(3), 0, 0, 171, "cut off"},
        {"CutOffInTheHeader", 3, 100, 0, 0, 0, "header"},
        // The count of blocks in the file is not used to find the records.
        {"BlockCountPastTheFile", 3, kBlockCount, 2, 0xFFFF, -1, ""},
    };
    for (const HeaderDamage &d : cases) {
        SCOPED_TRACE(d.name);
        QTemporaryDir tmp;
        const QString path = writeTable(tmp.filePath(QStringLiteral("dt_klient.DB")), d.records);
        damage(path, d);
        int read = 0;
        try {
            ParadoxTable t(path);
            for (; read < t.recordCount(); ++read)
                t.record(read);
            EXPECT_EQ(d.refusedAt, -1) << "read without a word";
            EXPECT_EQ(read, d.records);
        } catch (const ImportError &e) {
            const QString said = e.text();
            EXPECT_TRUE(said.contains(QStringLiteral("dt_klient.DB"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QLatin1String(d.said))) << said.toStdString();
            if (d.refusedAt == 0)
                EXPECT_TRUE(said.contains(QStringLiteral("cannot be read"))) << said.toStdString();
            else
                EXPECT_TRUE(said.contains(QStringLiteral("damaged at record %1").arg(d.refusedAt))) << said.toStdString();
        }
    }
}

} // namespace
} // namespace brx::import::test
