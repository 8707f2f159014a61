#include "store/BackupCheck.h"

#include "store/SqliteFile.h"
#include "store/Sql.h"
#include "store/StopSignal.h"
#include "store/Values.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace brx::store {

namespace {

// One file being checked; every refusal of the engine makes it no backup,
// unless the check was called off.
class Reader {
public:
    Reader(QString file, StopSignal *stop) : m_file(std::move(file)), m_stop(stop) {}

    void open()
    {
        if (!QFileInfo(m_file).isFile())
            throw backupProblem::notABackup(m_file, QCoreApplication::translate("Backup", "there is no such file"));
        if (!f.open(m_file, sqlite::File::Mode::ReadOnly))
            throw backupProblem::notABackup(m_file, f.message());
        // A long statement (the integrity check of a large file) ends soon
        // after a call-off.
        if (m_stop)
            sqlite3_progress_handler(f.handle(), 10000, &Reader::stopAsked, m_stop);
    }

    [[noreturn]] void refuse(const QString &why) const { throw backupProblem::notABackup(m_file, why); }

    [[noreturn]] void engineRefused()
    {
        if (m_stop)
            m_stop->check();
        f.takeError();
        refuse(f.message());
    }

    // The first value a statement gives; empty when it gives no row.
    QString answer(const QString &sql)
    {
        bool ok = false;
        const QString v = f.value(sql, &ok);
        if (!ok)
            engineRefused();
        return v;
    }

    void checkStop() const
    {
        if (m_stop)
            m_stop->check();
    }

    sqlite::File f;

private:
    static int stopAsked(void *stop) { return static_cast<const StopSignal *>(stop)->cancelled() ? 1 : 0; }

    QString m_file;
    StopSignal *m_stop;
};

// The rows of one statement, their values as the engine holds them.
class Rows {
public:
    Rows(Reader &r, const QString &sql) : m_reader(r)
    {
        if (sqlite3_prepare_v2(r.f.handle(), sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK)
            r.engineRefused();
    }
    ~Rows() { sqlite3_finalize(m_st); }
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    bool next()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_reader.engineRefused();
        return false;
    }

    int type(int i) const { return sqlite3_column_type(m_st, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(m_st, i); }

    // As the engine's driver hands it to the program.
    QVariant value(int i) const
    {
        switch (type(i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_st, i));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, i)),
                                              sqlite3_column_bytes(m_st, i)));
        case SQLITE_BLOB: {
            const void *bytes = sqlite3_column_blob(m_st, i);
            return QVariant(QByteArray(bytes ? static_cast<const char *>(bytes) : "", sqlite3_column_bytes(m_st, i)));
        }
        default:
            return QVariant();
        }
    }

    // Adds the value to the checksum: its kind and its bytes, so that no two
    // different rows read alike.
    void addTo(QCryptographicHash &sum, int i) const
    {
        const int t = type(i);
        const char kind = char('0' + t);
        sum.addData(QByteArrayView(&kind, 1));
        uchar number[8];
        switch (t) {
        case SQLITE_INTEGER:
            qToLittleEndian<qint64>(sqlite3_column_int64(m_st, i), number);
            sum.addData(QByteArrayView(number, 8));
            break;
        case SQLITE_FLOAT: {
            const double x = sqlite3_column_double(m_st, i);
            quint64 bits = 0;
            static_assert(sizeof bits == sizeof x);
            std::memcpy(&bits, &x, sizeof bits);
            qToLittleEndian<quint64>(bits, number);
            sum.addData(QByteArrayView(number, 8));
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void *bytes = t == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(m_st, i))
                                                 : sqlite3_column_blob(m_st, i);
            const int size = sqlite3_column_bytes(m_st, i);
            qToLittleEndian<qint64>(size, number);
            sum.addData(QByteArrayView(number, 8));
            if (bytes && size > 0)
                sum.addData(QByteArrayView(static_cast<const char *>(bytes), size));
            break;
        }
        default:
            break;
        }
    }

private:
    Reader &m_reader;
    sqlite3_stmt *m_st = nullptr;
};

// The query of the definition the file holds of a table of the store: empty when it has none.
QString definitionQuery(const TableDef &def)
{
    return QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = %1").arg(literal(def.name));
}

