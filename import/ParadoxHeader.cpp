#include "import/ParadoxHeader.h"

#include <QCoreApplication>
#include <QIODevice>

namespace brx::import {

namespace {

constexpr int kRecordSizeAt = 0x00;   // 2 bytes
constexpr int kHeaderSizeAt = 0x02;   // 2 bytes
constexpr int kFieldCountAt = 0x21;   // 2 bytes
constexpr int kVersionAt = 0x39;      // 1 byte
constexpr int kAutoIncrementAt = 0x49; // 4 bytes
constexpr int kCodePageAt = 0x6A;     // 2 bytes, in the later files' longer header
constexpr int kLongHeaderVersion = 5;
constexpr int kShortHeader = 0x58;
constexpr int kLongHeader = 0x78;
// From this version on a table's name in the header takes 261 bytes, before 79.
constexpr int kLongNameVersion = 0x0C;
constexpr int kLongName = 261;
constexpr int kShortName = 79;
constexpr int kBlobPointer = 10;

quint16 le16(const QByteArray &b, int at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }
quint32 le32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
           | quint32(uchar(b[at + 3])) << 24;
}

QString damaged(const QString &what)
{
    return QCoreApplication::translate("Import", "its header is damaged (%1)").arg(what);
}

QString fieldDamaged(int field) { return damaged(QCoreApplication::translate("Import", "field %1").arg(field)); }

// A field of a type the tables have, of the length its type has.
bool sound(ParadoxHeader::Field &f, int lengthByte)
{
    f.length = lengthByte;
    switch (f.type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        return f.length >= 1;
    case ParadoxType::Short:
        return f.length == 2;
    case ParadoxType::Date:
    case ParadoxType::Long:
    case ParadoxType::Time:
    case ParadoxType::AutoInc:
        return f.length == 4;
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Timestamp:
        return f.length == 8;
    case ParadoxType::Logical:
        return f.length == 1;
    case ParadoxType::MemoBlob:
    case ParadoxType::Blob:
    case ParadoxType::FmtMemoBlob:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return f.length >= kBlobPointer;
    case ParadoxType::Bcd:
        // Its length byte is the count of decimals; it always takes 17 bytes.
        f.decimals = lengthByte;
        f.length = 17;
        return f.decimals <= 32;
    }
    return false;
}

} // namespace

QString readParadoxHeader(QIODevice &file, ParadoxHeader &header)
{
    header = {};
    if (!file.seek(0))
        return file.errorString();
    const QByteArray fixedPart = file.read(kLongHeader);
    if (fixedPart.size() < kShortHeader)
        return QCoreApplication::translate("Import", "it is cut off within its header");
    const int version = uchar(fixedPart[kVersionAt]);
    const bool longHeader = version >= kLongHeaderVersion;
    const int fixed = longHeader ? kLongHeader : kShortHeader;
    const int headerSize = le16(fixedPart, kHeaderSizeAt);
    const int count = le16(fixedPart, kFieldCountAt);
    if (fixedPart.size() < fixed || headerSize < fixed || count == 0)
        return damaged(QCoreApplication::translate("Import", "its size"));
    if (!file.seek(0))
        return file.errorString();
    const QByteArray head = file.read(headerSize);
    if (head.size() != headerSize)
        return QCoreApplication::translate("Import", "it is cut off within its header");

    header.recordSize = le16(head, kRecordSizeAt);
    header.autoIncrement = le32(head, kAutoIncrementAt);
    header.codePage = longHeader ? le16(head, kCodePageAt) : 0;
    // The field list: type and length of each; then a pointer to the
    // table's name and one to each field's name (what they point at is the
    // writing program's memory, no place in the file), the table's name,
    // and the field names, each ended by a zero byte.
    int at = fixed;
    if (at + 2 * count > headerSize)
        return damaged(QCoreApplication::translate("Import", "%1 fields do not fit in it").arg(count));
    int filled = 0;
    for (int i = 0; i < count; ++i, at += 2) {
        ParadoxHeader::Field f;
        f.type = ParadoxType(uchar(head[at]));
        if (!sound(f, uchar(head[at + 1])))
            return fieldDamaged(i + 1);
        filled += f.length;
        header.fields.push_back(f);
    }
    if (filled != header.recordSize)
        return damaged(QCoreApplication::translate("Import", "the fields do not fill a record"));
    at += 4 + 4 * count + (version >= kLongNameVersion ? kLongName : kShortName);
    for (int i = 0; i < count; ++i) {
        const int end = at < headerSize ? head.indexOf('\0', at) : -1;
        if (end < 0)
            return fieldDamaged(i + 1);
        header.fields[std::size_t(i)].name = QString::fromLatin1(head.constData() + at, end - at).trimmed();
        at = end + 1;
    }
    return {};
}

} // namespace brx::import
