#include "import/ParadoxTable.h"

#include "import/ParadoxLayout.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTime>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

namespace brx::import {

namespace {

// pxlib counts days from this serial day number on: day 1 is 1 January of the year 1.
constexpr long kDayZero = 1721425;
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

QDate fromDayNumber(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kDayZero, &y, &m, &d);
    return QDate(y, m, d);
}

SourceKind kindOf(char type)
{
    switch (type) {
    case pxfAlpha:
        return SourceKind::Text;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return SourceKind::Memo;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return SourceKind::Integer;
    case pxfNumber:
    case pxfCurrency:
        return SourceKind::Float;
    case pxfBCD:
        return SourceKind::Decimal;
    case pxfLogical:
        return SourceKind::Logical;
    case pxfDate:
        return SourceKind::Date;
    case pxfTime:
        return SourceKind::Time;
    case pxfTimestamp:
        return SourceKind::Timestamp;
    default:
        return SourceKind::Blob;
    }
}

// A field of a type we know, of the length its type has: pxlib copies a
// number's bytes into a buffer of the number's size, and a blob field ends
// in its pointer into the blob file.
bool soundField(const pxfield_t &f)
{
    switch (f.px_ftype) {
    case pxfAlpha: case pxfBytes:
        return f.px_flen >= 1 && f.px_flen <= 255;
    case pxfShort:
        return f.px_flen == 2;
    case pxfDate: case pxfLong: case pxfTime: case pxfAutoInc:
        return f.px_flen == 4;
    case pxfCurrency: case pxfNumber: case pxfTimestamp:
        return f.px_flen == 8;
    case pxfLogical:
        return f.px_flen == 1;
    case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: case pxfOLE: case pxfGraphic:
        return f.px_flen >= kBlobPointer && f.px_flen <= 255;
    case pxfBCD: // its length in the header is the count of decimals
        return f.px_flen == 17 && f.px_fdc >= 0 && f.px_fdc <= 32;
    default:
        return false;
    }
}

} // namespace

struct ParadoxTable::Impl {
    QString path;
    QString mbPath;
    QFile dbFile;
    ParadoxLayout layout;
    pxdoc_t *doc = nullptr;
    QStringList messages; // pxlib's words since the last operation began
    QList<SourceField> fields;
    std::vector<int> offsets, lengths, decimals;
    std::vector<char> types;
    QByteArray record;
    int count = 0;
    int codePage = 0;
    iconv_t decoder = iconv_t(-1);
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

    ~Impl()
    {
        if (decoder != iconv_t(-1))
            iconv_close(decoder);
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }

    QString pxlibSays() const
    {
        // The first words are the most precise; later ones only say that the
        // operation as a whole failed.
        return messages.isEmpty() ? QCoreApplication::translate("Import", "the file cannot be read") : messages.first();
    }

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

namespace {

void onPxlibError(pxdoc_t *, int, const char *message, void *data)
{
    static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(message).trimmed());
}

} // namespace