// The words of a table's definition that would bring a rule of the file's
// own into the store (refusing, changing or filling in rows), with the
// quoted names and texts left out: the program's own tables have none.
//
// Read character by character, without a regular expression: the check runs
// on a thread of its own, and Qt's regular expressions leave a per-thread
// stack whose clean-up at that thread's end crashes the Windows (MinGW) build.
// A quoted part is left out as if cut from the text, so that the words on
// either side of it join; a word is a run of ASCII letters, digits and "_".
bool carriesRules(const QString &sql)
{
    static const QStringList rules{QStringLiteral("CHECK"),   QStringLiteral("REFERENCES"), QStringLiteral("GENERATED"),
                                   QStringLiteral("DEFAULT"), QStringLiteral("COLLATE"),    QStringLiteral("UNIQUE"),
                                   QStringLiteral("CONFLICT"), QStringLiteral("AS")};
    QString word;
    const auto wordEnds = [&] {
        const bool rule = !word.isEmpty() && rules.contains(word, Qt::CaseInsensitive);
        word.clear();
        return rule;
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar closing = c == QLatin1Char('[') ? QLatin1Char(']')
                              : (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) ? c
                                                                                                          : QChar();
        if (!closing.isNull()) {
            const qsizetype end = sql.indexOf(closing, i + 1);
            if (end >= 0) {
                i = end;
                continue;
            }
        }
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')))
            word += c;
        else if (wordEnds())
            return true;
    }
    return wordEnds();
}

// A backup is data: nothing of the file's own schema may come into the
// store with it, and nothing in it may be run while it is read. Triggers,
// views (a view can be endless), rules in a table's definition and indexes
// the program never makes are refused before a row is read.
void refuseForeignSchema(Reader &r)
{
    const QString foreign =
        r.answer(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1"));
    if (!foreign.isEmpty())
        r.refuse(QCoreApplication::translate("Backup", "it holds the %1, which the program never makes").arg(foreign));
    QStringList ownIndexes;
    for (const TableDef *def : everyTable()) {
        for (const QString &k : def->uniqueKeys + def->indexes)
            ownIndexes << literal(def->name + QLatin1Char('_') + k);
        if (carriesRules(r.answer(definitionQuery(*def))))
            r.refuse(QCoreApplication::translate("Backup", "table %1 carries rules the program never makes").arg(def->name));
    }
    const QString index = r.answer(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                  "AND name NOT IN (%1) LIMIT 1")
                                       .arg(ownIndexes.join(QStringLiteral(", "))));
    if (!index.isEmpty())
        r.refuse(QCoreApplication::translate("Backup", "it holds the index %1, which the program never makes").arg(index));
}

// The tables of a store the file holds, each with every field.
std::vector<const TableDef *> tablesHeld(Reader &r)
{
    std::vector<const TableDef *> held;
    const std::vector<const TableDef *> &needed = allTables();
    for (const TableDef *def : everyTable()) {
        if (r.answer(definitionQuery(*def)).isEmpty()) {
            // A backup made before a table came lacks it; the first ones never.
            if (std::find(needed.begin(), needed.end(), def) != needed.end())
                r.refuse(QCoreApplication::translate("Backup", "there is no table %1").arg(def->name));
            continue;
        }
        for (const QString &column : backupColumns(*def)) {
            const QString found = r.answer(
                QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE")
                    .arg(literal(def->name), literal(column)));
            if (found.isEmpty())
                r.refuse(QCoreApplication::translate("Backup", "table %1 has no field %2").arg(def->name, column));
        }
        held.push_back(def);
    }
    return held;
}

[[noreturn]] void badValue(Reader &r, const TableDef &def, const QString &record, const QString &column, const QString &why)
{
    r.refuse(QCoreApplication::translate("Backup", "table %1, record %2, field %3: %4").arg(def.name, record, column, why));
}

// Texts and blobs larger than a field takes are refused by their length,
// before a row is read whole: the engine reads a blob's length without its
// bytes.
void refuseOversized(Reader &r, const TableDef &def)
{
    QStringList lengths;
    std::vector<const FieldDef *> sized;
    for (const FieldDef &f : def.fields)
        if (largestValue(f) > 0) {
            lengths << QStringLiteral("length(%1)").arg(quoted(f.name));
            sized.push_back(&f);
        }
    if (sized.empty())
        return;
    Rows rows(r, QStringLiteral("SELECT %1, %2 FROM %3")
                     .arg(quoted(keyColumn(def)), lengths.join(QStringLiteral(", ")), quoted(def.name)));
    while (rows.next()) {
        r.checkStop();
        for (std::size_t i = 0; i < sized.size(); ++i) {
            const FieldDef &f = *sized[i];
            const qint64 length = rows.integer(int(i) + 1);
            if (f.type == FieldType::Blob && length > largestValue(f)) {
                try {
                    values::checkBlobSize(f, length);
                } catch (const ConversionError &e) {
                    badValue(r, def, rows.value(0).toString(), f.name, e.text());
                }
            }
            if (f.type != FieldType::Blob && length > largestValue(f))
                badValue(r, def, rows.value(0).toString(), f.name,
                         QCoreApplication::translate("Backup", "the text is longer than %1 characters").arg(largestValue(f)));
        }
    }
}

