#include "store/Table.h"

#include "store/Database.h"
#include "store/StoreError.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

namespace brx::store {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Rows fetched at once for a grid, and the most rows kept for it.
constexpr int kPageRows = 64;
constexpr size_t kMaxCachedRows = 4096;

QString quoted(const QString &identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

QString engineText(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

QDateTime cutToSecond(const QDateTime &v)
{
    const QDateTime local = v.toLocalTime();
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

// Text of a date or date-time as stored; an empty result means "not a date".
QDateTime parseStamp(const QString &text)
{
    const QString s = text.trimmed();
    QDateTime dt = QDateTime::fromString(s, kDateTimeFormat);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, kDateFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// The value of an unfinished filter or of a field text, as a number.
bool parseInteger(const QString &text, qlonglong &out)
{
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

bool parseFloat(const QString &text, double &out)
{
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        out = QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

struct Table::Impl {
    Table *self;
    Database &db;
    const TableDef &def;
    QString key;               // record identity column
    std::vector<int> plain;    // fields read with the record (every field but blobs)
    QString selectPlain;       // "SELECT <plain columns> FROM <table>"
    QString orderSql;          // " ORDER BY ..."

    TableState state = TableState::Inactive;

    // The view: ids of the records in the current order and filter. It is only
    // loaded when something needs places or the count; changes mark it stale.
    std::vector<qint64> ids;
    bool idsValid = false;

    QString filterText;
    int filterField = -1; // -1: no filter condition
    QVariant filterValue;
    bool filtered = false;

    // The current record. While !curResolved the current record is "the first
    // of the view" and has not been looked up yet. curIndex is its place in
    // ids, -1 when not known (it is then found on demand).
    bool curResolved = false;
    qint64 curId = 0; // 0: the view is empty
    int curIndex = -1;
    int hint = 0; // last known place, for when the current record leaves the view
    bool bof = true;
    bool eof = true;
    bool atViewStart = true; // bof/eof follow from the view (after open or a filter change)

    // The record buffer: non-blob values of the current record, typed values
    // (int, double, QString) or an invalid QVariant for "no value".
    bool loaded = false;
    std::vector<QVariant> vals;
    std::vector<bool> dirty;
    std::map<int, QByteArray> blobs; // blobs set in the buffer (null: cleared)

    // The record that was current when an insert began.
    qint64 prevId = 0;
    int prevIndex = -1;

    // Non-blob values of other records, for grids.
    std::unordered_map<qint64, std::vector<QVariant>> rows;

    Impl(Table *t, Database &d, const TableDef &df) : self(t), db(d), def(df)
    {
        key = keyColumn(def);
        QStringList cols;
        for (size_t i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].type != FieldType::Blob) {
                plain.push_back(int(i));
                cols << quoted(def.fields[i].name);
            }
        selectPlain = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(def.name));
        orderSql = def.orderBy.isEmpty()
                       ? QStringLiteral(" ORDER BY %1").arg(quoted(key))
                       : QStringLiteral(" ORDER BY %1, %2").arg(quoted(def.orderBy), quoted(key));
        vals.resize(def.fields.size());
        dirty.resize(def.fields.size());
    }

    // ---- errors and checks -------------------------------------------------

    [[noreturn]] void fail(const QString &text) const { throw StoreError(text); }

    void requireActive() const
    {
        if (state == TableState::Inactive)
            fail(QStringLiteral("Table %1 is not open.").arg(def.name));
    }

    int fieldIndex(const QString &name) const
    {
        const int f = def.indexOf(name);
        if (f < 0)
            fail(QStringLiteral("Table %1 has no field \"%2\".").arg(def.name, name));
        return f;
    }

    const FieldDef &fd(int f) const { return def.fields[size_t(f)]; }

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
            fail(QStringLiteral("Field \"%1\" of table %2 cannot be set: the record is not in edit or insert state.")
                     .arg(fd(f).name, def.name));
        if (fd(f).type == FieldType::AutoInc)
            fail(QStringLiteral("Field \"%1\" of table %2 is assigned by the store and cannot be set.")
                     .arg(fd(f).name, def.name));
        return f;
    }

    [[noreturn]] void badConversion(int f, const QString &what) const
    {
        fail(QStringLiteral("Field \"%1\" of table %2: %3").arg(fd(f).name, def.name, what));
    }

    // ---- SQL ----------------------------------------------------------------

    QSqlQuery run(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(engineText(q.lastError()));
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (!q.exec())
            fail(engineText(q.lastError()));
        return q;
    }

    bool viewFiltered() const { return filtered && filterField >= 0; }

    QString condition() const { return QStringLiteral("%1 = ?").arg(quoted(fd(filterField).name)); }

    QString where(QVariantList &binds) const
    {
        if (!viewFiltered())
            return {};
        binds << filterValue;
        return QStringLiteral(" WHERE ") + condition();
    }

    QVariant fromSql(int f, const QSqlQuery &q, int col) const
    {
        if (q.isNull(col))
            return {};
        switch (fd(f).type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            return int(q.value(col).toLongLong());
        case FieldType::Float:
            return q.value(col).toDouble();
        case FieldType::Blob:
            return q.value(col).toByteArray();
        default:
            return q.value(col).toString();
        }
    }

    // ---- the view and the current record -------------------------------------

    void loadIds()
    {
        QVariantList binds;
        const QString w = where(binds);
        QSqlQuery q = run(QStringLiteral("SELECT %1 FROM %2").arg(quoted(key), quoted(def.name)) + w + orderSql, binds);
        ids.clear();
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        idsValid = true;
    }

    // Finds `id` in the loaded view; uses `known` when it is right.
    int locate(qint64 id, int known) const
    {
        if (known >= 0 && size_t(known) < ids.size() && ids[size_t(known)] == id)
            return known;
        const auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : int(it - ids.begin());
    }

    void ensureIds()
    {
        if (idsValid)
            return;
        loadIds();
        if (state == TableState::Insert) {
            prevIndex = prevId == 0 ? -1 : locate(prevId, prevIndex);
            return;
        }
        if (!curResolved)
            return;
        const int at = curId == 0 ? -1 : locate(curId, curIndex);
        if (at >= 0) {
            curIndex = hint = at;
            return;
        }
        // The current record is no longer in the view (deleted elsewhere, or
        // changed so that it fails the filter): the record at its place takes over.
        if (ids.empty()) {
            curId = 0;
            curIndex = -1;
        } else {
            curIndex = std::clamp(hint, 0, int(ids.size()) - 1);
            curId = ids[size_t(curIndex)];
        }
        loaded = false;
        blobs.clear();
        emit self->currentChanged();
    }

    void resolveCurrent()
    {
        if (curResolved)
            return;
        if (idsValid) {
            curId = ids.empty() ? 0 : ids.front();
        } else {
            QVariantList binds;
            const QString w = where(binds);
            QSqlQuery q = run(QStringLiteral("SELECT %1 FROM %2").arg(quoted(key), quoted(def.name)) + w + orderSql
                                  + QStringLiteral(" LIMIT 1"),
                              binds);
            curId = q.next() ? q.value(0).toLongLong() : 0;
        }
        curIndex = curId == 0 ? -1 : 0;
        hint = 0;
        curResolved = true;
        loaded = false;
    }

    int currentIndex()
    {
        resolveCurrent();
        if (curId == 0)
            return -1;
        if (curIndex < 0 || !idsValid) {
            ensureIds();
            curIndex = locate(curId, curIndex);
        }
        return curIndex;
    }

    // The view changed under the current record: the first record of the new
    // view becomes current, found when someone asks. No after-scroll: the
    // caller that changed the view runs its own reaction.
    void restartView()
    {
        idsValid = false;
        ids.clear();
        curResolved = false;
        curId = 0;
        curIndex = -1;
        hint = 0;
        atViewStart = true;
        loaded = false;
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

    void moveTo(int index)
    {
        curId = ids[size_t(index)];
        curIndex = hint = index;
        curResolved = true;
        atViewStart = false;
        loaded = false;
        blobs.clear();
        emit self->currentChanged();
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
        if (state == TableState::Insert || loaded)
            return;
        resolveCurrent();
        clearBuffer();
        if (curId != 0) {
            QSqlQuery q = run(selectPlain + QStringLiteral(" WHERE %1 = ?").arg(quoted(key)), {curId});
            if (q.next())
                for (size_t c = 0; c < plain.size(); ++c)
                    vals[size_t(plain[c])] = fromSql(plain[c], q, int(c));
        }
        loaded = true;
    }

    const QVariant &current(int f)
    {
        ensureLoaded();
        return vals[size_t(f)];
    }

    // The stored blob of a record (or of the buffer, where it was set).
    QByteArray blobOf(int f)
    {
        if (state != TableState::Browse) {
            const auto it = blobs.find(f);
            if (it != blobs.end())
                return it->second;
            if (state == TableState::Insert)
                return {};
        }
        resolveCurrent();
        return storedBlob(curId, f);
    }

    QByteArray storedBlob(qint64 id, int f) const
    {
        if (id == 0)
            return {};
        QSqlQuery q = run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quoted(fd(f).name), quoted(def.name), quoted(key)),
                          {id});
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    bool blobIsNull(int f)
    {
        if (state != TableState::Browse) {
            const auto it = blobs.find(f);
            if (it != blobs.end())
                return it->second.isNull();
            if (state == TableState::Insert)
                return true;
        }
        resolveCurrent();
        if (curId == 0)
            return true;
        QSqlQuery q = run(QStringLiteral("SELECT %1 IS NULL FROM %2 WHERE %3 = ?")
                              .arg(quoted(fd(f).name), quoted(def.name), quoted(key)),
                          {curId});
        return !q.next() || q.value(0).toInt() != 0;
    }

    void put(int f, const QVariant &v)
    {
        vals[size_t(f)] = v;
        dirty[size_t(f)] = true;
        emit self->currentChanged();
    }

    // Typed value of a stored or buffered raw value, as value() and valueAt() give it.
    QVariant typed(int f, const QVariant &raw) const
    {
        if (!raw.isValid())
            return {};
        switch (fd(f).type) {
        case FieldType::Date:
            return QDate::fromString(raw.toString(), kDateFormat);
        case FieldType::DateTime:
            return parseStamp(raw.toString());
        default:
            return raw;
        }
    }

    QString textOf(int f, const QVariant &raw) const
    {
        if (!raw.isValid())
            return {};
        switch (fd(f).type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            return QString::number(raw.toInt());
        case FieldType::Float:
            return QString::number(raw.toDouble(), 'g', 15);
        case FieldType::Blob:
            badConversion(f, QStringLiteral("a blob cannot be read as text."));
        default:
            return raw.toString();
        }
    }

    // ---- writing -------------------------------------------------------------

    void commitOrThrow(const std::function<void()> &work)
    {
        QSqlDatabase &sql = db.sql();
        if (!sql.transaction())
            fail(engineText(sql.lastError()));
        try {
            work();
            if (!sql.commit())
                fail(engineText(sql.lastError()));
        } catch (...) {
            sql.rollback();
            throw;
        }
    }

    bool passesFilter(qint64 id)
    {
        if (!viewFiltered())
            return true;
        QSqlQuery q = run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND ").arg(quoted(def.name), quoted(key)) + condition(),
                          {id, filterValue});
        return q.next();
    }

    void postInsert()
    {
        QStringList cols;
        QVariantList binds;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            if (def.fields[i].type == FieldType::Blob) {
                const auto it = blobs.find(int(i));
                if (it == blobs.end() || it->second.isNull())
                    continue;
                cols << quoted(def.fields[i].name);
                binds << it->second;
            } else if (vals[i].isValid()) {
                cols << quoted(def.fields[i].name);
                binds << vals[i];
            }
        }
        QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(def.name))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(def.name), cols.join(QStringLiteral(", ")),
                                     QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        qint64 newId = 0;
        commitOrThrow([&] {
            QSqlQuery q = run(sql, binds);
            newId = q.lastInsertId().toLongLong();
        });

        curId = newId;
        curResolved = true;
        curIndex = -1;
        hint = prevIndex < 0 ? 0 : prevIndex;
        idsValid = false;
        ids.clear();
    }

    void postEdit()
    {
        QStringList sets;
        QVariantList binds;
        bool viewMayChange = false;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const FieldDef &f = def.fields[i];
            if (f.type == FieldType::Blob) {
                const auto it = blobs.find(int(i));
                if (it == blobs.end())
                    continue;
                sets << quoted(f.name) + QStringLiteral(" = ?");
                binds << it->second;
            } else if (dirty[i]) {
                sets << quoted(f.name) + QStringLiteral(" = ?");
                binds << vals[i];
                if (f.name.compare(def.orderBy, Qt::CaseInsensitive) == 0 || int(i) == filterField)
                    viewMayChange = true;
            }
        }
        if (sets.isEmpty())
            return;
        binds << curId;
        commitOrThrow([&] {
            run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(quoted(def.name), sets.join(QStringLiteral(", ")), quoted(key)),
                binds);
        });
        rows.erase(curId);
        if (viewMayChange) {
            hint = curIndex < 0 ? hint : curIndex;
            idsValid = false;
            ids.clear();
            curIndex = -1;
        }
    }
};

