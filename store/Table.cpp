#include "store/Table.h"

#include "store/Cursor.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/TableSql.h"
#include "store/Values.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace brx::store {

struct Table::Impl {
    Table *self;
    Database &db;
    const TableDef &def;
    TableSql sql;
    TableState state = TableState::Inactive;

    QString filterText;
    Condition filterCondition; // field -1: the filter text is empty
    bool filtered = false;

    Cursor cur;

    // The record buffer: stored forms of the current record's non-blob values
    // (see Values.h), the fields typed since it was loaded, and blobs set in it
    // (a null one: cleared).
    std::vector<QVariant> vals;
    std::vector<bool> dirty;
    std::map<int, QByteArray> blobs;

    // Another program changed the table while a record was being edited or
    // inserted here: the view is read again once that is over.
    bool staleView = false;

    Impl(Table *t, Database &d, const TableDef &df) : self(t), db(d), def(df), sql(d, df)
    {
        vals.resize(def.fields.size());
        dirty.resize(def.fields.size());
    }

    // ---- errors and checks -------------------------------------------------

    [[noreturn]] void fail(const QString &text) const { throw StoreError(text); }

    void requireActive() const
    {
        if (state == TableState::Inactive)
            fail(QCoreApplication::translate("Table", "Table %1 is not open.").arg(def.name));
    }

    int fieldIndex(const QString &name) const
    {
        const int f = def.indexOf(name);
        if (f < 0)
            fail(QCoreApplication::translate("Table", "Table %1 has no field \"%2\".").arg(def.name, name));
        return f;
    }

    const FieldDef &fd(int f) const { return def.fields[size_t(f)]; }
    FieldType type(int f) const { return fd(f).type; }

    int readable(const QString &name) const
    {
        requireActive();
        return fieldIndex(name);
    }

    int settable(const QString &name) const
    {
        requireActive();
        const int f = fieldIndex(name);
        if (state != TableState::Edit && state != TableState::Insert)
            fail(QCoreApplication::translate(
                     "Table", "Field \"%1\" of table %2 cannot be set: the record is not in edit or insert state.")
                     .arg(fd(f).name, def.name));
        if (type(f) == FieldType::AutoInc)
            fail(QCoreApplication::translate("Table", "Field \"%1\" of table %2 is assigned by the store and cannot be set.")
                     .arg(fd(f).name, def.name));
        return f;
    }

    [[noreturn]] void badConversion(int f, const QString &why) const
    {
        fail(QCoreApplication::translate("Table", "Field \"%1\" of table %2: %3").arg(fd(f).name, def.name, why));
    }

    // Runs a conversion of Values.h; a value that does not fit is reported with the field's name.
    template <class Convert>
    auto converted(int f, Convert &&convert) const
    {
        try {
            return convert();
        } catch (const ConversionError &e) {
            badConversion(f, e.text());
        }
    }

    // ---- the view and the current record -------------------------------------

    const Condition *condition() const { return filtered && filterCondition.field >= 0 ? &filterCondition : nullptr; }

    // The current record was replaced by another one: what the buffer held of
    // the old one goes.
    void currentReplaced()
    {
        blobs.clear();
        emit self->currentChanged();
    }

    void ensureIds()
    {
        if (sql.idsLoaded())
            return;
        sql.loadIds(condition());
        if (cur.viewReloaded(sql.ids(), state == TableState::Insert))
            currentReplaced();
    }

    void resolveCurrent()
    {
        if (!cur.resolved)
            cur.resolvedTo(sql.firstId(condition()));
    }

    int currentIndex()
    {
        resolveCurrent();
        if (cur.id == 0)
            return -1;
        if (cur.index < 0 || !sql.idsLoaded()) {
            ensureIds();
            cur.index = Cursor::locate(sql.ids(), cur.id, cur.index);
        }
        return cur.index;
    }

    // The view changed under the current record: the first record of the new
    // view becomes current, found when someone asks. No after-scroll: the
    // caller that changed the view runs its own reaction.
    void restartView()
    {
        sql.forgetIds();
        cur.viewChanged();
        blobs.clear();
        emit self->recordsChanged();
        emit self->currentChanged();
    }

