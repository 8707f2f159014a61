#include "store/BackupFile.h"

#include "store/Schema.h"
#include "store/SqliteFile.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QSettings>

#include <algorithm>

namespace brx::store {

namespace {

QString shown(const QString &file) { return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()); }

const QString kDailyPrefix = QStringLiteral("daily-");
const QString kUnfinished = QStringLiteral(".unfinished");
const QString kSettingsFile = QStringLiteral("brx-backup.ini");
const QString kKeepKey = QStringLiteral("backup/keep");

// The first value the file answers; a refusal makes it no backup.
QString answer(sqlite::File &f, const QString &sql, const QString &file)
{
    bool ok = false;
    const QString v = f.value(sql, &ok);
    if (!ok)
        throw backupProblem::notABackup(file, f.message());
    return v;
}

qint64 countOf(sqlite::File &f, const TableDef &def, const QString &file)
{
    return answer(f, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(def.name)), file).toLongLong();
}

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
void refuseForeignSchema(sqlite::File &f, const QString &file)
{
    const QString foreign = answer(
        f, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1"), file);
    if (!foreign.isEmpty())
        throw backupProblem::notABackup(
            file, QCoreApplication::translate("Backup", "it holds the %1, which the program never makes").arg(foreign));
    QStringList ownIndexes;
    for (const TableDef *def : everyTable()) {
        for (const QString &k : def->uniqueKeys + def->indexes)
            ownIndexes << literal(def->name + QLatin1Char('_') + k);
        if (carriesRules(answer(f, definitionQuery(*def), file)))
            throw backupProblem::notABackup(
                file, QCoreApplication::translate("Backup", "table %1 carries rules the program never makes").arg(def->name));
    }
    const QString index = answer(f,
                                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                "AND name NOT IN (%1) LIMIT 1")
                                     .arg(ownIndexes.join(QStringLiteral(", "))),
                                 file);
    if (!index.isEmpty())
        throw backupProblem::notABackup(
            file, QCoreApplication::translate("Backup", "it holds the index %1, which the program never makes").arg(index));
}

// Every date of the file is one the store reads back (yyyy-MM-dd, or with
// HH:mm:ss): a store holding another one would not open again. The engine's
// own date functions tell, as they give a valid date back unchanged (with
// "+0 days" a day past the month's end moves on, and so differs).
void refuseBadDates(sqlite::File &f, const QString &file)
{
    for (const TableDef *def : everyTable()) {
        // A backup made before a table came has none of it.
        if (answer(f, definitionQuery(*def), file).isEmpty())
            continue;
        for (const FieldDef &field : def->fields) {
            if (field.type != FieldType::Date && field.type != FieldType::DateTime)
                continue;
            const QString v = QStringLiteral("trim(%1)").arg(quoted(field.name));
            const QString bad = answer(
                f,
                QStringLiteral("SELECT %1 || ' ' || %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> '' AND NOT "
                               "((length(%2) = 19 AND datetime(%2, '+0 days') IS %2) OR "
                               "(length(%2) = 10 AND date(%2, '+0 days') IS %2)) "
                               "LIMIT 1")
                    .arg(quoted(keyColumn(*def)), v, quoted(def->name)),
                file);
            if (!bad.isEmpty())
                throw backupProblem::notABackup(
                    file, QCoreApplication::translate("Backup", "table %1, record %2: the field %3 holds \"%4\", "
                                                                "which is no date")
                              .arg(def->name, bad.section(QLatin1Char(' '), 0, 0), field.name,
                                   bad.section(QLatin1Char(' '), 1).left(40)));
        }
    }
}

} // namespace

void checkBackupSchema(const QString &file)
{
    sqlite::File f;
    if (!f.open(file, sqlite::File::Mode::ReadOnly))
        throw backupProblem::notABackup(file, f.message());
    refuseForeignSchema(f, file);
}

