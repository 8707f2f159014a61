#include "store/BackupFile.h"

#include "store/SqliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace brx::store {

namespace {

QString shown(const QString &file) { return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()); }

const QString kDailyPrefix = QStringLiteral("daily-");
const QString kUnfinished = QStringLiteral(".unfinished");
const QString kSettingsFile = QStringLiteral("brx-backup.ini");
const QString kKeepKey = QStringLiteral("backup/keep");

} // namespace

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