// ---- Table ----------------------------------------------------------------

Table::Table(Database &db, const TableDef &def, QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this, db, def)) {}

Table::~Table() = default;

const TableDef &Table::def() const { return d->def; }

void Table::open()
{
    if (d->state != TableState::Inactive)
        return;
    if (!d->db.isOpen())
        d->fail(QStringLiteral("Table %1 cannot be opened: the store is not open.").arg(d->def.name));
    d->state = TableState::Browse;
    d->restartView();
    emit stateChanged();
    d->scrolled();
}

void Table::close()
{
    if (d->state == TableState::Inactive)
        return;
    d->state = TableState::Inactive;
    d->ids.clear();
    d->idsValid = false;
    d->curResolved = false;
    d->curId = 0;
    d->curIndex = -1;
    d->loaded = false;
    d->clearBuffer();
    d->rows.clear();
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
    return int(d->ids.size());
}

bool Table::isEmpty() const
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        d->ensureIds();
        return d->ids.empty();
    }
    d->resolveCurrent();
    return d->curId == 0;
}

int Table::recNo() const
{
    d->requireActive();
    if (d->state == TableState::Insert) {
        // A record being inserted stands where the record it was inserted
        // before stood; in an empty table that is place 1.
        d->ensureIds();
        return d->prevIndex < 0 ? 1 : d->prevIndex + 1;
    }
    return d->currentIndex() + 1;
}