BackupSummary checkBackup(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw backupProblem::notABackup(file, QCoreApplication::translate("Backup", "there is no such file"));
    sqlite::File f;
    if (!f.open(file, sqlite::File::Mode::ReadOnly))
        throw backupProblem::notABackup(file, f.message());
    refuseForeignSchema(f, file);
    bool ok = false;
    const QString integrity = f.value(QStringLiteral("PRAGMA integrity_check"), &ok);
    if (!ok)
        throw backupProblem::notABackup(file, f.message());
    if (integrity != QLatin1String("ok"))
        throw backupProblem::notABackup(file, QCoreApplication::translate("Backup", "the file is damaged"));
    for (const TableDef *def : allTables()) {
        QStringList needed{keyColumn(*def)};
        for (const FieldDef &field : def->fields)
            needed << field.name;
        for (const QString &name : needed) {
            const QString found = f.value(QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE name = %2 "
                                                         "COLLATE NOCASE")
                                              .arg(literal(def->name), literal(name)),
                                          &ok);
            if (!ok || found.isEmpty())
                throw backupProblem::notABackup(
                    file, QCoreApplication::translate("Backup", "table %1 has no field %2").arg(def->name, name));
        }
    }
    refuseBadDates(f, file);
    if (countOf(f, settingsTable(), file) == 0)
        throw backupProblem::notABackup(file, QCoreApplication::translate("Backup", "it has no settings row"));

    BackupSummary s;
    s.clients = countOf(f, clientTable(), file);
    s.visits = countOf(f, visitTable(), file);
    s.etalons = countOf(f, etalonTable(), file);
    const QString made = f.value(QStringLiteral("SELECT made FROM %1").arg(QLatin1String(kBackupInfoTable)), &ok);
    // A copy of a store file made by hand has no such table: its own time.
    s.made = ok ? QDateTime::fromString(made, Qt::ISODate) : QDateTime();
    if (!s.made.isValid())
        s.made = QFileInfo(file).lastModified();
    return s;
}

QString backupFolder(const QString &databaseFolder) { return QDir(databaseFolder).filePath(QStringLiteral("backup")); }

QString dailyBackupFile(const QString &databaseFolder, QDate day)
{
    return QDir(backupFolder(databaseFolder))
        .filePath(kDailyPrefix + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(kBackupSuffix));
}

QString replacedStoreFile(const QString &databaseFolder, const QDateTime &when)
{
    return QDir(backupFolder(databaseFolder))
        .filePath(QStringLiteral("before-restore-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
                  + QLatin1String(kBackupSuffix));
}

QStringList dailyBackups(const QString &databaseFolder)
{
    const QDir dir(backupFolder(databaseFolder));
    QStringList files;
    // The names carry the day, so their order is the order of the days.
    const QStringList names =
        dir.entryList({kDailyPrefix + QStringLiteral("*") + QLatin1String(kBackupSuffix)}, QDir::Files, QDir::Name);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        files << dir.filePath(*it);
    return files;
}

QStringList pruneDailyBackups(const QString &databaseFolder, int keep)
{
    QStringList removed;
    const QStringList files = dailyBackups(databaseFolder);
    for (int i = std::max(keep, 1); i < files.size(); ++i)
        if (QFile::remove(files.at(i)))
            removed << files.at(i);
    return removed;
}

QString unfinishedName(const QString &file) { return file + kUnfinished; }

void removeUnfinished(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*") + kUnfinished + QStringLiteral("*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

int dailyKeep(const QString &databaseFolder)
{
    const QSettings ini(QDir(databaseFolder).filePath(kSettingsFile), QSettings::IniFormat);
    const int keep = ini.value(kKeepKey, kDefaultDailyKeep).toInt();
    return keep > 0 ? keep : kDefaultDailyKeep;
}

bool setDailyKeep(const QString &databaseFolder, int keep)
{
    QSettings ini(QDir(databaseFolder).filePath(kSettingsFile), QSettings::IniFormat);
    ini.setValue(kKeepKey, std::max(keep, 1));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

namespace backupProblem {

StoreError noRoom(const QString &file)
{
    return StoreError(QCoreApplication::translate("Backup", "There is not enough room on the disk for the backup \"%1\". The store and the earlier "
                         "backups are as they were.")
                          .arg(shown(file)));
}

StoreError notWritable(const QString &file)
{
    return StoreError(QCoreApplication::translate("Backup", "The backup \"%1\" cannot be written: the folder may not be written to. The store and the "
                         "earlier backups are as they were.")
                          .arg(shown(file)));
}

StoreError failed(const QString &file, const QString &why)
{
    return StoreError(QCoreApplication::translate("Backup", "The backup \"%1\" could not be made: %2. The store and the earlier backups are as they "
                         "were.")
                          .arg(shown(file), why));
}

StoreError writing(const QString &file, int code, const QString &why)
{
    switch (sqlite::writeProblem(code)) {
    case sqlite::WriteProblem::NoRoom:
        return noRoom(file);
    case sqlite::WriteProblem::NotWritable:
        return notWritable(file);
    case sqlite::WriteProblem::Other:
        break;
    }
    return failed(file, why);
}

StoreError notABackup(const QString &file, const QString &why)
{
    return StoreError(QCoreApplication::translate("Backup", "The file \"%1\" is no whole backup of the store (%2). Nothing was changed.")
                          .arg(shown(file), why));
}

StoreError restoreFailed(const QString &file, const QString &why)
{
    return StoreError(QCoreApplication::translate("Backup", "The store could not be restored from \"%1\": %2. The store is as it was.")
                          .arg(shown(file), why));
}

} // namespace backupProblem

} // namespace brx::store