    void setState(TableState s)
    {
        if (state == s)
            return;
        state = s;
        emit self->stateChanged();
    }

    void scrolled()
    {
        if (self->afterScroll)
            self->afterScroll(*self);
    }

    // After a move: the controls follow, then the program's reaction.
    void moved()
    {
        currentReplaced();
        scrolled();
    }

    // Leaving a record that is being edited or inserted stores it first.
    void checkBrowse()
    {
        if (state == TableState::Edit || state == TableState::Insert)
            self->post();
    }

    // ---- the record buffer ---------------------------------------------------

    void clearBuffer()
    {
        std::fill(vals.begin(), vals.end(), QVariant());
        std::fill(dirty.begin(), dirty.end(), false);
        blobs.clear();
    }

    void ensureLoaded()
    {
        if (state == TableState::Insert || cur.loaded)
            return;
        resolveCurrent();
        clearBuffer();
        if (cur.id != 0)
            vals = sql.readRecord(cur.id);
        cur.loadedNow();
    }

    // The stored form of a field of the current record; blobs are not read with the record.
    QVariant current(int f)
    {
        if (type(f) == FieldType::Blob)
            return {};
        ensureLoaded();
        return vals[size_t(f)];
    }

    // A blob set in the buffer, or nullptr where the record's stored blob counts.
    const QByteArray *bufferedBlob(int f) const
    {
        if (state == TableState::Browse)
            return nullptr;
        const auto it = blobs.find(f);
        if (it != blobs.end())
            return &it->second;
        static const QByteArray none;
        return state == TableState::Insert ? &none : nullptr;
    }

    QByteArray blobOf(int f)
    {
        if (const QByteArray *b = bufferedBlob(f))
            return *b;
        resolveCurrent();
        return sql.blob(cur.id, f);
    }

    bool blobIsNull(int f)
    {
        if (const QByteArray *b = bufferedBlob(f))
            return b->isNull();
        resolveCurrent();
        return sql.blobIsNull(cur.id, f);
    }

    void put(int f, const QVariant &v)
    {
        vals[size_t(f)] = v;
        dirty[size_t(f)] = true;
        emit self->currentChanged();
    }

    // Sets a field from a conversion of Values.h.
    template <class Convert>
    void set(const QString &field, Convert &&convert)
    {
        const int f = settable(field);
        ensureLoaded();
        put(f, converted(f, [&] { return convert(fd(f)); }));
    }

    // Reads the view and the current record's values again. The current
    // record stays current where it still is in the view, otherwise the
    // record at its place takes over, with the after-scroll reaction; in a
    // view that was empty, its first record if one came.
    void reread()
    {
        resolveCurrent();
        const qint64 was = cur.id;
        sql.forgetRows();
        sql.forgetIds();
        cur.bufferDropped();
        blobs.clear();
        if (was != 0) {
            cur.placeMayChange();
            sql.loadIds(condition());
            cur.viewReloaded(sql.ids(), false);
        } else {
            cur.viewChanged();
            resolveCurrent();
        }
        emit self->recordsChanged();
        emit self->currentChanged();
        if (cur.id != was)
            scrolled();
        else
            emit self->readAgain();
    }

    // Another program changed records of the table (a shared store). An
    // edit or insert in progress is never disturbed: the view is read again
    // once it is over.
    void changedElsewhere()
    {
        if (state == TableState::Inactive)
            return;
        staleView = state != TableState::Browse;
        if (!staleView)
            reread();
    }

    // ---- writing -------------------------------------------------------------