void Table::setRecNo(int recNo)
{
    d->requireActive();
    d->ensureIds();
    if (recNo < 1 || size_t(recNo) > d->ids.size())
        return;
    d->checkBrowse();
    d->ensureIds();
    if (d->ids.empty())
        return;
    const int index = std::min(recNo, int(d->ids.size())) - 1;
    d->bof = d->eof = false;
    d->moveTo(index);
}

void Table::first()
{
    d->requireActive();
    d->checkBrowse();
    d->curResolved = false;
    d->resolveCurrent();
    d->atViewStart = false;
    d->bof = true;
    d->eof = d->curId == 0;
    d->blobs.clear();
    emit currentChanged();
    d->scrolled();
}

void Table::last()
{
    d->requireActive();
    d->checkBrowse();
    d->ensureIds();
    d->eof = true;
    d->bof = d->ids.empty();
    if (d->ids.empty()) {
        d->curResolved = true;
        d->curId = 0;
        d->curIndex = -1;
        d->atViewStart = false;
        d->loaded = false;
        emit currentChanged();
        d->scrolled();
        return;
    }
    d->moveTo(int(d->ids.size()) - 1);
}

void Table::next()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    d->atViewStart = false;
    if (at < 0 || size_t(at) + 1 >= d->ids.size()) {
        d->eof = true;
        d->bof = at < 0;
        return;
    }
    d->bof = d->eof = false;
    d->moveTo(at + 1);
}

