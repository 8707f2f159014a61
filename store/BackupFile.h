#pragma once

#include "store/StoreError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brx::store {

// A backup of the store is a file of the engine of the store file, laid out
// as a store, with one more table that says when it was made. A backup of a
// server store has the same form, so either kind restores into either kind.
inline constexpr const char *kBackupInfoTable = "brx_backup";
inline constexpr const char *kBackupSuffix = ".brx-backup";

// What a backup holds, as the confirmation before a restore names it.
struct BackupSummary {
    QDateTime made; // local time; a plain store file: its last change
    qint64 clients = 0;
    qint64 visits = 0;
    qint64 etalons = 0;
    // The checksum of the rows, as read now; and whether the file carries
    // the one written when it was made (a backup made before backups
    // carried one has none, and its rows are checked all the same). A file
    // whose rows differ from its own checksum is refused.
    QByteArray checksum;
    bool sealed = false;
};

class StopSignal;

// Checks a backup file through and through and says what it holds: its
// schema holds nothing the program never makes (no trigger, view, rule or
// index of its own), the engine's integrity check, every table and field of
// a store, the settings row, every value of every row as the store would
// take it typed (keys, numbers, dates, lengths, the sizes of photos and
// curves), and the checksum. Throws StoreError naming the file (and the
// table, record and field of a bad value) when it is missing, damaged or no
// backup of a store; Cancelled when `stop` called it off. Reads the whole
// file: run it away from the user-interface thread (CheckTask in Backup.h).
BackupSummary checkBackup(const QString &file, StopSignal *stop = nullptr);

// The folder of the automatic backups of a database folder: its `backup`.
QString backupFolder(const QString &databaseFolder);
// The automatic backup of a day, and the one kept of the store a restore replaced.
QString dailyBackupFile(const QString &databaseFolder, QDate day);
QString replacedStoreFile(const QString &databaseFolder, const QDateTime &when);
// The automatic backups there are, newest first.
QStringList dailyBackups(const QString &databaseFolder);
// Removes the automatic backups beyond the newest `keep` (at least one is
// kept); returns the files removed.
QStringList pruneDailyBackups(const QString &databaseFolder, int keep);
// Removes what an interrupted backup left in the folder (temporary files).
void removeUnfinished(const QString &folder);

// How many automatic backups this workplace keeps (brx-backup.ini of the
// database folder; 7 unless set).
inline constexpr int kDefaultDailyKeep = 7;
int dailyKeep(const QString &databaseFolder);
bool setDailyKeep(const QString &databaseFolder, int keep);

// The temporary name a file is written under before it takes its own name.
QString unfinishedName(const QString &file);

namespace backupProblem {
// The messages of a failed backup or restore; each says that the store and
// the earlier backups are as they were.
StoreError noRoom(const QString &file);
StoreError notWritable(const QString &file);
StoreError failed(const QString &file, const QString &why);
// From the engine's result code while writing `file`.
StoreError writing(const QString &file, int code, const QString &why);
StoreError notABackup(const QString &file, const QString &why);
StoreError restoreFailed(const QString &file, const QString &why);
} // namespace backupProblem

} // namespace brx::store