    // Another program wrote the record first, so the edit was not stored. It
    // ends, the record shows what is stored now, and the user is told which
    // of the fields they changed hold what now (or that the record is gone).
    [[noreturn]] void refusedAsChanged()
    {
        const qint64 id = cur.id;
        std::vector<int> changed;
        for (size_t i = 0; i < def.fields.size(); ++i)
            if (dirty[i] && def.fields[i].type != FieldType::Blob)
                changed.push_back(int(i));
        sql.forgetRows();
        cur.bufferDropped();
        blobs.clear();
        state = TableState::Browse;
        emit self->stateChanged();
        changedElsewhere();
        QString text;
        if (cur.id != id) {
            text = QCoreApplication::translate("Table", "Another workplace has deleted this record of table %1, so "
                                                        "your change was not saved.")
                       .arg(def.name);
        } else {
            QStringList now;
            for (int f : changed)
                now << QStringLiteral("%1: \"%2\"").arg(def.fields[size_t(f)].name, self->asString(def.fields[size_t(f)].name));
            text = QCoreApplication::translate("Table", "Another workplace has changed this record of table %1 since it "
                                                        "was read, so your change was not saved. The record now shows "
                                                        "what is stored; make your change again if it is still needed.")
                       .arg(def.name);
            if (!now.isEmpty())
                text += QLatin1Char('\n')
                        + QCoreApplication::translate("Table", "Stored now: %1").arg(now.join(QStringLiteral("; ")));
        }
        throw RecordChanged(text);
    }

    void postInsert() { cur.inserted(sql.insert(vals, blobs)); }

    void postEdit()
    {
        std::map<int, QVariant> changes;
        bool viewMayChange = false;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const FieldDef &f = def.fields[i];
            if (f.type == FieldType::Blob) {
                const auto it = blobs.find(int(i));
                if (it != blobs.end())
                    changes[int(i)] = it->second;
            } else if (dirty[i]) {
                changes[int(i)] = vals[i];
                if (f.name.compare(def.orderBy, Qt::CaseInsensitive) == 0 || int(i) == filterCondition.field)
                    viewMayChange = true;
            }
        }
        if (changes.empty())
            return;
        sql.update(cur.id, changes);
        if (viewMayChange) {
            sql.forgetIds();
            cur.placeMayChange();
        }
    }
};

// ---- Table ----------------------------------------------------------------

Table::Table(Database &db, const TableDef &def, QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this, db, def))
{
    connect(&db, &Database::changedElsewhere, this, [this](const QString &table) {
        // Empty: the session was cut off for a while, so any table may have changed.
        if (!table.isEmpty() && table.compare(d->def.name, Qt::CaseInsensitive) != 0)
            return;
        try {
            d->changedElsewhere();
        } catch (const StoreError &) {
            // The server is out of reach just now: the next action here says
            // so, and the view is read again after it.
            d->staleView = true;
        }
    });
}

Table::~Table() = default;

const TableDef &Table::def() const { return d->def; }

void Table::open()
{
    if (d->state != TableState::Inactive)
        return;
    if (!d->db.isOpen())
        d->fail(QCoreApplication::translate("Table", "Table %1 cannot be opened: the store is not open.").arg(d->def.name));
    d->state = TableState::Browse;
    d->restartView();
    // Controls made before the table opened show its records from here on.
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
    d->scrolled();
}

void Table::close()
{
    if (d->state == TableState::Inactive)
        return;
    d->state = TableState::Inactive;
    d->sql.forgetIds();
    d->sql.forgetRows();
    d->cur.viewChanged();
    d->clearBuffer();
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

bool Table::isActive() const { return d->state != TableState::Inactive; }

TableState Table::state() const { return d->state; }

int Table::recordCount() const
{
    d->requireActive();
    d->ensureIds();
    return int(d->sql.ids().size());
}

bool Table::isEmpty() const
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        d->ensureIds();
        return d->sql.ids().empty();
    }
    d->resolveCurrent();
    return d->cur.id == 0;
}

int Table::recNo() const
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        // A record being inserted stands where the record it was inserted
        // before stood; in an empty table that is place 1.
        d->ensureIds();
        return d->cur.prevIndex < 0 ? 1 : d->cur.prevIndex + 1;
    }
    return d->currentIndex() + 1;
}

void Table::setRecNo(int recNo)
{
    d->requireActive();
    d->ensureIds();
    if (recNo < 1 || size_t(recNo) > d->sql.ids().size())
        return;
    d->checkBrowse();
    d->ensureIds();
    const std::vector<qint64> &ids = d->sql.ids();
    if (ids.empty())
        return;
    const int index = std::min(recNo, int(ids.size())) - 1;
    d->cur.movedTo(index, ids[size_t(index)]);
    d->moved();
}