void Table::prior()
{
    d->requireActive();
    d->checkBrowse();
    const int at = d->currentIndex();
    d->atViewStart = false;
    if (at <= 0) {
        d->bof = true;
        d->eof = at < 0;
        return;
    }
    d->bof = d->eof = false;
    d->moveTo(at - 1);
}

bool Table::bof() const
{
    d->requireActive();
    return d->atViewStart ? true : d->bof;
}

bool Table::eof() const
{
    d->requireActive();
    if (d->atViewStart) {
        d->resolveCurrent();
        return d->curId == 0;
    }
    return d->eof;
}

bool Table::findFirst()
{
    d->requireActive();
    d->checkBrowse();
    if (d->filterField < 0) {
        first();
        return d->curId != 0;
    }
    QSqlQuery q = d->run(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(quoted(d->key), quoted(d->def.name)) + d->condition()
                             + d->orderSql + QStringLiteral(" LIMIT 1"),
                         {d->filterValue});
    if (!q.next())
        return false;
    d->curId = q.value(0).toLongLong();
    d->curResolved = true;
    // In a filtered view the first match is the first record; otherwise its
    // place is looked up when someone asks for it.
    d->curIndex = d->viewFiltered() ? 0 : -1;
    d->atViewStart = false;
    d->bof = d->viewFiltered();
    d->eof = false;
    d->loaded = false;
    d->blobs.clear();
    emit currentChanged();
    d->scrolled();
    return true;
}

