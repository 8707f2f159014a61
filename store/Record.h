#pragma once

#include "store/Schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace brx::store {

class Database;

// One record of a table read on its own, as plain values: reading it moves no
// table, touches no record buffer and keeps nothing. Its fields read as on a
// Table's current record: a field without a value reads as empty text, 0, a
// null date-time or zero bytes; an unknown field or a conversion that does not
// fit throws StoreError.
class Record {
public:
    Record(const TableDef &def, qint64 key, std::vector<QVariant> stored, bool blobsRead);

    const TableDef &def() const { return *m_def; }
    // What identifies the record (Table::recordKey()): the number the store
    // gives it (a client's Nr), or the hidden key of a table without one.
    qint64 key() const { return m_key; }

    bool isNull(const QString &field) const;
    QString asString(const QString &field) const;
    int asInteger(const QString &field) const;
    double asFloat(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    // Typed as Table::value() gives it: int, double, QString, QDate, QDateTime,
    // QByteArray; an invalid QVariant for a field without a value.
    QVariant value(const QString &field) const;
    // A blob field's bytes. Throws for a record read without its blobs.
    QByteArray blob(const QString &field) const;

private:
    int fieldIndex(const QString &field) const;
    // A non-blob field, or a blob that was read.
    int readable(const QString &field) const;
    template <class Convert>
    auto converted(int f, Convert &&convert) const;

    const TableDef *m_def;
    qint64 m_key;
    std::vector<QVariant> m_stored; // stored forms by field index (see Values.h)
    bool m_blobsRead;
};

// Whether a read brings the blob fields too. A client's visits with all their
// curves would be megabytes; one visit's are what its report needs.
enum class Blobs { Read, Skip };

// The record of a table with that key, or nothing when there is none.
std::optional<Record> readRecord(Database &db, const TableDef &def, qint64 key, Blobs blobs = Blobs::Read);
// The records whose field holds the value, in the table's order (a client's
// visits: field Nr, the client's number). The value is taken as for
// Table::setRange(); a field or value that cannot be used throws StoreError.
std::vector<Record> readRecords(Database &db, const TableDef &def, const QString &field, const QVariant &value,
                                Blobs blobs = Blobs::Skip);
// Every record of the table in its order (the settings row is the only one of its table).
std::vector<Record> readRecords(Database &db, const TableDef &def, Blobs blobs = Blobs::Skip);

} // namespace brx::store
