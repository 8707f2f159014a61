/*
 * Copies the old client, visit, etalon and settings tables into the store inside one transaction
 * that is rolled back on any failure. Clients come first, because visits are renumbered through
 * the old-to-store client map they fill. Settings follow the other tables, since the saved client
 * place is recomputed from the clients' records, and the store's numbering is moved on last.
 * FieldMap pairs old fields with the store's by name and converts each value. Every loss or change
 * goes to Notes, which groups them by file, field and reason inside the summary.
 */
#include "import/Importer.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/Values.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace brx::import {

using store::FieldDef;
using store::FieldType;
using store::TableDef;

namespace {


// The summary's notes, one per file, field and reason.
class Notes {
public:
    // The class keeps a reference to the summary's list, so notes land directly in the
    // ImportSummary that Run returns.
    explicit Notes(QList<ImportNote> &notes) : m_notes(notes) {}

    ImportNote &of(const QString &file, const QString &field, const QString &reason)
    {
        // The key joins file, field and reason with line feeds, so repeating a reason for the same
        // field of the same file returns the one existing note. The index keeps the list position
        // rather than a reference, because each append may move the list's elements.
        const QString key = file + QLatin1Char('\n') + field + QLatin1Char('\n') + reason;
        auto it = m_index.constFind(key);
        if (it == m_index.cend()) {
            m_notes.append(ImportNote{file, field, reason, {}, {}});
            it = m_index.insert(key, m_notes.size() - 1);
        }
        return m_notes[*it];
    }

    // Adds the record number, and the old value only when one is given. A note's records and
    // values can therefore differ in count.
    void add(const QString &file, const QString &field, const QString &reason, int record, const QString &value = {})
    {
        ImportNote &n = of(file, field, reason);
        n.records << record;
        if (!value.isNull())
            n.values << value;
    }

private:
    QList<ImportNote> &m_notes;
    QHash<QString, qsizetype> m_index;
};

// What became of one old value in one of our fields.
struct Converted {
    QVariant stored;   // the stored form; invalid: no value
    QString change;    // why it is not the old value as it was
    QString oldValue;  // the old value as text, where the change loses it
};

// Decides whether an old field of that kind may feed a store field of that type at all. A field
// that does not fit is dropped for the whole table, not value by value. Text may feed every type
// except a blob, because convert parses it.
bool fits(SourceKind kind, FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return kind != SourceKind::Blob && kind != SourceKind::Logical;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
        return kind == SourceKind::Integer || kind == SourceKind::Float || kind == SourceKind::Decimal
               || kind == SourceKind::Logical || kind == SourceKind::Text;
    case FieldType::Date:
    case FieldType::DateTime:
        return kind == SourceKind::Date || kind == SourceKind::Timestamp || kind == SourceKind::Text;
    case FieldType::Blob:
        return kind == SourceKind::Blob;
    }
    return false;
}

// Fifteen significant digits, so a value such as 0.1 prints as 0.1 without trailing binary digits.
QString numberText(double x) { return QString::number(x, 'g', 15); }

// Every old value becomes text first. convert stores this text in text fields and also shows it as
// the old value in a note.
QString asText(SourceKind kind, const QVariant &v)
{
    switch (kind) {
    case SourceKind::Float:
        return numberText(v.toDouble());
    case SourceKind::Date:
        return v.toDate().toString(store::kDateFormat);
    case SourceKind::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case SourceKind::Timestamp:
        return v.toDateTime().toString(store::kDateTimeFormat);
    case SourceKind::Memo:
        // The store's memos break lines with a line feed alone.
        return v.toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    default:
        return v.toString();
    }
}