void Table::insert()
{
    d->requireActive();
    d->checkBrowse();
    d->resolveCurrent();
    d->prevId = d->curId;
    d->prevIndex = d->curIndex;
    d->clearBuffer();
    d->loaded = true;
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
    if (d->curId == 0)
        d->fail(QStringLiteral("Table %1 has no record to edit.").arg(d->def.name));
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
    if (d->state == TableState::Insert)
        d->postInsert();
    else
        d->postEdit();

    // The stored record is re-read, so engine-assigned values show at once.
    d->rows.clear();
    d->loaded = false;
    d->blobs.clear();
    d->state = TableState::Browse;
    if (!d->passesFilter(d->curId)) {
        // The posted record fails the filter; it leaves the view, and the
        // record at its place becomes current (without after-scroll, as any post).
        d->curIndex = -1;
        d->idsValid = false;
        d->ensureIds();
    }
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

void Table::cancel()
{
    d->requireActive();
    if (d->state == TableState::Browse)
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->loaded = false;
    d->blobs.clear();
    d->state = TableState::Browse;
    if (wasInsert) {
        d->curId = d->prevId;
        d->curIndex = d->prevIndex;
        if (d->prevIndex >= 0)
            d->hint = d->prevIndex;
        d->curResolved = true;
    }
    emit stateChanged();
    emit currentChanged();
    if (wasInsert)
        d->scrolled();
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
        d->fail(QStringLiteral("Table %1 has no record to delete.").arg(d->def.name));
    const qint64 id = d->curId;
    d->commitOrThrow([&] {
        d->run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(d->def.name), quoted(d->key)), {id});
    });
    d->setState(TableState::Browse);
    d->rows.erase(id);
    d->ids.erase(d->ids.begin() + at);
    emit recordsChanged();
    d->bof = d->eof = false;
    if (d->ids.empty()) {
        d->curId = 0;
        d->curIndex = -1;
        d->bof = d->eof = true;
        d->loaded = false;
        d->blobs.clear();
        emit currentChanged();
        d->scrolled();
        return;
    }
    d->moveTo(std::min(at, int(d->ids.size()) - 1));
}