void ParadoxTable::Impl::open(int codePageGiven)
{
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });

    const QFileInfo info(path);
    if (!info.isFile())
        unreadable(QCoreApplication::translate("Import", "there is no such file"));
    dbFile.setFileName(path);
    if (!dbFile.open(QIODevice::ReadOnly))
        unreadable(dbFile.errorString());
    dbSize = dbFile.size();
    // Before pxlib sees the file: it would follow a damaged chain of blocks
    // for ever. A file cut off is found record by record (see record()), so
    // that the message can name the first record lost.
    const QString why = readParadoxLayout(dbFile, layout);
    if (!why.isEmpty())
        unreadable(why);
    doc = PX_new3(onPxlibError, nullptr, nullptr, nullptr, &messages);
    if (!doc)
        unreadable(QCoreApplication::translate("Import", "out of memory"));
    if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0)
        unreadable(pxlibSays());

    const pxhead_t *head = doc->px_head;
    if (head->px_encryption != 0)
        unreadable(QCoreApplication::translate("Import", "it is protected by a password"));
    if (head->px_recordsize != layout.recordSize)
        unreadable(QCoreApplication::translate("Import", "its header is damaged"));

    int offset = 0;
    for (int i = 0; i < PX_get_num_fields(doc); ++i) {
        const pxfield_t *f = PX_get_field(doc, i);
        if (!f || !soundField(*f))
            unreadable(QCoreApplication::translate("Import", "its header is damaged (field %1)").arg(i + 1));
        SourceField field;
        field.name = QString::fromLatin1(f->px_fname).trimmed();
        field.kind = kindOf(f->px_ftype);
        field.size = f->px_ftype == pxfAlpha ? f->px_flen : 0;
        fields << field;
        types.push_back(f->px_ftype);
        offsets.push_back(offset);
        lengths.push_back(f->px_flen);
        decimals.push_back(f->px_fdc);
        offset += f->px_flen;
    }
    if (offset != head->px_recordsize)
        unreadable(QCoreApplication::translate("Import", "its header is damaged (the fields do not fill a record)"));
    record.resize(head->px_recordsize);
    count = int(layout.recordCount);

    // The header names the code page; a table made without one is taken to be
    // in the code page of a Russian Windows, where such tables were written.
    codePage = codePageGiven > 0 ? codePageGiven : (head->px_doscodepage > 0 ? head->px_doscodepage : 1251);
    decoder = iconv_open("UTF-8", QByteArray("CP" + QByteArray::number(codePage)).constData());
    if (decoder == iconv_t(-1))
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
            // of its block (pxlib's own writer leaves it so).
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
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    // Every code page character is at most three bytes of UTF-8.
    QByteArray out(qsizetype(size * 3 + 4), Qt::Uninitialized);
    char *in = const_cast<char *>(bytes);
    size_t inLeft = size;
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    bool replaced = false;
    while (inLeft > 0) {
        if (iconv(decoder, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte the code page does not define: the replacement sign in its place.
        static const char kReplacement[] = "\xEF\xBF\xBD";
        if (outLeft < 3)
            break;
        std::memcpy(o, kReplacement, 3);
        o += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
        replaced = true;
    }
    if (replaced)
        remarks.append({field, QCoreApplication::translate("Import", "bytes that code page %1 does not define were "
                                                                     "replaced by the sign \u00ab\ufffd\u00bb")
                                   .arg(codePage)});
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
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
        // Short enough to be kept in the record itself.
        char *value = nullptr;
        int mod = 0, got = 0;
        const int rc = PX_get_data_blob(doc, reinterpret_cast<const char *>(data), length, &mod, &got, &value);
        if (rc < 0)
            damaged(index, QCoreApplication::translate("Import", "field %1: %2").arg(fields[field].name, pxlibSays()));
        if (rc == 0 || !value)
            return {};
        bytes = QByteArray(value, got);
        doc->free(doc, value);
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

qint64 ParadoxTable::lastAutoIncrement() const { return d->doc->px_head->px_autoinc; }

QList<std::pair<int, QString>> ParadoxTable::takeRemarks() { return std::exchange(d->remarks, {}); }

QVariantList ParadoxTable::record(int index)
{
    d->messages.clear();
    d->remarks.clear();
    // Read from the place the chain of blocks gave, not by pxlib, which
    // walks the chain again for every record.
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
        const auto failed = [&] {
            d->damaged(index, QCoreApplication::translate("Import", "field %1: %2").arg(d->fields[i].name, d->pxlibSays()));
        };
        QVariant v;
        // A blank number, date or time is all zero bytes; pxlib takes a blank
        // long, date or time for a value.
        const char type = d->types[size_t(i)];
        const bool scalar = type != pxfAlpha && kindOf(type) != SourceKind::Memo && kindOf(type) != SourceKind::Blob;
        if (scalar && std::all_of(data, data + length, [](char c) { return c == 0; })) {
            values << v;
            continue;
        }
        switch (type) {
        case pxfAlpha: {
            char *text = nullptr;
            const int rc = PX_get_data_alpha(d->doc, data, length, &text);
            if (rc < 0)
                failed();
            if (rc > 0 && text) {
                const QString decoded = d->decode(text, std::strlen(text), i);
                d->doc->free(d->doc, text);
                d->refuseForeignCodePage(index, i, decoded);
                v = decoded;
            }
            break;
        }
        case pxfShort: {
            short n = 0;
            const int rc = PX_get_data_short(d->doc, data, length, &n);
            if (rc < 0)
                failed();
            if (rc > 0)
                v = qlonglong(n);
            break;
        }
        case pxfLong:
        case pxfAutoInc:
        case pxfDate:
        case pxfTime: {
            long n = 0;
            const int rc = PX_get_data_long(d->doc, data, length, &n);
            if (rc < 0)
                failed();
            if (rc > 0) {
                if (type == pxfDate)
                    v = d->day(i, n);
                else if (type == pxfTime)
                    v = d->timeOfDay(i, n);
                else
                    v = qlonglong(n);
            }
            break;
        }
        case pxfNumber:
        case pxfCurrency:
        case pxfTimestamp: {
            double x = 0;
            const int rc = PX_get_data_double(d->doc, data, length, &x);
            if (rc < 0)
                failed();
            if (rc > 0)
                v = type == pxfTimestamp ? d->stamp(i, x) : QVariant(x);
            break;
        }
        case pxfLogical: {
            char b = 0;
            const int rc = PX_get_data_byte(d->doc, data, length, &b);
            if (rc < 0)
                failed();
            if (rc > 0)
                v = b != 0;
            break;
        }
        case pxfBCD: {
            char *text = nullptr;
            const int rc = PX_get_data_bcd(d->doc, reinterpret_cast<unsigned char *>(data), d->decimals[size_t(i)], &text);
            if (rc < 0)
                failed();
            if (rc > 0 && text) {
                v = QString::fromLatin1(text);
                d->doc->free(d->doc, text);
            }
            break;
        }
        case pxfBytes: {
            char *bytes = nullptr;
            const int rc = PX_get_data_bytes(d->doc, data, length, &bytes);
            if (rc < 0)
                failed();
            if (rc > 0 && bytes) {
                v = QByteArray(bytes, length);
                d->doc->free(d->doc, bytes);
            }
            break;
        }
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
