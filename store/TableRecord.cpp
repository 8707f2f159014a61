/*
 * Reads and writes the field values of the current record through a buffer. Plain values for the
 * current key are read into vals on first use by ensureLoaded, and each write marks the field
 * dirty. Blob values never go into vals: they come from the store on request, while set or cleared
 * blobs wait in the blobs map until post. Typed getters and setters find the field index through
 * readable or settable and convert through the values helpers. valueAt reads any row of the view
 * through the grid row cache.
 */
#include "store/TableImpl.h"

#include <QCoreApplication>

#include <algorithm>

namespace brx::store {

// ---- the record buffer ---------------------------------------------------

void Table::Impl::clearBuffer()
{
    // An invalid QVariant in vals stands for no value.
    std::fill(vals.begin(), vals.end(), QVariant());
    std::fill(dirty.begin(), dirty.end(), false);
    blobs.clear();
}

void Table::Impl::ensureLoaded()
{
    // An insert buffer is never filled from the store, and a record already read is not read again
    // until the cursor drops its buffer.
    if (state == TableState::Insert || cur.loaded)
        return;
    resolveCurrent();
    clearBuffer();
    // With no current record, the buffer stays empty but still counts as loaded.
    if (cur.id != 0)
        vals = sql.readRecord(cur.id);
    cur.loadedNow();
}

QVariant Table::Impl::current(int f)
{
    // A blob field has no value in vals. Blobs are read through blobOf and blobIsNull.
    if (type(f) == FieldType::Blob)
        return {};
    ensureLoaded();
    return vals[size_t(f)];
}

const QByteArray *Table::Impl::bufferedBlob(int f) const
{
    // In Browse, a blob always comes from the store. While editing, a blob that was not touched
    // also comes from the store (nullptr).
    if (state == TableState::Browse)
        return nullptr;
    const auto it = blobs.find(f);
    if (it != blobs.end())
        return &it->second;
    static const QByteArray none;
    // During an insert, an untouched blob reads as the shared null array, so the new record shows
    // no value instead of the stored blob of another record.
    return state == TableState::Insert ? &none : nullptr;
}

QByteArray Table::Impl::blobOf(int f)
{
    if (const QByteArray *b = bufferedBlob(f))
        return *b;
    resolveCurrent();
    // For key 0 the store answers with a null array.
    return sql.blob(cur.id, f);
}

bool Table::Impl::blobIsNull(int f)
{
    if (const QByteArray *b = bufferedBlob(f))
        return b->isNull();
    resolveCurrent();
    return sql.blobIsNull(cur.id, f);
}

void Table::Impl::put(int f, const QVariant &v)
{
    vals[size_t(f)] = v;
    // The dirty flag is what makes postEdit write this field.
    dirty[size_t(f)] = true;
    emit self->currentChanged();
}

// ---- field access -------------------------------------------------------------

qint64 Table::recordKey() const
{
    d->requireActive();
    // A record being inserted has no key yet, so it reports 0, as an empty table does.
    if (d->state == TableState::Insert)
        return 0;
    d->resolveCurrent();
    return d->cur.id;
}

bool Table::isNull(const QString &field) const
{
    const int f = d->readable(field);
    if (d->type(f) == FieldType::Blob)
        return d->blobIsNull(f);
    // A plain field is null when its buffered value is invalid.
    return !d->current(f).isValid();
}

QString Table::asString(const QString &field) const
{
    const int f = d->readable(field);
    return d->converted(f, [&] { return values::toText(d->type(f), d->current(f)); });
}

int Table::asInteger(const QString &field) const
{
    const int f = d->readable(field);
    return d->converted(f, [&] { return values::toInteger(d->type(f), d->current(f)); });
}

double Table::asFloat(const QString &field) const
{
    const int f = d->readable(field);
    return d->converted(f, [&] { return values::toFloat(d->type(f), d->current(f)); });
}

QDateTime Table::asDateTime(const QString &field) const
{
    const int f = d->readable(field);
    return d->converted(f, [&] { return values::toDateTime(d->type(f), d->current(f)); });
}

QVariant Table::value(const QString &field) const
{
    const int f = d->readable(field);
    // A null blob gives an invalid QVariant, and any other blob gives its bytes, including zero
    // bytes.
    if (d->type(f) == FieldType::Blob)
        return d->blobIsNull(f) ? QVariant() : QVariant(d->blobOf(f));
    return values::typed(d->type(f), d->current(f));
}

void Table::setString(const QString &field, const QString &v)
{
    d->set(field, [&](const FieldDef &fd) { return values::fromText(fd, v); });
}

void Table::setInteger(const QString &field, int v)
{
    d->set(field, [&](const FieldDef &fd) { return values::fromInteger(fd, v); });
}

void Table::setFloat(const QString &field, double v)
{
    d->set(field, [&](const FieldDef &fd) { return values::fromFloat(fd, v); });
}

void Table::setDateTime(const QString &field, const QDateTime &v)
{
    d->set(field, [&](const FieldDef &fd) { return values::fromDateTime(fd, v); });
}

void Table::setValue(const QString &field, const QVariant &v)
{
    // An invalid or null QVariant clears the field instead of going through a conversion.
    if (!v.isValid() || v.isNull()) {
        clearField(field);
        return;
    }
    // Bytes for a blob field go through setBlob, so the size check applies. For any other field,
    // bytes are converted like any value.
    if (v.metaType().id() == QMetaType::QByteArray)
        if (const FieldDef *fd = d->def.field(field); fd && fd->type == FieldType::Blob) {
            setBlob(field, v.toByteArray());
            return;
        }
    d->set(field, [&](const FieldDef &fd) { return values::fromVariant(fd, v); });
}

void Table::clearField(const QString &field)
{
    const int f = d->settable(field);
    // The record is read before the change, because reading it later would overwrite vals and lose
    // the change.
    d->ensureLoaded();
    if (d->type(f) == FieldType::Blob) {
        // A null array in the blob buffer means no value. bufferedBlob then reports it as null,
        // and postEdit writes it.
        d->blobs[f] = QByteArray();
        emit currentChanged();
        return;
    }
    d->put(f, QVariant());
}

QByteArray Table::blob(const QString &field) const
{
    const int f = d->readable(field);
    if (d->type(f) != FieldType::Blob)
        d->badConversion(f, QCoreApplication::translate("Table", "the field is not a blob."));
    return d->blobOf(f);
}

void Table::setBlob(const QString &field, const QByteArray &bytes)
{
    const int f = d->settable(field);
    if (d->type(f) != FieldType::Blob)
        d->badConversion(f, QCoreApplication::translate("Table", "the field is not a blob."));
    try {
        // A size error is reported again through badConversion, with the field named.
        values::checkBlobSize(d->fd(f), bytes.size());
    } catch (const ConversionError &e) {
        d->badConversion(f, e.text());
    }
    d->ensureLoaded();
    // Zero bytes are a value (an empty curve), not "no value": keep them apart.
    d->blobs[f] = bytes.isNull() ? QByteArray("", 0) : bytes;
    emit currentChanged();
}

QVariant Table::valueAt(int index, const QString &field) const
{
    const int f = d->readable(field);
    d->ensureIds();
    const std::vector<qint64> &ids = d->sql.ids();
    // An index outside the view gives an invalid QVariant.
    if (index < 0 || size_t(index) >= ids.size())
        return {};
    const qint64 id = ids[size_t(index)];
    // The row being edited shows its buffer.
    if (d->state == TableState::Edit && id == d->cur.id)
        return value(field);
    // Blobs are read from the store on each call and are never kept in grid rows.
    if (d->type(f) == FieldType::Blob)
        return d->sql.blob(id, f);
    // gridRow gives null when the record no longer comes back from the store, and that row then
    // shows no value.
    const std::vector<QVariant> *row = d->sql.gridRow(index);
    return row ? values::typed(d->type(f), (*row)[size_t(f)]) : QVariant();
}

} // namespace brx::store