void Table::refresh()
{
    d->requireActive();
    d->checkBrowse();
    d->resolveCurrent();
    const qint64 before = d->curId;
    if (d->curIndex >= 0)
        d->hint = d->curIndex;
    d->idsValid = false;
    d->rows.clear();
    d->loaded = false;
    d->curIndex = -1;
    d->ensureIds();
    if (d->curId == 0 && !d->ids.empty()) {
        // The view was empty and is not any more.
        d->curId = d->ids.front();
        d->curIndex = 0;
    }
    emit recordsChanged();
    emit currentChanged();
    if (d->curId != before)
        d->scrolled();
}

void Table::setFilter(const QString &text)
{
    int field = -1;
    QVariant value;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*=\s*(-?\d+|'(?:[^']|'')*')\s*$)"));
        const QRegularExpressionMatch m = re.match(text);
        const int f = m.hasMatch() ? d->def.indexOf(m.captured(1)) : -1;
        if (f < 0 || d->fd(f).type == FieldType::Blob)
            d->fail(QStringLiteral("Table %1 cannot use the filter \"%2\": a filter is Field=number or Field='text' "
                                   "with a field of the table.")
                        .arg(d->def.name, text));
        const QString v = m.captured(2);
        if (v.startsWith(QLatin1Char('\''))) {
            value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            qlonglong n = 0;
            if (!parseInteger(v, n))
                d->fail(QStringLiteral("Table %1 cannot use the filter \"%2\": the number is too large.").arg(d->def.name, text));
            value = n;
        }
        field = f;
    }
    const bool same = field == d->filterField && value == d->filterValue;
    if (d->state != TableState::Inactive && d->filtered && !same)
        d->checkBrowse();
    d->filterText = text;
    d->filterField = field;
    d->filterValue = value;
    if (d->state != TableState::Inactive && d->filtered && !same)
        d->restartView();
}

QString Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    const bool viewChanges = d->state != TableState::Inactive && d->filterField >= 0;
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
    if (d->fd(f).type == FieldType::Blob)
        return d->blobIsNull(f);
    return !d->current(f).isValid();
}

QString Table::asString(const QString &field) const
{
    const int f = d->readable(field);
    if (d->fd(f).type == FieldType::Blob)
        d->badConversion(f, QStringLiteral("a blob cannot be read as text."));
    return d->textOf(f, d->current(f));
}

