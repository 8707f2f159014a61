/*
 * Writes Paradox table files through pxlib and patches what pxlib leaves out. The constructor
 * turns the PxField list into pxlib's field list, makes the table (and the blob file, if asked),
 * and sets the code page in the header. add packs one record into a reused buffer, field by field
 * at running offsets, and hands it to pxlib. close finishes pxlib's files, then writes the
 * auto-increment counter into the header and pads the blob file. Call setLastAutoIncrement before
 * close, since close runs its work only once. recordPlace opens a finished file on its own to find
 * where one record lies.
 */
#include "ParadoxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTime>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace brx::test {

namespace {

constexpr long kDayZero = 1721425;

// Subtracts kDayZero from pxlib's Gregorian serial day number. add stores the result as is for a
// date, and multiplies it by 86400000 for a time stamp.
long dayNumber(const QDate &d) { return PX_GregorianToSdn(d.year(), d.month(), d.day()) - kDayZero; }

} // namespace

// lastAutoIncrement stays -1 unless set, and then close leaves the header's counter alone.
struct ParadoxWriter::Impl {
    pxdoc_t *doc = nullptr;
    QList<PxField> fields;
    QByteArray record;
    QStringEncoder encoder;
    QString blobFile;
    QString path;
    int lastAutoIncrement = -1;
};

QString ParadoxWriter::blobFileOf(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB"));
}

ParadoxWriter::ParadoxWriter(const QString &path, const QList<PxField> &fields, int codePage, bool withBlobFile)
    : d(std::make_unique<Impl>())
{
    d->fields = fields;
    d->path = path;
    // Tries "windows-N" and then "CPN". If neither name is valid, add fails only when it is given
    // a QString.
    d->encoder = QStringEncoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
    if (!d->encoder.isValid())
        d->encoder = QStringEncoder(QByteArray("CP" + QByteArray::number(codePage)).constData());
    d->doc = PX_new();
    // pxlib takes the field list over and frees it with the table.
    auto *list = static_cast<pxfield_t *>(std::calloc(size_t(fields.size()), sizeof(pxfield_t)));
    int size = 0;
    for (int i = 0; i < fields.size(); ++i) {
        list[i].px_fname = strdup(fields[i].name.constData());
        list[i].px_ftype = fields[i].type;
        list[i].px_flen = fields[i].length;
        // The record's size is the sum of the field lengths, and add walks the fields in this same
        // order to find each offset.
        size += fields[i].length;
    }
    if (PX_create_file(d->doc, list, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("pxlib cannot make the table file");
    d->doc->px_head->px_doscodepage = codePage;
    if (withBlobFile) {
        d->blobFile = blobFileOf(path);
        if (PX_set_blob_file(d->doc, QFile::encodeName(d->blobFile).constData()) < 0)
            throw std::runtime_error("pxlib cannot make the blob file");
    }
    // A single buffer, sized once here and cleared by each add.
    d->record.resize(size);
}

ParadoxWriter::~ParadoxWriter() { close(); }

void ParadoxWriter::close()
{
    // doc is null after the first close, so the destructor after an explicit close does nothing.
    if (!d->doc)
        return;
    PX_close(d->doc);
    PX_delete(d->doc);
    d->doc = nullptr;
    // pxlib's writer keeps its own idea of the counter; the header holds it
    // at byte 0x49.
    if (d->lastAutoIncrement >= 0) {
        QFile db(d->path);
        const quint32 v = quint32(d->lastAutoIncrement);
        // Writes the counter low byte first: 300 (0x12C) becomes 2C 01 00 00.
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        if (db.open(QIODevice::ReadWrite) && db.seek(0x49))
            db.write(bytes, 4);
    }
    // pxlib's writer leaves the last block of the blob file short; the old
    // engine's files are whole blocks of 4 KiB.
    if (!d->blobFile.isEmpty()) {
        QFile mb(d->blobFile);
        if (mb.open(QIODevice::ReadWrite) && mb.size() % 4096 != 0)
            mb.resize((mb.size() / 4096 + 1) * 4096);
    }
}

void ParadoxWriter::setLastAutoIncrement(int last) { d->lastAutoIncrement = last; }

void ParadoxWriter::add(const QVariantList &values)
{
    char *rec = d->record.data();
    // Clearing first means an invalid value, or a field past the end of a short value list, is
    // written as zeros. Values beyond the field count are ignored.
    std::memset(rec, 0, size_t(d->record.size()));
    int offset = 0;
    for (int i = 0; i < d->fields.size(); ++i) {
        const PxField &f = d->fields[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        char *data = rec + offset;
        // The offset moves on before the skip, so an empty field still takes up its length.
        offset += f.length;
        if (!v.isValid())
            continue;
        if (v.typeId() == QMetaType::QString && !d->encoder.isValid())
            throw std::runtime_error("no encoder for the table's code page");
        // Only a QString goes through the code page. A QByteArray, or anything else toByteArray
        // can turn into bytes, is passed on unchanged.
        QByteArray bytes = v.typeId() == QMetaType::QString ? QByteArray(d->encoder.encode(v.toString())) : v.toByteArray();
        switch (f.type) {
        case pxfAlpha:
            PX_put_data_alpha(d->doc, data, f.length, bytes.data());
            break;
        case pxfShort:
            PX_put_data_short(d->doc, data, f.length, short(v.toInt()));
            break;
        case pxfLong:
        case pxfAutoInc:
            PX_put_data_long(d->doc, data, f.length, v.toInt());
            break;
        case pxfNumber:
        case pxfCurrency:
            PX_put_data_double(d->doc, data, f.length, v.toDouble());
            break;
        case pxfLogical:
            PX_put_data_byte(d->doc, data, f.length, v.toBool() ? 1 : 0);
            break;
        // A plain number is stored as it is: the day number, the milliseconds.
        case pxfDate:
            PX_put_data_long(d->doc, data, f.length,
                             v.typeId() == QMetaType::QDate ? int(dayNumber(v.toDate())) : v.toInt());
            break;
        case pxfTime:
            PX_put_data_long(d->doc, data, f.length,
                             v.typeId() == QMetaType::QTime ? v.toTime().msecsSinceStartOfDay() : v.toInt());
            break;
        case pxfTimestamp: {
            const QDateTime t = v.toDateTime();
            PX_put_data_double(d->doc, data, f.length,
                               v.typeId() == QMetaType::QDateTime
                                   ? double(dayNumber(t.date())) * 86400000.0 + t.time().msecsSinceStartOfDay()
                                   : v.toDouble());
            break;
        }
        default:
            // Every other type, such as memos and blobs, goes to pxlib's blob writer, and a
            // failure there is thrown.
            if (PX_put_data_blob(d->doc, data, f.length, bytes.data(), int(bytes.size())) < 0)
                throw std::runtime_error("pxlib cannot write the blob");
            break;
        }
    }
    if (PX_put_record(d->doc, rec) < 0)
        throw std::runtime_error("pxlib cannot write the record");
}

RecordPlace recordPlace(const QString &path, int index)
{
    RecordPlace place;
    pxdoc_t *doc = PX_new();
    // If the file cannot be opened or the record is not found, the result keeps position -1 and
    // size 0.
    if (PX_open_file(doc, QFile::encodeName(path).constData()) == 0) {
        QByteArray rec(PX_get_recordsize(doc), '\0');
        int deleted = 0;
        pxdatablockinfo_t info{};
        if (PX_get_record2(doc, index, rec.data(), &deleted, &info)) {
            place.position = info.recordpos;
            place.size = int(rec.size());
        }
        PX_close(doc);
    }
    PX_delete(doc);
    return place;
}

} // namespace brx::test
