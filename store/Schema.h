#pragma once

#include "store/Fields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace brx::store {

enum class FieldType {
    String,   // text of at most `size` characters
    Integer,  // 32-bit signed
    AutoInc,  // assigned by the engine on the first post, read-only
    Float,    // double
    Date,     // calendar day, stored as text yyyy-MM-dd
    DateTime, // local day and time to the second, stored as text yyyy-MM-dd HH:mm:ss
    Memo,     // text of any length
    Blob,     // bytes of any length
};

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // String only: the most characters a new store's field holds
    // String only: what the field holds in a store made before text columns
    // declared their width (plain text columns); 0: the same as `size`.
    int legacySize = 0;
};

struct TableDef {
    QString name;                 // SQL table name, e.g. dt_klient
    std::vector<FieldDef> fields; // in stored order
    QString orderBy;              // record order; empty: insertion order
    QStringList uniqueKeys;       // fields with a unique index
    QStringList indexes;          // further fields with a plain index

    // The field of that name (names compare without regard to case, as the
    // engine does), or nullptr.
    const FieldDef *field(const QString &name) const;
    // Its place in `fields`, or -1.
    int indexOf(const QString &name) const;
};

// The largest value a field takes: characters of a text, bytes of a blob
// (a photo, or one of a curve's two blobs: a million points). Far above what
// the program itself writes; they bound what a backup or a damaged store
// can make the program read at once.
inline constexpr qint64 kLargestMemo = 4 * 1024 * 1024;
inline constexpr qint64 kLargestPhoto = 20 * 1024 * 1024;
inline constexpr qint64 kLargestCurveBlob = 8 * 1024 * 1024;
qint64 largestValue(const FieldDef &field); // 0 for numbers and dates

// Tables without an AutoInc field get this hidden integer key column; it is the
// record identity and insertion order, but not one of the listed fields.
inline constexpr const char *kHiddenKeyColumn = "RecId";

// The column that identifies a record: the AutoInc field where the table has
// one, otherwise the hidden key column.
QString keyColumn(const TableDef &def);

// A table as a store holds it: each text field as wide as its column declares
// (`declaredWidths` by lower-case column name; a column missing there
// declares no width), else as wide as the field was in the stores made before
// columns declared their width.
TableDef asStored(const TableDef &def, const QHash<QString, int> &declaredWidths);

// The seven tables every workshop store has.
const TableDef &clientTable();   // dt_klient
const TableDef &visitTable();    // dt_data
const TableDef &etalonTable();   // dt_etalon
const TableDef &settingsTable(); // dt_brovo
const TableDef &carTable();      // dt_car
const TableDef &injTable();      // dt_inj
const TableDef &commentTable();  // dt_comment
const std::vector<const TableDef *> &allTables();

// Tables that came after the first stores were made: brx-makestore makes
// them, and opening adds them to an older store (Database::open).
const TableDef &workshopTable(); // dt_workshop
const std::vector<const TableDef *> &addedTables();
// Every table a store of today has: allTables, then addedTables.
std::vector<const TableDef *> everyTable();

// Base colours of the settings row (0x00BBGGRR): Color1..Color6, then ColorEt.
inline constexpr int kBaseColours[7] = {0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xBFBF00, 0x808080, 0x000000};

} // namespace brx::store
