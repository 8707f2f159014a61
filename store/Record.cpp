/*
 * Reads table records one at a time or as a set and lets a caller read their fields by name,
 * throwing StoreError for anything that does not fit. The read functions check that the store is
 * open, run TableSql's select, and wrap each row's id and stored values in a Record. A Record
 * keeps a pointer to its TableDef, so the definition must outlive it. A field read turns the name
 * into an index, refuses blobs that were skipped, and passes the stored value through a values::
 * converter; a ConversionError there becomes a StoreError that names the field and the table.
 */
#include "store/Record.h"

#include "store/Database.h"
#include "store/StoreError.h"
#include "store/TableSql.h"
#include "store/Values.h"

#include <QCoreApplication>

#include <utility>

namespace brx::store {

namespace {

[[noreturn]] void fail(const QString &text) { throw StoreError(text); }

int fieldOf(const TableDef &def, const QString &field)
{
    // indexOf gives a negative index for an unknown name, which becomes a StoreError before any
    // field is accessed.
    const int f = def.indexOf(field);
    if (f < 0)
        fail(QCoreApplication::translate("Table", "Table %1 has no field \"%2\".").arg(def.name, field));
    return f;
}

[[noreturn]] void badConversion(const TableDef &def, int f, const QString &why)
{
    fail(QCoreApplication::translate("Table", "Field \"%1\" of table %2: %3").arg(def.fields[size_t(f)].name, def.name, why));
}

// The statements of the table, for a read that keeps nothing.
TableSql statementsOf(Database &db, const TableDef &def)
{
    // Checked before a TableSql is built, so a closed store gives a message that names the table.
    if (!db.isOpen())
        fail(QCoreApplication::translate("Table", "Table %1 cannot be opened: the store is not open.").arg(def.name));
    return TableSql(db, def);
}

std::vector<Record> recordsOf(const TableDef &def, std::vector<TableSql::Row> rows, Blobs blobs)
{
    std::vector<Record> out;
    out.reserve(rows.size());
    for (TableSql::Row &row : rows)
        out.emplace_back(def, row.id, std::move(row.values), blobs == Blobs::Read);
    return out;
}

} // namespace

Record::Record(const TableDef &def, qint64 key, std::vector<QVariant> stored, bool blobsRead)
    : m_def(&def), m_key(key), m_stored(std::move(stored)), m_blobsRead(blobsRead)
{
    // Pads with invalid QVariants, which read as fields without a value, or cuts extra values, so
    // every field index of the definition is in range.
    m_stored.resize(def.fields.size());
}

int Record::fieldIndex(const QString &field) const { return fieldOf(*m_def, field); }

int Record::readable(const QString &field) const
{
    const int f = fieldIndex(field);
    // A blob field of a record read with Blobs::Skip throws here instead of reading as empty
    // bytes.
    if (m_def->fields[size_t(f)].type == FieldType::Blob && !m_blobsRead)
        badConversion(*m_def, f, QCoreApplication::translate("Table", "the record was read without its blobs."));
    return f;
}

template <class Convert>
auto Record::converted(int f, Convert &&convert) const
{
    try {
        return convert(m_def->fields[size_t(f)].type, m_stored[size_t(f)]);
    } catch (const ConversionError &e) {
        // badConversion never returns, so the converter's result is the only value given back.
        badConversion(*m_def, f, e.text());
    }
}

bool Record::isNull(const QString &field) const { return !m_stored[size_t(readable(field))].isValid(); }

QString Record::asString(const QString &field) const { return converted(readable(field), values::toText); }

int Record::asInteger(const QString &field) const { return converted(readable(field), values::toInteger); }

double Record::asFloat(const QString &field) const { return converted(readable(field), values::toFloat); }

QDateTime Record::asDateTime(const QString &field) const { return converted(readable(field), values::toDateTime); }

QVariant Record::value(const QString &field) const { return converted(readable(field), values::typed); }

QByteArray Record::blob(const QString &field) const
{
    const int f = readable(field);
    if (m_def->fields[size_t(f)].type != FieldType::Blob)
        badConversion(*m_def, f, QCoreApplication::translate("Table", "the field is not a blob."));
    // A blob without a value gives zero bytes.
    return m_stored[size_t(f)].toByteArray();
}

std::optional<Record> readRecord(Database &db, const TableDef &def, qint64 key, Blobs blobs)
{
    std::optional<TableSql::Row> row = statementsOf(db, def).selectRow(key, blobs == Blobs::Read);
    if (!row)
        return std::nullopt;
    // The key is the row's own id as the select gave it.
    return Record(def, row->id, std::move(row->values), blobs == Blobs::Read);
}

std::vector<Record> readRecords(Database &db, const TableDef &def, const QString &field, const QVariant &value,
                                Blobs blobs)
{
    const int f = fieldOf(def, field);
    // Rejected before any statement runs, whatever the value.
    if (def.fields[size_t(f)].type == FieldType::Blob)
        badConversion(def, f, QCoreApplication::translate("Table", "a blob field cannot select records."));
    Condition c;
    c.field = f;
    try {
        c.value = values::forComparison(def.fields[size_t(f)], value);
    } catch (const ConversionError &e) {
        badConversion(def, f, e.text());
    }
    return recordsOf(def, statementsOf(db, def).selectRows({c}, blobs == Blobs::Read), blobs);
}

std::vector<Record> readRecords(Database &db, const TableDef &def, Blobs blobs)
{
    return recordsOf(def, statementsOf(db, def).selectRows({}, blobs == Blobs::Read), blobs);
}

} // namespace brx::store
