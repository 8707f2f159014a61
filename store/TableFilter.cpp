/*
 * Decides which records the view shows. Filter text is parsed into a Condition, a range holds a
 * field value in its stored form, and a find holds text over text columns. Filter and range
 * changes go through changeView, which posts an edited record and restarts the view only when the
 * table is open and the change matters. setFind rebuilds the view itself, keeping the user's
 * record where the new view still shows it.
 */
#include "store/TableImpl.h"

#include "store/Database.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace brx::store {

void Table::setFilter(const QString &text)
{
    Condition c;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        // A word-character field name, then `=`, then either an optional minus with digits or
        // single-quoted text with '' inside; Name='O''Hara' captures 'O''Hara'.
        static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*=\s*(-?\d+|'(?:[^']|'')*')\s*$)"));
        // Matched on the untrimmed text, whose edge blanks the pattern's \s* allows.
        const QRegularExpressionMatch m = re.match(text);
        const int f = m.hasMatch() ? d->def.indexOf(m.captured(1)) : -1;
        if (f < 0 || d->type(f) == FieldType::Blob)
            d->fail(QCoreApplication::translate("Table",
                                                "Table %1 cannot use the filter \"%2\": a filter is Field=number or "
                                                "Field='text' with a field of the table.")
                        .arg(d->def.name, text));
        const QString v = m.captured(2);
        if (v.startsWith(QLatin1Char('\''))) {
            // The outer quotes are dropped and each '' becomes one quote: 'O''Hara' gives O'Hara.
            c.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            qlonglong n = 0;
            // The pattern already allowed only digits here, so a failure is reported as a number
            // too large.
            if (!values::parseInteger(v, n))
                d->fail(QCoreApplication::translate("Table", "Table %1 cannot use the filter \"%2\": the number is too large.")
                            .arg(d->def.name, text));
            c.value = n;
        }
        c.field = f;
    }
    // Compared by meaning, so changing "Nr=5" to "Nr = 5" keeps the view but stores the new text.
    const bool same = c.field == d->filterCondition.field && c.value == d->filterCondition.value;
    d->changeView(d->state != TableState::Inactive && d->filtered && !same, [&] {
        d->filterText = text;
        d->filterCondition = c;
    });
}

QString Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    // Without a parsed filter, turning filtering on or off shows the same records.
    d->changeView(d->state != TableState::Inactive && d->filterCondition.field >= 0, [&] { d->filtered = on; });
}

bool Table::filtered() const { return d->filtered; }

// ---- the find ------------------------------------------------------------------------

std::vector<FindColumn> Table::Impl::findColumns(const QStringList &fields, const QStringList &plateFields) const
{
    std::vector<FindColumn> columns;
    // Any field that is not a text field throws before the find changes.
    const auto lookIn = [&](const QStringList &names, bool plate) {
        for (const QString &name : names) {
            const int f = fieldIndex(name);
            if (type(f) != FieldType::String && type(f) != FieldType::Memo)
                badConversion(f, QCoreApplication::translate("Table", "only text fields can be searched."));
            columns.push_back({f, plate});
        }
    };
    lookIn(fields, false);
    lookIn(plateFields, true);
    return columns;
}

bool Table::prepareFind(const QStringList &fields, const QStringList &plateFields, int rows)
{
    const std::vector<FindColumn> columns = d->findColumns(fields, plateFields);
    // A closed table or no columns leaves nothing to read, so it counts as all read.
    if (d->state == TableState::Inactive || columns.empty())
        return true;
    // The connection is busy with an action that waits for the server: the
    // texts are read at a later turn.
    if (d->db.isWaiting())
        return false;
    return d->sql.prepareFound(columns, rows);
}

void Table::setFind(const QString &text, const QStringList &fields, const QStringList &plateFields)
{
    Condition c;
    const QString wanted = text.trimmed();
    c.anyOf = d->findColumns(fields, plateFields);
    // Blank text or no columns means no find: anyOf is emptied so isFind() is false.
    if (wanted.isEmpty() || c.anyOf.empty())
        c.anyOf.clear();
    else
        c.value = wanted;
    const QString shown = c.isFind() ? wanted : QString();
    // Same find: only the shown text is updated, and nothing is read again.
    if (c.anyOf == d->find.anyOf && c.value == d->find.value) {
        d->findText = shown;
        return;
    }
    if (d->state == TableState::Inactive) {
        d->find = std::move(c);
        d->findText = shown;
        return;
    }
    // An edited record is posted first, and the current record's id is made known.
    d->checkBrowse();
    d->resolveCurrent();
    const qint64 was = d->cur.id;
    // When an earlier find left no record current, the record current before it is the one to
    // return to.
    const qint64 back = was != 0 ? was : d->beforeFind;
    d->find = std::move(c);
    d->findText = shown;
    // The view starts again, the record the user was on kept where it is in it.
    d->sql.forgetIds();
    d->cur.viewChanged();
    d->blobs.clear();
    d->ensureIds();
    const int at = back == 0 ? -1 : Cursor::locate(d->sql.ids(), back, -1);
    if (at >= 0)
        d->cur.movedTo(at, back);
    else
        d->resolveCurrent();
    // Kept only while no record is current. A find for text no record holds sets cur.id to 0 and
    // stores back, and clearing the find later brings that record back.
    d->beforeFind = d->cur.id == 0 ? back : 0;
    emit recordsChanged();
    emit currentChanged();
    // After-scroll is raised only when the current record really changed.
    if (d->cur.id != was)
        d->scrolled();
}

QString Table::findText() const { return d->findText; }

// ---- the range ------------------------------------------------------------------

void Table::setRange(const QString &field, const QVariant &value)
{
    const int f = d->fieldIndex(field);
    if (d->type(f) == FieldType::Blob)
        d->badConversion(f, QCoreApplication::translate("Table", "a blob field cannot select records."));
    Condition c;
    c.field = f;
    // The value in the form the field stores, so that the engine compares like with like.
    c.value = d->converted(f, [&] { return values::forComparison(d->fd(f), value); });
    d->changeView(d->state != TableState::Inactive, [&] { d->range = c; });
}

void Table::clearRange()
{
    // Clearing when no range is in force leaves the view as it is.
    d->changeView(d->state != TableState::Inactive && d->range.field >= 0, [&] { d->range = Condition(); });
}

QString Table::rangeField() const { return d->range.field < 0 ? QString() : d->fd(d->range.field).name; }

QVariant Table::rangeValue() const
{
    // The stored form is turned back into the type value() gives for the field.
    return d->range.field < 0 ? QVariant() : values::typed(d->type(d->range.field), d->range.value);
}

} // namespace brx::store
