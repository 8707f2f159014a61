#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace brx::import {

// A refused import: an old table that cannot be read, a store that may not
// take the data. Its text names the file (and record) and is what the user
// is shown; the store is as it was.
class ImportError : public store::StoreError {
public:
    using StoreError::StoreError;
};

// What a field of an old table holds, whatever the file's own type codes.
enum class SourceKind {
    Text,      // QString
    Memo,      // QString, line breaks as stored
    Integer,   // qlonglong
    Float,     // double
    Decimal,   // QString: a fixed-point number as text ("-12.3400")
    Logical,   // bool
    Date,      // QDate
    Time,      // QTime, to the millisecond
    Timestamp, // QDateTime in Qt::UTC used as a plain wall-clock day and time, to the millisecond
    Blob,      // QByteArray
};

struct SourceField {
    QString name;
    SourceKind kind = SourceKind::Text;
    int size = 0; // characters of a Text field; 0 elsewhere
};

// One old table, read record by record. Reading hands back values only: what
// becomes of them in the store is the importer's business, so that it can be
// tested on tables made up in memory.
class SourceTable {
public:
    virtual ~SourceTable() = default;

    // The file's name as the user's messages show it.
    virtual QString fileName() const = 0;
    virtual const QList<SourceField> &fields() const = 0;
    virtual int recordCount() const = 0;
    // The values of record `index` (0-based), one per field; an invalid
    // QVariant where the field holds no value. Throws ImportError naming the
    // file and the record (1-based, as the user counts) when it is damaged.
    virtual QVariantList record(int index) = 0;
    // Changes the reading itself had to make to the last record's values
    // (field index, why), e.g. a byte that the code page does not define.
    virtual QList<std::pair<int, QString>> takeRemarks() { return {}; }
    // The last number the table's own auto-increment counter gave, where the
    // file keeps one (0 where not).
    virtual qint64 lastAutoIncrement() const { return 0; }
};

} // namespace brx::import

#include <memory>

namespace brx::import {

// The four tables of the old data: clients, visits, etalons, the settings row.
struct OldTables {
    std::unique_ptr<SourceTable> clients;
    std::unique_ptr<SourceTable> visits;
    std::unique_ptr<SourceTable> etalons;
    std::unique_ptr<SourceTable> settings;
};

} // namespace brx::import