void Table::first()
{
    d->requireActive();
    d->checkBrowse();
    d->cur.movedToFirst(d->sql.firstId(d->condition()));
    d->moved();
}

void Table::last()
{
    d->requireActive();
    d->checkBrowse();
    d->ensureIds();
    const std::vector<qint64> &ids = d->sql.ids();
    d->cur.movedToLast(int(ids.size()) - 1, ids.empty() ? 0 : ids.back());
    d->moved();
}

void Table::next()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    if (at < 0 || size_t(at) + 1 >= d->sql.ids().size()) {
        d->cur.hitEnd();
        return;
    }
    d->cur.movedTo(at + 1, d->sql.ids()[size_t(at) + 1]);
    d->moved();
}

void Table::prior()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    if (at <= 0) {
        d->cur.hitStart();
        return;
    }
    d->cur.movedTo(at - 1, d->sql.ids()[size_t(at) - 1]);
    d->moved();
}

bool Table::bof() const
{
    d->requireActive();
    return d->cur.beforeFirst();
}

bool Table::eof() const
{
    d->requireActive();
    if (d->cur.atViewStart)
        d->resolveCurrent();
    return d->cur.pastLast(d->cur.id == 0);
}

bool Table::findFirst()
{
    d->requireActive();
    d->checkBrowse();
    if (d->filterCondition.field < 0) {
        first();
        return d->cur.id != 0;
    }
    const qint64 id = d->sql.firstMatch(d->filterCondition);
    if (id == 0)
        return false;
    d->cur.found(id, d->condition() != nullptr);
    d->moved();
    return true;
}

void Table::insert()
{
    d->requireActive();
    d->checkBrowse();
    d->resolveCurrent();
    d->cur.insertBegan();
    d->clearBuffer();
    d->setState(TableState::Insert);
    emit currentChanged();
    if (afterInsert)
        afterInsert(*this);
    d->scrolled();
}

void Table::edit()
{
    d->requireActive();
    if (d->state != TableState::Browse)
        return;
    d->resolveCurrent();
    if (d->cur.id == 0)
        d->fail(QCoreApplication::translate("Table", "Table %1 has no record to edit.").arg(d->def.name));
    d->ensureLoaded();
    std::fill(d->dirty.begin(), d->dirty.end(), false);
    d->blobs.clear();
    d->setState(TableState::Edit);
}

void Table::post()
{
    d->requireActive();
    if (d->state == TableState::Browse)
        return;
    if (d->state == TableState::Insert) {
        d->postInsert();
        d->sql.forgetIds();
    } else {
        try {
            d->postEdit();
        } catch (const RecordChanged &) {
            d->refusedAsChanged();
        }
    }

    // The stored record is re-read, so engine-assigned values show at once.
    d->sql.forgetRows();
    d->cur.bufferDropped();
    d->blobs.clear();
    d->state = TableState::Browse;
    if (!d->sql.meets(d->cur.id, d->condition())) {
        // The posted record fails the filter; it leaves the view, and the
        // record at its place becomes current (without after-scroll, as any post).
        d->cur.placeMayChange();
        d->sql.forgetIds();
        d->ensureIds();
    }
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
    if (d->staleView)
        d->changedElsewhere();
}

void Table::cancel()
{
    d->requireActive();
    if (d->state == TableState::Browse)
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->cur.bufferDropped();
    d->blobs.clear();
    d->state = TableState::Browse;
    if (wasInsert)
        d->cur.insertCancelled();
    emit stateChanged();
    emit currentChanged();
    if (wasInsert)
        d->scrolled();
    if (d->staleView)
        d->changedElsewhere();
}

void Table::remove()
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        // Deleting a record that was never stored is cancelling it.
        cancel();
        return;
    }
    const int at = d->currentIndex();
    if (at < 0)
        d->fail(QCoreApplication::translate("Table", "Table %1 has no record to delete.").arg(d->def.name));
    d->sql.remove(d->cur.id);
    d->setState(TableState::Browse);
    d->sql.dropFromView(at);
    emit recordsChanged();
    const std::vector<qint64> &ids = d->sql.ids();
    if (ids.empty()) {
        d->cur.emptied();
    } else {
        const int index = std::min(at, int(ids.size()) - 1);
        d->cur.movedTo(index, ids[size_t(index)]);
    }
    d->moved();
}