// Rounds to the nearest whole number, with halves away from zero. For example, 2.5 becomes 3 with
// a note, while 1e10, NaN or an infinity give no value, a note and the old text.
Converted toWhole(double x, const QString &old)
{
    const double rounded = std::round(x);
    if (!std::isfinite(x) || rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return {{}, QCoreApplication::translate("Import", "a number outside the range of whole numbers: not carried over"), old};
    if (rounded != x)
        return {int(rounded), QCoreApplication::translate("Import", "a number with a fraction in a whole-number field: rounded"), old};
    return {int(rounded), {}, {}};
}

// An invalid stored value with an empty change means the old value was blank: the field stays
// empty and no note is made.
Converted convert(const FieldDef &target, SourceKind kind, const QVariant &v)
{
    const QString text = asText(kind, v);
    switch (target.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (target.type == FieldType::String && text.size() > target.size)
            return {text.left(target.size),
                    QCoreApplication::translate("Import", "a text longer than %1 characters: cut to that length").arg(target.size), text};
        return {text, {}, {}};
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float: {
        double x = 0;
        // Logical, Integer and Float kinds are read straight from the variant. Decimal, Text and
        // any other kind go through their text, so blank text gives no value and unparsable text
        // gives a note.
        if (kind == SourceKind::Logical)
            x = v.toBool() ? 1 : 0;
        else if (kind == SourceKind::Integer)
            x = double(v.toLongLong());
        else if (kind == SourceKind::Float)
            x = v.toDouble();
        else if (text.trimmed().isEmpty())
            return {};
        else if (!store::values::parseFloat(text, x))
            return {{}, QCoreApplication::translate("Import", "not a number: not carried over"), text};
        if (target.type == FieldType::Float)
            return {x, {}, {}};
        return toWhole(x, text);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime stamp;
        // A plain date becomes midnight of that day, so it fits a day-only field without a note.
        if (kind == SourceKind::Date)
            stamp = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        else if (kind == SourceKind::Timestamp)
            stamp = v.toDateTime();
        else if (text.trimmed().isEmpty())
            return {};
        else
            stamp = store::values::parseStamp(text);
        if (!stamp.isValid())
            return {{}, QCoreApplication::translate("Import", "not a date: not carried over"), text};
        // Cut to the whole second as every stamp of the store; the stamp is a
        // plain wall-clock reading, so no time zone may move it.
        const QTime t = stamp.time();
        const QDateTime cut(stamp.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
        if (target.type == FieldType::DateTime)
            return {cut.toString(store::kDateTimeFormat), {}, {}};
        const QString day = cut.date().toString(store::kDateFormat);
        // A day-only field reports a time only when one survives the cut. For example, 14:00 gives
        // the day plus a note, while 00:00:00.400 is cut to midnight and passes silently.
        if (cut.time() != QTime(0, 0))
            return {day, QCoreApplication::translate("Import", "a time of day in a field that keeps the day only: dropped"), text};
        return {day, {}, {}};
    }
    case FieldType::Blob:
        // fits lets only Blob-kind fields reach this case, so the bytes pass through unchanged.
        return {v.toByteArray(), {}, {}};
    }
    return {};
}

// Which old field goes into which of ours, and what the old table has that
// the store does not keep.
class FieldMap {
public:
    // Fields are matched by name through def.indexOf. An old field with no counterpart, or with a
    // kind that does not fit, is kept in m_lost together with its reason.
    FieldMap(SourceTable &source, const TableDef &def, Notes &notes) : m_source(source), m_def(def), m_notes(notes)
    {
        const QList<SourceField> &fields = source.fields();
        m_from.assign(def.fields.size(), -1);
        for (int i = 0; i < fields.size(); ++i) {
            const int to = def.indexOf(fields[i].name);
            if (to < 0) {
                m_lost << std::pair{i, QCoreApplication::translate("Import", "the store has no such field: its values are not carried over")};
                continue;
            }
            if (!fits(fields[i].kind, def.fields[size_t(to)].type)) {
                m_lost << std::pair{i, QCoreApplication::translate("Import", "the old field holds another kind of value than the store's: its "
                                                    "values are not carried over")};
                continue;
            }
            m_from[size_t(to)] = i;
        }
        // Notes made here carry no record numbers; they mark a whole field as lost. read later
        // adds the records where a value was actually present.
        for (const auto &[i, why] : m_lost)
            m_notes.of(file(), fields[i].name, why);
        // Store fields that no old field feeds get a single note here. AutoInc fields are left out
        // of these notes.
        for (size_t f = 0; f < def.fields.size(); ++f)
            if (m_from[f] < 0 && def.fields[f].type != FieldType::AutoInc)
                m_notes.of(file(), def.fields[f].name, QCoreApplication::translate("Import", "the old table has no such field: left empty"));
    }

    QString file() const { return m_source.fileName(); }
    // Callers pass only names of the table's own fields: the index from indexOf is used without a
    // check.
    bool has(const QString &field) const { return m_from[size_t(m_def.indexOf(field))] >= 0; }

    // The stored values of record `index` of the old table, one per field of ours.
    QVariantList read(int index)
    {
        const QVariantList values = m_source.record(index);
        // Record numbers in notes count from 1.
        const int number = index + 1;
        const QList<SourceField> &fields = m_source.fields();
        // The source's remarks are taken right after the record is read, so they are credited to
        // this record number.
        for (const auto &[i, why] : m_source.takeRemarks())
            m_notes.add(file(), fields[i].name, why, number);
        for (const auto &[i, why] : m_lost)
            if (values[i].isValid())
                m_notes.add(file(), fields[i].name, why, number);
        QVariantList out;
        out.reserve(qsizetype(m_def.fields.size()));
        for (size_t f = 0; f < m_def.fields.size(); ++f) {
            const int from = m_from[f];
            // A store field with no old source, or with an absent old value, is bound as null.
            if (from < 0 || !values[from].isValid()) {
                out << QVariant();
                continue;
            }
            Converted c = convert(m_def.fields[f], fields[from].kind, values[from]);
            if (!c.change.isEmpty())
                m_notes.add(file(), m_def.fields[f].name, c.change, number, c.oldValue);
            out << c.stored;
        }
        return out;
    }

private:
    SourceTable &m_source;
    const TableDef &m_def;
    Notes &m_notes;
    std::vector<int> m_from;                     // per field of ours: the old field, or -1
    QList<std::pair<int, QString>> m_lost;       // old fields not carried over, and why
};

// The statements of the import, on the store's own connection.
class Writer {
public:
    explicit Writer(store::Database &db) : m_db(db) {}

    // Every failure is thrown as the database's refusal, so no failed statement goes unnoticed.
    // The query is forward-only because its rows are read once.
    QSqlQuery exec(const QString &sql)
    {
        QSqlQuery q(m_db.sql());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw m_db.refusal(q.lastError());
        return q;
    }

    // Answers the first column of the first row, or 0 when there is no row.
    qint64 scalar(const QString &sql)
    {
        QSqlQuery q = exec(sql);
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    QSqlQuery prepare(const QString &sql)
    {
        QSqlQuery q(m_db.sql());
        if (!q.prepare(sql))
            throw m_db.refusal(q.lastError());
        return q;
    }

    // Runs a prepared statement; a refusal names the old record it came from.
    void run(QSqlQuery &q, const QVariantList &binds, const QString &file, int record)
    {
        // Values are bound by position, so the list must follow the statement's column order. For
        // inserts this is the order of def.fields, which FieldMap::read also follows.
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (!q.exec())
            throw ImportError(QCoreApplication::translate("Import", "The store refused record %1 of \"%2\": %3")
                                  .arg(record)
                                  .arg(file, m_db.refusal(q.lastError()).text()));
    }

    // Every field, AutoInc included, gets a column and a placeholder, so a number carried over is
    // bound like any other value.
    static QString insert(const TableDef &def)
    {
        QStringList columns, marks;
        for (const FieldDef &f : def.fields) {
            columns << store::quoted(f.name);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(store::quoted(def.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }

    static QString count(const TableDef &def)
    {
        return QStringLiteral("SELECT COUNT(*) FROM %1").arg(store::quoted(def.name));
    }

    // COALESCE makes an empty table answer 0 instead of null.
    static QString highest(const TableDef &def, const QString &field)
    {
        return QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(store::quoted(field), store::quoted(def.name));
    }

private:
    store::Database &m_db;
};

class Run {
public:
    // m_notes binds to m_summary.notes, which is declared earlier and therefore constructed first.
    // m_progress refers to the Importer's callback, which outlives this temporary Run.
    Run(store::Database &db, bool intoFilled, const Importer::Progress &progress, int every)
        : m_db(db), m_sql(db), m_notes(m_summary.notes), m_intoFilled(intoFilled), m_progress(progress),
          m_every(every)
    {
    }

    ImportSummary go(OldTables &old)
    {
        // A missing table stops the import before the store is touched.
        for (SourceTable *t : {old.clients.get(), old.visits.get(), old.etalons.get(), old.settings.get()})
            if (!t)
                throw ImportError(QCoreApplication::translate("Import", "The old data are not complete: a table is missing."));
        m_db.ensureConnected();
        // The transaction is opened on the store's own connection, so all inserts, the settings
        // update and the renumbering are committed together or not at all.
        m_sql.exec(QStringLiteral("BEGIN"));
        try {
            checkFilled();
            clients(*old.clients);
            visits(*old.visits);
            etalons(*old.etalons);
            settings(*old.settings);
            continueNumbering(*old.clients);
            for (const TableDef *def : {&store::clientTable(), &store::visitTable(), &store::etalonTable(),
                                        &store::settingsTable()}) {
                const QString notify = m_db.dialect().notifyStatement(def->name);
                // Each dialect supplies its own notification statement per table; an empty one
                // means nothing is sent for that table.
                if (!notify.isEmpty())
                    m_sql.exec(notify);
            }
            m_sql.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // The rollback runs through a plain query rather than Writer::exec, so a failing
            // rollback does not throw over the original exception, which is rethrown unchanged.
            QSqlQuery(m_db.sql()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        return m_summary;
    }

private:
    void checkFilled()
    {
        const qint64 clients = m_sql.scalar(Writer::count(store::clientTable()));
        const qint64 visits = m_sql.scalar(Writer::count(store::visitTable()));
        const qint64 etalons = m_sql.scalar(Writer::count(store::etalonTable()));
        // Only clients, visits and etalons decide whether the store is in use; settings rows are
        // not counted.
        m_filled = clients + visits + etalons > 0;
        if (m_filled && !m_intoFilled)
            throw ImportError(QCoreApplication::translate("Import", "The store %1 already holds %2 clients, %3 visits and %4 etalons. The old "
                                           "data would be added beside them, and a second import of the same data "
                                           "would add them twice. To add them on purpose, import with --into-filled.")
                                  .arg(m_db.shownName())
                                  .arg(clients)
                                  .arg(visits)
                                  .arg(etalons));
        if (!m_filled)
            return;
        // Every number the store uses stays with what it belongs to now: the
        // old numbers move up past them.
        m_summary.numberShift = std::max(m_sql.scalar(Writer::highest(store::clientTable(), store::clients::Nr)),
                                         m_sql.scalar(Writer::highest(store::visitTable(), store::visits::Nr)));
        // Existing clients are indexed by registration number, so an old client with a
        // registration already in the store is merged rather than added.
        QSqlQuery q = m_sql.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                     .arg(store::quoted(store::clients::NrAvto), store::quoted(store::clients::Nr),
                                          store::quoted(store::clientTable().name)));
        while (q.next())
            m_clientByRegistration.insert(q.value(0).toString(), q.value(1).toLongLong());
    }

    void progress(const QString &file, int done, int total)
    {
        // Reports every m_every-th record and always the last one. With m_every of 100 and 250
        // records, the reports come at 100, 200 and 250. With m_every at 0 or below, only the last
        // is reported, and without a callback nothing is.
        if (m_progress && (done == total || (m_every > 0 && done % m_every == 0)))
            m_progress(file, done, total);
    }

    void clients(SourceTable &source)
    {
        const TableDef &def = store::clientTable();
        FieldMap map(source, def, m_notes);
        if (!map.has(store::clients::Nr) || !map.has(store::clients::NrAvto))
            throw ImportError(QCoreApplication::translate("Import", "The table file \"%1\" is not the client table: it has no field %2.")
                                  .arg(source.fileName(),
                                       map.has(store::clients::Nr) ? store::clients::NrAvto : store::clients::Nr));
        const int nr = def.indexOf(store::clients::Nr);
        const int nrAvto = def.indexOf(store::clients::NrAvto);
        QSqlQuery insert = m_sql.prepare(Writer::insert(def));
        TableCount &count = m_summary.clients;
        count.file = source.fileName();
        count.records = source.recordCount();
        std::vector<std::pair<int, QVariantList>> unnumbered;
        for (int i = 0; i < count.records; ++i) {
            QVariantList row = map.read(i);
            // A new client of the program starts with an empty registration
            // number, never with none.
            if (!row[nrAvto].isValid())
                row[nrAvto] = QStringLiteral("");
            const QString registration = row[nrAvto].toString();
            // A client without a number is held back and inserted after the loop, once m_highest
            // knows every number taken. Its place entry gets 0 for now and its real number later.
            if (!row[nr].isValid()) {
                unnumbered.emplace_back(i + 1, row);
                m_placeOfRecord.push_back({registration, 0});
                progress(count.file, i + 1, count.records);
                continue;
            }
            const qint64 old = row[nr].toLongLong();
            const auto known = m_clientByRegistration.constFind(registration);
            // On a merge, the old number maps to the store's client and nothing is inserted; the
            // record's other fields are dropped, as the note says.
            if (known != m_clientByRegistration.cend()) {
                m_clientNumber.insert(old, *known);
                ++m_summary.mergedClients;
                m_notes.add(count.file, store::clients::NrAvto,
                            QCoreApplication::translate("Import", "the registration number is already in the store: the client's visits "
                                         "were added to the client there, whose other fields stay as they are"),
                            i + 1, registration);
            } else {
                // A new client keeps its old number, moved up by numberShift, which is 0 when the
                // store was empty.
                const qint64 number = old + m_summary.numberShift;
                row[nr] = number;
                m_sql.run(insert, row, count.file, i + 1);
                ++count.added;
                m_clientNumber.insert(old, number);
                // The added client's registration is recorded as well, so a later old record with
                // the same registration merges into this client.
                m_clientByRegistration.insert(registration, number);
                m_highest = std::max(m_highest, number);
            }
            // One entry per old record, in record order, so clientPlace can look up a record by
            // its old position.
            m_placeOfRecord.push_back({registration, m_clientNumber.value(old)});
            progress(count.file, i + 1, count.records);
        }
        // Clients the old table gave no number get new ones after all others.
        for (auto &[record, row] : unnumbered) {
            // Numbered after the highest client number this import has used so far: with 58 as the
            // highest, the held-back clients get 59, 60 and so on.
            const qint64 number = ++m_highest;
            row[nr] = number;
            const QString registration = row[nrAvto].toString();
            m_sql.run(insert, row, count.file, record);
            ++count.added;
            m_clientByRegistration.insert(registration, number);
            // Record numbers count from 1, while m_placeOfRecord is indexed from 0.
            m_placeOfRecord[size_t(record - 1)].second = number;
            m_notes.add(count.file, store::clients::Nr,
                        QCoreApplication::translate("Import", "the client had no number: a new one was given"), record,
                        QString::number(number));
        }
        // A final report is sent because the loop's last report came before the held-back clients
        // were stored.
        if (!unnumbered.empty())
            progress(count.file, count.records, count.records);
    }

    void visits(SourceTable &source)
    {
        const TableDef &def = store::visitTable();
        FieldMap map(source, def, m_notes);
        if (!map.has(store::visits::Nr))
            throw ImportError(QCoreApplication::translate("Import", "The table file \"%1\" is not the visit table: it has no field %2.")
                                  .arg(source.fileName(), store::visits::Nr));
        const int nr = def.indexOf(store::visits::Nr);
        QSqlQuery insert = m_sql.prepare(Writer::insert(def));
        TableCount &count = m_summary.visits;
        count.file = source.fileName();
        count.records = source.recordCount();
        for (int i = 0; i < count.records; ++i) {
            QVariantList row = map.read(i);
            // A visit's Nr is a client number. A known old client gives its store number, whether
            // merged or shifted; an unknown one is shifted like any old number. A visit without Nr
            // is inserted with null.
            if (row[nr].isValid()) {
                const qint64 old = row[nr].toLongLong();
                const auto client = m_clientNumber.constFind(old);
                qint64 number = old + m_summary.numberShift;
                if (client != m_clientNumber.cend()) {
                    number = *client;
                } else {
                    // Kept as they were stored: under no client.
                    m_notes.add(count.file, store::visits::Nr,
                                QCoreApplication::translate("Import", "a visit of a client no longer in the client table: kept, shown under "
                                             "no client as before"),
                                i + 1);
                    // Raising m_highest keeps clients numbered later, and the continued numbering,
                    // clear of this visit's number.
                    m_highest = std::max(m_highest, number);
                }
                row[nr] = number;
            }
            m_sql.run(insert, row, count.file, i + 1);
            ++count.added;
            progress(count.file, i + 1, count.records);
        }
    }

    void etalons(SourceTable &source)
    {
        const TableDef &def = store::etalonTable();
        FieldMap map(source, def, m_notes);
        QSqlQuery insert = m_sql.prepare(Writer::insert(def));
        TableCount &count = m_summary.etalons;
        count.file = source.fileName();
        count.records = source.recordCount();
        for (int i = 0; i < count.records; ++i) {
            // Etalons are inserted as read, without renumbering; a refused record stops the whole
            // import.
            m_sql.run(insert, map.read(i), count.file, i + 1);
            ++count.added;
            progress(count.file, i + 1, count.records);
        }
    }

    void settings(SourceTable &source)
    {
        const TableDef &def = store::settingsTable();
        FieldMap map(source, def, m_notes);
        TableCount &count = m_summary.settings;
        count.file = source.fileName();
        count.records = source.recordCount();
        // With no records, nothing is read and the store's settings stay untouched.
        if (count.records == 0) {
            m_notes.of(count.file, {}, QCoreApplication::translate("Import", "the old table holds no settings record: the store's settings "
                                                    "stay as they are"));
            return;
        }
        QVariantList row = map.read(0);
        for (int extra = 2; extra <= count.records; ++extra)
            m_notes.add(count.file, {}, QCoreApplication::translate("Import", "a settings record after the first: not carried over (the "
                                                     "program only ever used the first)"),
                        extra);
        QStringList columns;
        QVariantList binds;
        for (size_t f = 0; f < def.fields.size(); ++f) {
            const QString &name = def.fields[f].name;
            const bool position = name == store::settings::PosKl || name == store::settings::PosEt;
            // A store that was already in use keeps its own places.
            if (!map.has(name) || (position && m_filled))
                continue;
            // Only PosKl is translated into the store's order; PosEt is carried over as stored.
            if (name == store::settings::PosKl && row[int(f)].isValid())
                row[int(f)] = clientPlace(row[int(f)].toInt());
            columns << store::quoted(name) + QStringLiteral(" = ?");
            binds << row[int(f)];
        }
        if (!columns.isEmpty()) {
            // The statement has no WHERE clause, so it sets these columns in every row of the
            // settings table.
            QSqlQuery update = m_sql.prepare(QStringLiteral("UPDATE %1 SET %2")
                                                 .arg(store::quoted(def.name), columns.join(QStringLiteral(", "))));
            m_sql.run(update, binds, count.file, 1);
        }
        // The settings count as one added record even when no column was set.
        count.added = 1;
        progress(count.file, count.records, count.records);
    }

    // The saved place of the current client is a record number in the
    // table's order, and the store orders registration numbers by their bytes
    // where the old tables had an order of their own: the same client is found
    // at its place in the store.
    int clientPlace(int oldPlace)
    {
        // A place outside the old records is returned unchanged.
        if (oldPlace < 1 || oldPlace > int(m_placeOfRecord.size()))
            return oldPlace;
        const auto &[registration, number] = m_placeOfRecord[size_t(oldPlace - 1)];
        // Counts the clients that sort before this one by registration, and by number among equal
        // registrations. The count plus 1 is its place: two clients before it give place 3.
        QSqlQuery q = m_sql.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 < ? OR (%2 = ? AND %3 < ?)")
                                        .arg(store::quoted(store::clientTable().name),
                                             store::quoted(store::clients::NrAvto), store::quoted(store::clients::Nr)));
        // Errors are attributed to the settings file, record 1, because the place comes from the
        // settings record.
        m_sql.run(q, {registration, registration, number}, m_summary.settings.file, 1);
        return q.next() ? q.value(0).toInt() + 1 : oldPlace;
    }

    void continueNumbering(SourceTable &clients)
    {
        // The next number must pass the import's own numbers, the old table's last auto-increment
        // moved by the shift, and every visit number. For example, 60, 10 + 55 and 70 give 70, and
        // with no higher client in the store the summary reports 71.
        qint64 last = std::max(m_highest, clients.lastAutoIncrement() + m_summary.numberShift);
        last = std::max(last, m_sql.scalar(Writer::highest(store::visitTable(), store::visits::Nr)));
        // The dialect supplies the statements that move the store's client counter past last.
        for (const QString &sql : m_db.dialect().continueNumberingAfter(store::clientTable(), last))
            m_sql.exec(sql);
        m_summary.nextClientNumber =
            std::max(last, m_sql.scalar(Writer::highest(store::clientTable(), store::clients::Nr))) + 1;
    }

    store::Database &m_db;
    Writer m_sql;
    ImportSummary m_summary;
    Notes m_notes;
    bool m_intoFilled;
    // Set by checkFilled and read by settings, which keeps the store's own saved places when it
    // was already in use.
    bool m_filled = false;
    const Importer::Progress &m_progress;
    int m_every;
    QHash<qint64, qint64> m_clientNumber;          // old client number -> number in the store
    QHash<QString, qint64> m_clientByRegistration; // registration number -> client number in the store
    std::vector<std::pair<QString, qint64>> m_placeOfRecord; // per old client record: its key in the store
    qint64 m_highest = 0; // the highest client number used by the import
};

} // namespace

Importer::Importer(store::Database &db) : m_db(db) {}

void Importer::setProgress(Progress progress, int every)
{
    // every is stored as given; 0 or less means only the last record of each table is reported.
    m_progress = std::move(progress);
    m_every = every;
}

// Each call builds a fresh Run, so no maps or notes carry over from one import to the next.
ImportSummary Importer::run(OldTables &old) { return Run(m_db, m_intoFilled, m_progress, m_every).go(old); }

} // namespace brx::import