// Every row of the table in the order of its keys: each value checked, all
// of them added to the checksum.
qint64 readRows(Reader &r, const TableDef &def, QCryptographicHash &sum)
{
    const QStringList columns = backupColumns(def);
    QStringList selected;
    for (const QString &c : columns)
        selected << quoted(c);
    Rows rows(r, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                     .arg(selected.join(QStringLiteral(", ")), quoted(def.name), quoted(keyColumn(def))));
    const QByteArray name = def.name.toUtf8();
    sum.addData(name);
    std::optional<qint64> previous;
    qint64 count = 0;
    while (rows.next()) {
        r.checkStop();
        const QVariant key = rows.value(0);
        const QString record = key.toString();
        try {
            (void)checkedValue(def, columns.at(0), key);
        } catch (const ConversionError &e) {
            badValue(r, def, record, columns.at(0), e.text());
        }
        // Two records of one number: one of them would be lost.
        if (previous && *previous == rows.integer(0))
            badValue(r, def, record, columns.at(0), QCoreApplication::translate("Backup", "two records have this number"));
        previous = rows.integer(0);
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                try {
                    (void)checkedValue(def, columns.at(i), rows.value(i));
                } catch (const ConversionError &e) {
                    badValue(r, def, record, columns.at(i), e.text());
                }
            }
            rows.addTo(sum, i);
        }
        ++count;
    }
    return count;
}

qint64 countOf(Reader &r, const TableDef &def)
{
    return r.answer(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(def.name))).toLongLong();
}

QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }

} // namespace

QStringList backupColumns(const TableDef &def)
{
    QStringList columns;
    const QString key = keyColumn(def);
    columns << key;
    for (const FieldDef &f : def.fields)
        if (f.name != key)
            columns << f.name;
    return columns;
}

QVariant checkedValue(const TableDef &def, const QString &column, const QVariant &raw)
{
    if (column.compare(keyColumn(def), Qt::CaseInsensitive) == 0) {
        // The store's record numbers are whole numbers of 32 bits.
        bool ok = raw.metaType().id() == QMetaType::LongLong;
        const qlonglong n = raw.toLongLong();
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw ConversionError(
                QCoreApplication::translate("Backup", "\"%1\" is no record number").arg(raw.toString().left(40)));
        return QVariant(int(n));
    }
    const FieldDef *field = def.field(column);
    if (!field)
        throw ConversionError(QCoreApplication::translate("Backup", "the table has no such field"));
    if (raw.isNull())
        return QVariant();
    if (field->type == FieldType::Blob) {
        if (raw.metaType().id() != QMetaType::QByteArray)
            throw ConversionError(QCoreApplication::translate("Backup", "it holds no bytes"));
        values::checkBlobSize(*field, raw.toByteArray().size());
        return raw;
    }
    return values::fromVariant(*field, raw);
}

BackupSummary checkBackup(const QString &file, StopSignal *stop)
{
    Reader r(file, stop);
    r.open();
    refuseForeignSchema(r);
    if (r.answer(QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok"))
        r.refuse(QCoreApplication::translate("Backup", "the file is damaged"));
    const std::vector<const TableDef *> held = tablesHeld(r);
    if (countOf(r, settingsTable()) == 0)
        r.refuse(QCoreApplication::translate("Backup", "it has no settings row"));

    qint64 total = 0;
    for (const TableDef *def : held)
        total += countOf(r, *def);
    QCryptographicHash sum(QCryptographicHash::Sha256);
    qint64 done = 0;
    for (const TableDef *def : held) {
        refuseOversized(r, *def);
        done += readRows(r, *def, sum);
        if (stop)
            stop->setPercent(total > 0 ? int(99 * done / total) : 99);
    }

    BackupSummary s;
    s.checksum = sum.result();
    s.clients = countOf(r, clientTable());
    s.visits = countOf(r, visitTable());
    s.etalons = countOf(r, etalonTable());
    const QString info = QLatin1String(kBackupInfoTable);
    bool ok = false;
    const QString made = r.f.value(QStringLiteral("SELECT made FROM %1").arg(info), &ok);
    // A copy of a store file made by hand has no such table: its own time.
    s.made = ok ? QDateTime::fromString(made, Qt::ISODate) : QDateTime();
    if (!s.made.isValid())
        s.made = QFileInfo(file).lastModified();
    const QString carried = r.f.value(QStringLiteral("SELECT checksum FROM %1").arg(info), &ok);
    if (ok && !carried.isEmpty()) {
        if (carried != hex(s.checksum))
            r.refuse(QCoreApplication::translate("Backup", "its rows are not those it was made with: the file was damaged or changed since"));
        s.sealed = true;
    }
    r.checkStop();
    return s;
}

void sealBackup(const QString &file, const QByteArray &checksum)
{
    sqlite::File f;
    if (!f.open(file, sqlite::File::Mode::ReadWrite)
        || !f.exec(QStringLiteral("UPDATE %1 SET checksum = '%2'").arg(QLatin1String(kBackupInfoTable), hex(checksum))))
        throw backupProblem::failed(file, f.message());
}

} // namespace brx::store