int Table::asInteger(const QString &field) const
{
    const int f = d->readable(field);
    const QVariant &v = d->current(f);
    switch (d->fd(f).type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return v.toInt();
    case FieldType::Float: {
        const double x = v.toDouble();
        if (x < double(std::numeric_limits<int>::min()) || x > double(std::numeric_limits<int>::max()))
            d->badConversion(f, QStringLiteral("%1 is out of the integer range.").arg(x));
        return qRound(x);
    }
    case FieldType::String:
    case FieldType::Memo: {
        if (!v.isValid() || v.toString().trimmed().isEmpty())
            return 0;
        qlonglong n = 0;
        if (!parseInteger(v.toString(), n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            d->badConversion(f, QStringLiteral("\"%1\" is not a valid integer.").arg(v.toString()));
        return int(n);
    }
    default:
        d->badConversion(f, QStringLiteral("the field cannot be read as an integer."));
    }
}

double Table::asFloat(const QString &field) const
{
    const int f = d->readable(field);
    const QVariant &v = d->current(f);
    switch (d->fd(f).type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
        return v.toDouble();
    case FieldType::String:
    case FieldType::Memo: {
        if (!v.isValid() || v.toString().trimmed().isEmpty())
            return 0.0;
        double x = 0;
        if (!parseFloat(v.toString(), x))
            d->badConversion(f, QStringLiteral("\"%1\" is not a valid number.").arg(v.toString()));
        return x;
    }
    default:
        d->badConversion(f, QStringLiteral("the field cannot be read as a number."));
    }
}

QDateTime Table::asDateTime(const QString &field) const
{
    const int f = d->readable(field);
    const QVariant &v = d->current(f);
    const FieldType t = d->fd(f).type;
    if (t != FieldType::Date && t != FieldType::DateTime && t != FieldType::String && t != FieldType::Memo)
        d->badConversion(f, QStringLiteral("the field cannot be read as a date-time."));
    if (!v.isValid() || v.toString().trimmed().isEmpty())
        return {};
    const QDateTime dt = parseStamp(v.toString());
    if (!dt.isValid())
        d->badConversion(f, QStringLiteral("\"%1\" is not a valid date-time.").arg(v.toString()));
    return dt;
}

QVariant Table::value(const QString &field) const
{
    const int f = d->readable(field);
    if (d->fd(f).type == FieldType::Blob)
        return d->blobIsNull(f) ? QVariant() : QVariant(d->blobOf(f));
    return d->typed(f, d->current(f));
}

void Table::setString(const QString &field, const QString &v)
{
    const int f = d->settable(field);
    const FieldDef &fd = d->fd(f);
    d->ensureLoaded();
    // Empty text is a value, not "no value": two clients with an empty
    // registration number must collide on its unique index.
    const QString text = v.isNull() ? QStringLiteral("") : v;
    switch (fd.type) {
    case FieldType::String:
        if (text.size() > fd.size)
            d->badConversion(f, QStringLiteral("the text \"%1\" is longer than %2 characters.").arg(text).arg(fd.size));
        d->put(f, text);
        return;
    case FieldType::Memo:
        d->put(f, text);
        return;
    case FieldType::Integer: {
        if (v.trimmed().isEmpty())
            return d->put(f, QVariant());
        qlonglong n = 0;
        if (!parseInteger(v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            d->badConversion(f, QStringLiteral("\"%1\" is not a valid integer.").arg(v));
        d->put(f, int(n));
        return;
    }
    case FieldType::Float: {
        if (v.trimmed().isEmpty())
            return d->put(f, QVariant());
        double x = 0;
        if (!parseFloat(v, x))
            d->badConversion(f, QStringLiteral("\"%1\" is not a valid number.").arg(v));
        d->put(f, x);
        return;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (v.trimmed().isEmpty())
            return d->put(f, QVariant());
        const QDateTime dt = parseStamp(v);
        if (!dt.isValid())
            d->badConversion(f, QStringLiteral("\"%1\" is not a valid date-time.").arg(v));
        setDateTime(field, dt);
        return;
    }
    default:
        d->badConversion(f, QStringLiteral("a blob cannot be set from text."));
    }
}

void Table::setInteger(const QString &field, int v)
{
    const int f = d->settable(field);
    d->ensureLoaded();
    switch (d->fd(f).type) {
    case FieldType::Integer:
        d->put(f, v);
        return;
    case FieldType::Float:
        d->put(f, double(v));
        return;
    case FieldType::String:
    case FieldType::Memo:
        setString(field, QString::number(v));
        return;
    default:
        d->badConversion(f, QStringLiteral("the field cannot be set from an integer."));
    }
}

void Table::setFloat(const QString &field, double v)
{
    const int f = d->settable(field);
    d->ensureLoaded();
    switch (d->fd(f).type) {
    case FieldType::Float:
        d->put(f, v);
        return;
    case FieldType::Integer:
        if (v != std::floor(v) || v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
            d->badConversion(f, QStringLiteral("%1 is not a valid integer.").arg(v));
        d->put(f, int(v));
        return;
    case FieldType::String:
    case FieldType::Memo:
        setString(field, QString::number(v, 'g', 15));
        return;
    default:
        d->badConversion(f, QStringLiteral("the field cannot be set from a number."));
    }
}

void Table::setDateTime(const QString &field, const QDateTime &v)
{
    const int f = d->settable(field);
    d->ensureLoaded();
    const FieldType t = d->fd(f).type;
    if (t != FieldType::Date && t != FieldType::DateTime && t != FieldType::String && t != FieldType::Memo)
        d->badConversion(f, QStringLiteral("the field cannot be set from a date-time."));
    if (!v.isValid()) {
        d->put(f, QVariant());
        return;
    }
    const QDateTime cut = cutToSecond(v);
    if (t == FieldType::Date)
        d->put(f, cut.date().toString(kDateFormat));
    else if (t == FieldType::DateTime)
        d->put(f, cut.toString(kDateTimeFormat));
    else
        setString(field, cut.toString(kDateTimeFormat));
}

void Table::setValue(const QString &field, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        clearField(field);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        setInteger(field, v.toInt());
        return;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        const int f = d->settable(field);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            d->badConversion(f, QStringLiteral("%1 is out of the integer range.").arg(v.toString()));
        setInteger(field, int(n));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(field, v.toDouble());
        return;
    case QMetaType::QDateTime:
        setDateTime(field, v.toDateTime());
        return;
    case QMetaType::QDate:
        setDateTime(field, QDateTime(v.toDate(), QTime(0, 0)));
        return;
    case QMetaType::QByteArray:
        if (const FieldDef *fd = d->def.field(field); fd && fd->type == FieldType::Blob) {
            setBlob(field, v.toByteArray());
            return;
        }
        setString(field, QString::fromUtf8(v.toByteArray()));
        return;
    default:
        setString(field, v.toString());
    }
}

void Table::clearField(const QString &field)
{
    const int f = d->settable(field);
    d->ensureLoaded();
    if (d->fd(f).type == FieldType::Blob) {
        d->blobs[f] = QByteArray();
        emit currentChanged();
        return;
    }
    d->put(f, QVariant());
}

QByteArray Table::blob(const QString &field) const
{
    const int f = d->readable(field);
    if (d->fd(f).type != FieldType::Blob)
        d->badConversion(f, QStringLiteral("the field is not a blob."));
    return d->blobOf(f);
}

void Table::setBlob(const QString &field, const QByteArray &bytes)
{
    const int f = d->settable(field);
    if (d->fd(f).type != FieldType::Blob)
        d->badConversion(f, QStringLiteral("the field is not a blob."));
    d->ensureLoaded();
    // Zero bytes are a value (an empty curve), not "no value": keep them apart.
    d->blobs[f] = bytes.isNull() ? QByteArray("", 0) : bytes;
    emit currentChanged();
}

QVariant Table::valueAt(int index, const QString &field) const
{
    const int f = d->readable(field);
    d->ensureIds();
    if (index < 0 || size_t(index) >= d->ids.size())
        return {};
    const qint64 id = d->ids[size_t(index)];
    // The row being edited shows its buffer.
    if (d->state == TableState::Edit && id == d->curId)
        return value(field);
    if (d->fd(f).type == FieldType::Blob)
        return d->storedBlob(id, f);
    auto it = d->rows.find(id);
    if (it == d->rows.end()) {
        if (d->rows.size() > kMaxCachedRows)
            d->rows.clear();
        const int from = index / kPageRows * kPageRows;
        const int to = std::min(from + kPageRows, int(d->ids.size()));
        QStringList wanted;
        for (int i = from; i < to; ++i)
            if (!d->rows.count(d->ids[size_t(i)]))
                wanted << QString::number(d->ids[size_t(i)]);
        QString cols = quoted(d->key);
        for (int p : d->plain)
            cols += QStringLiteral(", ") + quoted(d->fd(p).name);
        QSqlQuery q = d->run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                 .arg(cols, quoted(d->def.name), quoted(d->key), wanted.join(QLatin1Char(','))));
        while (q.next()) {
            std::vector<QVariant> row(d->def.fields.size());
            for (size_t c = 0; c < d->plain.size(); ++c)
                row[size_t(d->plain[c])] = d->fromSql(d->plain[c], q, int(c) + 1);
            d->rows[q.value(0).toLongLong()] = std::move(row);
        }
        it = d->rows.find(id);
        if (it == d->rows.end())
            return {};
    }
    return d->typed(f, it->second[size_t(f)]);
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
        throw StoreError(QStringLiteral("The blob stream on field \"%1\" is closed.").arg(m_field));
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

QDateTime nowToSecond() { return cutToSecond(QDateTime::currentDateTime()); }

} // namespace brx::store