void Table::refresh()
{
    d->requireActive();
    d->checkBrowse();
    d->reread();
}

void Table::setFilter(const QString &text)
{
    Condition c;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*=\s*(-?\d+|'(?:[^']|'')*')\s*$)"));
        const QRegularExpressionMatch m = re.match(text);
        const int f = m.hasMatch() ? d->def.indexOf(m.captured(1)) : -1;
        if (f < 0 || d->type(f) == FieldType::Blob)
            d->fail(QCoreApplication::translate("Table",
                                                "Table %1 cannot use the filter \"%2\": a filter is Field=number or "
                                                "Field='text' with a field of the table.")
                        .arg(d->def.name, text));
        const QString v = m.captured(2);
        if (v.startsWith(QLatin1Char('\''))) {
            c.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            qlonglong n = 0;
            if (!values::parseInteger(v, n))
                d->fail(QCoreApplication::translate("Table", "Table %1 cannot use the filter \"%2\": the number is too large.")
                            .arg(d->def.name, text));
            c.value = n;
        }
        c.field = f;
    }
    const bool same = c.field == d->filterCondition.field && c.value == d->filterCondition.value;
    const bool viewChanges = d->state != TableState::Inactive && d->filtered && !same;
    if (viewChanges)
        d->checkBrowse();
    d->filterText = text;
    d->filterCondition = c;
    if (viewChanges)
        d->restartView();
}

QString Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    const bool viewChanges = d->state != TableState::Inactive && d->filterCondition.field >= 0;
    if (viewChanges)
        d->checkBrowse();
    d->filtered = on;
    if (viewChanges)
        d->restartView();
}

bool Table::filtered() const { return d->filtered; }

// ---- field access -------------------------------------------------------------

bool Table::isNull(const QString &field) const
{
    const int f = d->readable(field);
    if (d->type(f) == FieldType::Blob)
        return d->blobIsNull(f);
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
    if (!v.isValid() || v.isNull()) {
        clearField(field);
        return;
    }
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
    d->ensureLoaded();
    if (d->type(f) == FieldType::Blob) {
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
    if (index < 0 || size_t(index) >= ids.size())
        return {};
    const qint64 id = ids[size_t(index)];
    // The row being edited shows its buffer.
    if (d->state == TableState::Edit && id == d->cur.id)
        return value(field);
    if (d->type(f) == FieldType::Blob)
        return d->sql.blob(id, f);
    const std::vector<QVariant> *row = d->sql.gridRow(index);
    return row ? values::typed(d->type(f), (*row)[size_t(f)]) : QVariant();
}

// ---- blob streams -----------------------------------------------------------

BlobReader::BlobReader(const Table &table, const QString &field) : m_bytes(table.blob(field)) {}

qint64 BlobReader::size() const { return m_bytes.size(); }

qint64 BlobReader::read(char *dst, qint64 count)
{
    const qint64 n = std::clamp<qint64>(count, 0, m_bytes.size() - m_pos);
    if (n > 0)
        std::memcpy(dst, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

BlobWriter::BlobWriter(Table &table, const QString &field) : m_table(&table), m_field(field), m_bytes("", 0)
{
    // The old content goes at once, and a wrong field or state shows here
    // rather than when the bytes are stored.
    m_table->setBlob(m_field, m_bytes);
}

BlobWriter::~BlobWriter()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the table reports the problem on post.
    }
}

void BlobWriter::write(const char *src, qint64 count)
{
    if (!m_open)
        throw StoreError(
            QCoreApplication::translate("Table", "The blob stream on field \"%1\" is closed.").arg(m_field));
    if (count > 0)
        m_bytes.append(src, count);
}

void BlobWriter::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_table->setBlob(m_field, m_bytes);
}

QDateTime nowToSecond() { return values::cutToSecond(QDateTime::currentDateTime()); }

} // namespace brx::store
