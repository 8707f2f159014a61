#include "import/ParadoxTable.h"

#include "import/CodePages.h"
#include "import/ParadoxHeader.h"
#include "import/ParadoxLayout.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brx::import {

namespace {

// The tables count days from this Julian day number on: day 1 is 1 January
// of the year 1.
constexpr qint64 kDayZero = 1721425;
// 31 December 9999, the last day the tables hold.
constexpr qint64 kLastDay = 3652059;
constexpr qint64 kMsPerDay = 86400000;
// The blob file is made of blocks of 4 KiB; a blob pointer in a record is the
// last ten bytes of the field: offset (with the place in a shared block in its
// low byte), length, modification number.
constexpr qint64 kMbChunk = 4096;
constexpr int kBlobPointer = 10;
constexpr int kSingleBlobHeader = 9;
constexpr int kSharedTable = 12; // where a shared block's table of its 64 slots begins
constexpr int kSharedSlots = 64;
enum MbBlockType : unsigned char { MbHeader = 0, MbSingle = 2, MbShared = 3, MbFree = 4 };

quint32 le32(const unsigned char *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 le16(const unsigned char *p) { return quint16(p[0] | p[1] << 8); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QDate fromDayNumber(qint64 days) { return QDate::fromJulianDay(days + kDayZero); }

SourceKind kindOf(ParadoxType type)
{
    switch (type) {
    case ParadoxType::Alpha:
        return SourceKind::Text;
    case ParadoxType::MemoBlob:
    case ParadoxType::FmtMemoBlob:
        return SourceKind::Memo;
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
        return SourceKind::Integer;
    case ParadoxType::Number:
    case ParadoxType::Currency:
        return SourceKind::Float;
    case ParadoxType::Bcd:
        return SourceKind::Decimal;
    case ParadoxType::Logical:
        return SourceKind::Logical;
    case ParadoxType::Date:
        return SourceKind::Date;
    case ParadoxType::Time:
        return SourceKind::Time;
    case ParadoxType::Timestamp:
        return SourceKind::Timestamp;
    default:
        return SourceKind::Blob;
    }
}

// A stored whole number: big-endian, its sign bit turned over, so that the
// bytes sort as the numbers do.
qint64 storedInteger(const unsigned char *p, int length)
{
    quint64 u = 0;
    for (int i = 0; i < length; ++i)
        u = u << 8 | p[i];
    const quint64 sign = quint64(1) << (8 * length - 1);
    u ^= sign;
    // Back to a signed number of `length` bytes.
    return (u & sign) ? qint64(u | ~(sign | (sign - 1))) : qint64(u);
}

// A stored floating number: big-endian; a positive one with its sign bit
// turned over, a negative one with every bit turned over.
double storedDouble(const unsigned char *p)
{
    quint64 u = 0;
    for (int i = 0; i < 8; ++i)
        u = u << 8 | p[i];
    u = (u & (quint64(1) << 63)) ? u ^ (quint64(1) << 63) : ~u;
    double x = 0;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// A stored BCD number as its text: the first byte holds the sign (its top
// bit set: positive) and the count of decimals, then 32 digits, one in each
// half byte, turned over in a negative number.
QString storedDecimal(const unsigned char *p, int decimals)
{
    const bool positive = (p[0] & 0x80) != 0;
    const unsigned char flip = positive ? 0x0 : 0xF;
    QString digits;
    for (int i = 2; i < 34; ++i) {
        const unsigned char nibble = ((i % 2) ? p[i / 2] : p[i / 2] >> 4) & 0x0F;
        digits += QChar(u'0' + ((nibble ^ flip) % 10));
    }
    QString whole = digits.left(32 - decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = (positive ? QString() : QStringLiteral("-")) + whole;
    if (decimals > 0)
        text += QLatin1Char('.') + digits.right(decimals);
    return text;
}

} // namespace

struct ParadoxTable::Impl {
    QString path;
    QString mbPath;
    QFile dbFile;
    ParadoxLayout layout;
    ParadoxHeader header;
    QList<SourceField> fields;
    std::vector<int> offsets, lengths, decimals;
    std::vector<ParadoxType> types;
    QByteArray record;
    int count = 0;
    int codePage = 0;
    qint64 dbSize = 0;
    qint64 mbSize = 0;
    struct MbBlock {
        unsigned char type;
        quint32 blobLength; // single blobs only
        qint64 end;
    };
    QMap<qint64, MbBlock> mbBlocks;
    QFile mbFile;
    QList<std::pair<int, QString>> remarks;

    [[noreturn]] void unreadable(const QString &why) const
    {
        throw ImportError(QCoreApplication::translate("Import", "The table file \"%1\" cannot be read: %2.")
                              .arg(shown(path), why));
    }

    [[noreturn]] void damaged(int index, const QString &why) const
    {
        throw ImportError(QCoreApplication::translate("Import", "The table file \"%1\" is damaged at record %2: %3.")
                              .arg(shown(path))
                              .arg(index + 1)
                              .arg(why));
    }

    // Names, plates and the like never hold the pseudo-graphics of the DOS
    // code pages: a text field that decodes into them was written in another
    // code page than the one it is read in (Windows-1251 capitals read as
    // code page 866 become box drawing), and importing it would fill the
    // store with nonsense. Refused, naming the code page and the way out.
    void refuseForeignCodePage(int index, int field, const QString &text) const
    {
        for (const QChar c : text)
            if (c.unicode() >= 0x2500 && c.unicode() <= 0x259F)
                throw ImportError(
                    QCoreApplication::translate("Import", "The table file \"%1\" holds at record %2, field %3 the "
                                                          "text \"%4\", which is not text in code page %5: its texts "
                                                          "are in another code page. Import again naming it, for "
                                                          "example --codepage 1251 or --codepage 866.")
                        .arg(shown(path))
                        .arg(index + 1)
                        .arg(fields[field].name, text.left(40))
                        .arg(codePage));
    }

    void open(int codePageGiven);
    void readMbLayout();
    QByteArray readMbBlob(int index, const unsigned char *field, int length);
    QString decode(const char *bytes, size_t size, int field);
    QVariant blob(int index, int field, const unsigned char *data);

    // Stored days and times that no calendar day or time of day matches
    // (a damaged value) are no value, with a remark.
    QVariant day(int field, qint64 days)
    {
        if (days >= 1 && days <= kLastDay)
            return fromDayNumber(long(days));
        remarks.append({field, QCoreApplication::translate("Import", "the stored date lies outside the years 1 to "
                                                                     "9999: left empty")});
        return {};
    }

    QVariant timeOfDay(int field, qint64 ms)
    {
        if (ms >= 0 && ms < kMsPerDay)
            return QTime::fromMSecsSinceStartOfDay(int(ms));
        remarks.append({field, QCoreApplication::translate("Import", "the stored time lies outside the day: left empty")});
        return {};
    }

    QVariant stamp(int field, double ms)
    {
        // Also false for a value that is not a number.
        if (ms >= double(kMsPerDay) && ms < double(kLastDay + 1) * double(kMsPerDay)) {
            const qint64 whole = qint64(std::floor(ms));
            return QDateTime(fromDayNumber(long(whole / kMsPerDay)),
                             QTime::fromMSecsSinceStartOfDay(int(whole % kMsPerDay)), Qt::UTC);
        }
        remarks.append({field, QCoreApplication::translate("Import", "the stored time stamp lies outside the years 1 "
                                                                     "to 9999: left empty")});
        return {};
    }
};

void ParadoxTable::Impl::open(int codePageGiven)
{
    const QFileInfo info(path);
    if (!info.isFile())
        unreadable(QCoreApplication::translate("Import", "there is no such file"));
    dbFile.setFileName(path);
    if (!dbFile.open(QIODevice::ReadOnly))
        unreadable(dbFile.errorString());
    dbSize = dbFile.size();
    // The chain of blocks first: a damaged one could lead round for ever. A
    // file cut off is found record by record (see record()), so that the
    // message can name the first record lost.
    const QString why = readParadoxLayout(dbFile, layout);
    if (!why.isEmpty())
        unreadable(why);
    const QString headerWhy = readParadoxHeader(dbFile, header);
    if (!headerWhy.isEmpty())
        unreadable(headerWhy);
    if (header.recordSize != layout.recordSize)
        unreadable(QCoreApplication::translate("Import", "its header is damaged"));

    int offset = 0;
    for (const ParadoxHeader::Field &f : header.fields) {
        SourceField field;
        field.name = f.name;
        field.kind = kindOf(f.type);
        field.size = f.type == ParadoxType::Alpha ? f.length : 0;
        fields << field;
        types.push_back(f.type);
        offsets.push_back(offset);
        lengths.push_back(f.length);
        decimals.push_back(f.decimals);
        offset += f.length;
    }
    record.resize(header.recordSize);
    count = int(layout.recordCount);

    // The header names the code page; a table made without one is taken to be
    // in the code page of a Russian Windows, where such tables were written.
    codePage = codePageGiven > 0 ? codePageGiven : (header.codePage > 0 ? header.codePage : 1251);
    if (!knownCodePage(codePage))
        unreadable(QCoreApplication::translate("Import", "its code page %1 is not known here").arg(codePage));

    // The blob file has the table's name with .MB, in any case of the letters.
    const QString stem = info.completeBaseName();
    for (const QFileInfo &sibling : info.dir().entryInfoList(QDir::Files))
        if (sibling.completeBaseName().compare(stem, Qt::CaseInsensitive) == 0
            && sibling.suffix().compare(QLatin1String("mb"), Qt::CaseInsensitive) == 0)
            mbPath = sibling.filePath();
    if (!mbPath.isEmpty())
        readMbLayout();
}

void ParadoxTable::Impl::readMbLayout()
{
    QFile &mb = mbFile;
    mb.setFileName(mbPath);
    if (!mb.open(QIODevice::ReadOnly))
        unreadable(QCoreApplication::translate("Import", "its blob file \"%1\" cannot be opened: %2")
                       .arg(shown(mbPath), mb.errorString()));
    mbSize = mb.size();
    const auto brokenAt = [&](qint64 pos) {
        unreadable(QCoreApplication::translate("Import", "its blob file \"%1\" is damaged at byte %2")
                       .arg(shown(mbPath))
                       .arg(pos));
    };
    unsigned char head[kSingleBlobHeader] = {};
    if (mbSize < kMbChunk || mb.read(reinterpret_cast<char *>(head), 3) != 3 || head[0] != MbHeader)
        brokenAt(0);
    for (qint64 pos = kMbChunk; pos < mbSize;) {
        std::memset(head, 0, sizeof head);
        if (!mb.seek(pos) || mb.read(reinterpret_cast<char *>(head), kSingleBlobHeader) < 3)
            brokenAt(pos);
        const unsigned char type = head[0];
        const qint64 chunks = le16(head + 1);
        if ((type != MbSingle && type != MbShared && type != MbFree) || chunks == 0)
            brokenAt(pos);
        const quint32 blobLength = type == MbSingle ? le32(head + 3) : 0;
        const qint64 end = pos + chunks * kMbChunk;
        if (end > mbSize) {
            // Only a last single blob may end with its data, without the rest
            // of its block (some writers leave it so).
            const bool whole = type == MbSingle && pos + kSingleBlobHeader + blobLength <= mbSize
                               && kSingleBlobHeader + blobLength <= chunks * kMbChunk;
            if (!whole)
                unreadable(QCoreApplication::translate("Import", "its blob file \"%1\" is cut off at byte %2")
                               .arg(shown(mbPath))
                               .arg(mbSize));
        }
        mbBlocks.insert(pos, MbBlock{type, blobLength, std::min(end, mbSize)});
        pos = end;
    }
}

QByteArray ParadoxTable::Impl::readMbBlob(int index, const unsigned char *field, int length)
{
    const unsigned char *pointer = field + length - kBlobPointer;
    const quint32 size = le32(pointer + 4);
    if (mbPath.isEmpty())
        damaged(index, QCoreApplication::translate("Import", "its blob is kept in the blob file, which is missing"));
    const quint32 where = le32(pointer);
    const qint64 blockPos = where & 0xFFFFFF00u;
    const int slot = int(where & 0xFF);
    const auto block = mbBlocks.constFind(blockPos);
    qint64 start = -1;
    if (block != mbBlocks.cend() && slot == 0xFF) {
        // A blob of its own: a 9-byte block header, then the bytes.
        if (block->type == MbSingle && block->blobLength == size && blockPos + kSingleBlobHeader + qint64(size) <= block->end)
            start = blockPos + kSingleBlobHeader;
    } else if (block != mbBlocks.cend() && block->type == MbShared && slot < kSharedSlots) {
        // One of the small blobs sharing a block: its slot in the block's
        // table gives where it starts, in 16-byte steps from the block start.
        unsigned char entry[5] = {};
        if (mbFile.seek(blockPos + kSharedTable + 5 * slot) && mbFile.read(reinterpret_cast<char *>(entry), 5) == 5
            && entry[0] != 0) {
            const qint64 at = blockPos + qint64(entry[0]) * 16;
            if (qint64(size) <= qint64(entry[1]) * 16 && at + qint64(size) <= block->end)
                start = at;
        }
    }
    if (start < 0)
        damaged(index, QCoreApplication::translate("Import", "its blob lies outside the blob file \"%1\" (byte %2)")
                           .arg(shown(mbPath))
                           .arg(blockPos));
    QByteArray bytes;
    if (!mbFile.seek(start) || (bytes = mbFile.read(size)).size() != qsizetype(size))
        damaged(index, QCoreApplication::translate("Import", "its blob cannot be read from the blob file \"%1\": %2")
                           .arg(shown(mbPath), mbFile.errorString()));
    return bytes;
}

QString ParadoxTable::Impl::decode(const char *bytes, size_t size, int field)
{
    bool replaced = false;
    const QString text = decodeCodePage(codePage, bytes, qsizetype(size), &replaced);
    if (replaced)
        remarks.append({field, QCoreApplication::translate("Import", "bytes that code page %1 does not define were "
                                                                     "replaced by the sign \u00ab\ufffd\u00bb")
                                   .arg(codePage)});
    return text;
}

QVariant ParadoxTable::Impl::blob(int index, int field, const unsigned char *data)
{
    const int length = lengths[size_t(field)];
    const quint32 size = le32(data + length - kBlobPointer + 4);
    if (size == 0)
        return {};
    QByteArray bytes;
    if (size > quint32(length - kBlobPointer)) {
        bytes = readMbBlob(index, data, length);
    } else {
        // Short enough to be kept in the record itself, at the field's start.
        bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    if (fields[field].kind == SourceKind::Memo)
        return decode(bytes.constData(), size_t(bytes.size()), field);
    return bytes;
}

ParadoxTable::ParadoxTable(const QString &path, int codePage) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->open(codePage);
}

ParadoxTable::~ParadoxTable() = default;

QString ParadoxTable::fileName() const { return QFileInfo(d->path).fileName(); }

const QList<SourceField> &ParadoxTable::fields() const { return d->fields; }

int ParadoxTable::recordCount() const { return d->count; }

int ParadoxTable::codePage() const { return d->codePage; }

qint64 ParadoxTable::lastAutoIncrement() const { return d->header.autoIncrement; }

QList<std::pair<int, QString>> ParadoxTable::takeRemarks() { return std::exchange(d->remarks, {}); }

QVariantList ParadoxTable::record(int index)
{
    d->remarks.clear();
    // Read from the place the chain of blocks gave.
    char *rec = d->record.data();
    const qint64 at = index >= 0 && index < d->layout.present ? d->layout.recordPosition(index) : -1;
    if (at < 0 || at + d->record.size() > d->dbSize)
        d->damaged(index, QCoreApplication::translate("Import", "the record lies past the end of the file, which "
                                                                "was cut off"));
    if (!d->dbFile.seek(at) || d->dbFile.read(rec, d->record.size()) != d->record.size())
        d->damaged(index, d->dbFile.errorString());

    QVariantList values;
    values.reserve(d->fields.size());
    for (int i = 0; i < d->fields.size(); ++i) {
        char *data = rec + d->offsets[size_t(i)];
        const int length = d->lengths[size_t(i)];
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        QVariant v;
        // A blank number, date or time is all zero bytes.
        const ParadoxType type = d->types[size_t(i)];
        const bool scalar = type != ParadoxType::Alpha && type != ParadoxType::Bytes && kindOf(type) != SourceKind::Memo
                            && kindOf(type) != SourceKind::Blob;
        if (scalar && std::all_of(data, data + length, [](char c) { return c == 0; })) {
            values << v;
            continue;
        }
        switch (type) {
        case ParadoxType::Alpha: {
            // The text ends at its first zero byte; none at all is no value.
            const int size = int(std::find(data, data + length, '\0') - data);
            if (size > 0) {
                const QString decoded = d->decode(data, size_t(size), i);
                d->refuseForeignCodePage(index, i, decoded);
                v = decoded;
            }
            break;
        }
        case ParadoxType::Short:
        case ParadoxType::Long:
        case ParadoxType::AutoInc:
            v = qlonglong(storedInteger(bytes, length));
            break;
        case ParadoxType::Date:
            v = d->day(i, storedInteger(bytes, length));
            break;
        case ParadoxType::Time:
            v = d->timeOfDay(i, storedInteger(bytes, length));
            break;
        case ParadoxType::Number:
        case ParadoxType::Currency:
            v = storedDouble(bytes);
            break;
        case ParadoxType::Timestamp:
            v = d->stamp(i, storedDouble(bytes));
            break;
        case ParadoxType::Logical:
            v = (bytes[0] & 0x7F) != 0;
            break;
        case ParadoxType::Bcd:
            v = storedDecimal(bytes, d->decimals[size_t(i)]);
            break;
        case ParadoxType::Bytes:
            v = QByteArray(data, length);
            break;
        default:
            v = d->blob(index, i, reinterpret_cast<const unsigned char *>(data));
            break;
        }
        values << v;
    }
    return values;
}

OldTables openOldBase(const QString &folder, int codePage)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw ImportError(QCoreApplication::translate("Import", "The folder \"%1\" of the old data does not exist.")
                              .arg(shown(folder)));
    const QStringList present = dir.entryList(QDir::Files);
    const auto open = [&](const char *name) {
        for (const QString &file : present)
            if (file.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return std::make_unique<ParadoxTable>(dir.filePath(file), codePage);
        throw ImportError(QCoreApplication::translate("Import", "The folder \"%1\" holds no table file %2: the old "
                                                                "data are not complete there.")
                              .arg(shown(folder), QLatin1String(name)));
    };
    OldTables t;
    t.clients = open(kOldClients);
    t.visits = open(kOldVisits);
    t.etalons = open(kOldEtalons);
    t.settings = open(kOldSettings);
    return t;
}

} // namespace brx::import
