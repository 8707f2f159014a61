#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace brx::test {

// A field of a Paradox table to write: pxlib's type code (pxfAlpha, pxfLong,
// ...) and its length in the record.
struct PxField {
    QByteArray name;
    char type;
    int length;
};

// Writes Paradox table files with pxlib's own writer, for the tests and the
// benchmark of the import. What pxlib writes well is used as it is: every
// field type below, blobs of any size into the blob file. What it does not
// do is done here: texts are encoded into the table's code page (its input
// encoding setting stores UTF-8 unchanged), the code page and the
// auto-increment counter are put into the header, and the blob file is
// filled up to whole 4 KiB blocks as the tables' own engine leaves it (pxlib's writer
// stops after the last blob).
class ParadoxWriter {
public:
    // Makes `path`, and the blob file beside it (.MB) when `withBlobFile`.
    ParadoxWriter(const QString &path, const QList<PxField> &fields, int codePage = 1251, bool withBlobFile = true);
    ~ParadoxWriter(); // closes the files
    ParadoxWriter(const ParadoxWriter &) = delete;
    ParadoxWriter &operator=(const ParadoxWriter &) = delete;

    // One record, a value per field; an invalid QVariant leaves it empty.
    // Texts and memos: QString (encoded in the code page) or QByteArray (as
    // is); integers: int; numbers: double; dates: QDate; time stamps:
    // QDateTime (its day and time as they read); blobs: QByteArray. Dates,
    // times and time stamps may also be given as the plain number the file
    // keeps (days, milliseconds), to write values no calendar has.
    void add(const QVariantList &values);
    // The header's counter of the last auto-increment number given.
    void setLastAutoIncrement(int last);
    void close();

    static QString blobFileOf(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The position in the file of record `index`, and the record's size, as
// pxlib finds them: for tests that damage one record.
struct RecordPlace {
    qint64 position = -1;
    int size = 0;
};
RecordPlace recordPlace(const QString &path, int index);

} // namespace brx::test
