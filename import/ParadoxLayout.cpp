#include "import/ParadoxLayout.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <limits>

namespace brx::import {

namespace {

// The header's bytes that say where the records lie, little-endian.
constexpr qint64 kRecordSizeAt = 0x00;  // 2 bytes
constexpr qint64 kHeaderSizeAt = 0x02;  // 2 bytes
constexpr qint64 kFileTypeAt = 0x04;    // 1 byte
constexpr qint64 kBlockSizeAt = 0x05;   // 1 byte: KiB
constexpr qint64 kRecordCountAt = 0x06; // 4 bytes
constexpr qint64 kBlockCountAt = 0x0C;  // 2 bytes
constexpr qint64 kFirstBlockAt = 0x0E;  // 2 bytes
constexpr qint64 kFieldCountAt = 0x21;  // 2 bytes
constexpr qint64 kOldPasswordAt = 0x25; // 4 bytes: a password's key in the oldest files
constexpr qint64 kVersionAt = 0x39;     // 1 byte
constexpr qint64 kPasswordAt = 0x5C;    // 4 bytes: a password's key in the later files
// The oldest files' header part before the field list is shorter; from this
// version on it has the part that holds the code page and the password.
constexpr int kLongHeaderVersion = 5;
constexpr int kShortHeader = 0x58;
constexpr int kLongHeader = 0x78;
// What the oldest files' password place holds in the later files.
constexpr quint32 kNoOldPassword = 0xFF00FF00u;
enum FileType : unsigned char { IndexedTable = 0, Table = 2 };
// Each block begins with the numbers of the next block and of the one
// before, then where its last record begins (negative: it holds none).
constexpr int kBlockHead = 6;
constexpr int kLargestBlockKiB = 32;

quint16 le16(const unsigned char *p) { return quint16(p[0] | p[1] << 8); }
quint32 le32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QString damagedHeader(const QString &what)
{
    return QCoreApplication::translate("Import", "its header is damaged (%1)").arg(what);
}

} // namespace

qint64 ParadoxLayout::recordPosition(qint64 index) const
{
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), index,
                                        [](qint64 i, const Block &b) { return i < b.firstRecord; });
    const Block &b = *std::prev(after);
    return b.position + (index - b.firstRecord) * recordSize;
}

QString readParadoxLayout(QIODevice &file, ParadoxLayout &layout)
{
    layout = {};
    const qint64 size = file.size();
    unsigned char head[kLongHeader] = {};
    if (!file.seek(0) || file.read(reinterpret_cast<char *>(head), kLongHeader) < kShortHeader)
        return QCoreApplication::translate("Import", "it is cut off within its header");
    if (head[kFileTypeAt] != IndexedTable && head[kFileTypeAt] != Table)
        return QCoreApplication::translate("Import", "it is not a table file (it may be one of its index files)");

    const int fixed = head[kVersionAt] >= kLongHeaderVersion ? kLongHeader : kShortHeader;
    const qint64 headerSize = le16(head + kHeaderSizeAt);
    if (headerSize < fixed || headerSize > size)
        return damagedHeader(
            QCoreApplication::translate("Import", "header size %1 in a file of %2 bytes").arg(headerSize).arg(size));
    const int fields = le16(head + kFieldCountAt);
    if (fields == 0 || fixed + 2 * fields > headerSize)
        return damagedHeader(QCoreApplication::translate("Import", "%1 fields do not fit in it").arg(fields));
    // A table with a password has its blocks scrambled by its key: they
    // cannot be checked or read. The tables were never given one.
    const quint32 oldPassword = le32(head + kOldPasswordAt);
    if ((oldPassword != 0 && oldPassword != kNoOldPassword)
        || (fixed == kLongHeader && le32(head + kPasswordAt) != 0))
        return QCoreApplication::translate("Import", "it is protected by a password");

    const int blockKiB = head[kBlockSizeAt];
    if (blockKiB == 0 || blockKiB > kLargestBlockKiB)
        return damagedHeader(QCoreApplication::translate("Import", "block size %1 KiB").arg(blockKiB));
    const qint64 blockSize = qint64(blockKiB) * 1024;
    const int recordSize = le16(head + kRecordSizeAt);
    if (recordSize == 0 || recordSize > blockSize - kBlockHead)
        return damagedHeader(
            QCoreApplication::translate("Import", "record size %1 in blocks of %2 KiB").arg(recordSize).arg(blockKiB));
    layout.recordSize = recordSize;
    const qint64 perBlock = (blockSize - kBlockHead) / recordSize;

    // Each block of the chain once, as long as the file has it; a block past
    // the end is where a cut-off file lost the rest of its records.
    const int blockCount = le16(head + kBlockCountAt);
    std::vector<bool> seen(size_t(blockCount) + 1);
    bool cutOff = false;
    for (int number = le16(head + kFirstBlockAt); number != 0;) {
        if (number > blockCount)
            return QCoreApplication::translate("Import", "its chain of record blocks is damaged (block %1 lies past its "
                                                         "%2 blocks)")
                .arg(number)
                .arg(blockCount);
        if (seen[size_t(number)])
            return QCoreApplication::translate("Import", "its chain of record blocks is damaged (it runs round a loop "
                                                         "at block %1)")
                .arg(number);
        seen[size_t(number)] = true;
        const qint64 at = headerSize + qint64(number - 1) * blockSize;
        unsigned char block[kBlockHead] = {};
        if (at + kBlockHead > size || !file.seek(at)
            || file.read(reinterpret_cast<char *>(block), kBlockHead) != kBlockHead) {
            cutOff = true;
            break;
        }
        const int last = qint16(le16(block + 4));
        if (last < -recordSize || last % recordSize != 0 || last / recordSize >= perBlock)
            return QCoreApplication::translate("Import", "its record block %1 is damaged (it says its last record "
                                                         "begins at byte %2)")
                .arg(number)
                .arg(last);
        const int records = last / recordSize + 1;
        if (records > 0)
            layout.blocks.push_back({at + kBlockHead, layout.present, records});
        layout.present += records;
        number = le16(block);
    }

    layout.recordCount = le32(head + kRecordCountAt);
    if (!cutOff && layout.recordCount != layout.present)
        return damagedHeader(QCoreApplication::translate("Import", "it counts %1 records where its blocks hold %2 "
                                                                   "records")
                                 .arg(layout.recordCount)
                                 .arg(layout.present));
    if (layout.recordCount < layout.present || layout.recordCount > blockCount * perBlock
        || layout.recordCount > std::numeric_limits<int>::max())
        return damagedHeader(QCoreApplication::translate("Import", "it counts %1 records, which its %2 blocks cannot "
                                                                   "hold")
                                 .arg(layout.recordCount)
                                 .arg(blockCount));
    return {};
}

} // namespace brx::import
