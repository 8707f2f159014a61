#include "store/TableImpl.h"

#include "store/Database.h"

#include <QCoreApplication>

namespace brx::store {

Table::Impl::Impl(Table *t, Database &d, const TableDef &df) : self(t), db(d), schema(df), def(df), sql(d, def)
{
    vals.resize(def.fields.size());
    dirty.resize(def.fields.size());
}

// ---- errors and checks ---------------------------------------------------------

void Table::Impl::requireActive() const
{
    if (state == TableState::Inactive)
        fail(QCoreApplication::translate("Table", "Table %1 is not open.").arg(def.name));
}

int Table::Impl::fieldIndex(const QString &name) const
{
    const int f = def.indexOf(name);
    if (f < 0)
        fail(QCoreApplication::translate("Table", "Table %1 has no field \"%2\".").arg(def.name, name));
    return f;
}

int Table::Impl::readable(const QString &name) const
{
    requireActive();
    return fieldIndex(name);
}

int Table::Impl::settable(const QString &name) const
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

void Table::Impl::badConversion(int f, const QString &why) const
{
    fail(QCoreApplication::translate("Table", "Field \"%1\" of table %2: %3").arg(fd(f).name, def.name, why));
}

// ---- state and notifications -------------------------------------------------------

void Table::Impl::setState(TableState s)
{
    if (state == s)
        return;
    state = s;
    emit self->stateChanged();
}

void Table::Impl::scrolled()
{
    if (self->afterScroll)
        self->afterScroll(*self);
}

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
    // A store made before a text field was widened keeps its own width.
    d->def = asStored(d->schema, d->sql.declaredWidths());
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
    d->sql.forgetFound();
    d->cur.viewChanged();
    d->clearBuffer();
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

bool Table::isActive() const { return d->state != TableState::Inactive; }

TableState Table::state() const { return d->state; }

QDateTime nowToSecond() { return values::cutToSecond(QDateTime::currentDateTime()); }

} // namespace brx::store
