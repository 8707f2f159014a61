/*
 * Builds the StoreError messages and reason texts that a workshop user sees when the store file or
 * a store on a server cannot be used. Each text is marked with QT_TRANSLATE_NOOP, translated at
 * run time in the "Store" context, and then has its placeholders filled. For a store file this
 * goes through text(), which shows the path absolute and with native separators; for a server
 * store it goes through said() and arg(). fromEngine picks one of the file texts from the engine's
 * result code and falls back to the engine's own text. Several messages end by naming the
 * brx-makestore command with the store's folder.
 */
#include "store/Problems.h"

#include "store/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace brx::store::problem {

namespace {

// The engine's primary result codes, and the extended code for a journal that
// cannot be made because the folder is read-only.
enum EngineCode {
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoError = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADatabase = 26,
    // 1544 is 0x608, whose low byte is 8, so the switch in fromEngine puts it under kReadOnly;
    // only there is it compared whole.
    kReadOnlyDirectory = 1544,
};

// The path as the user reads it: resolved against the current folder and written with the
// platform's separators.
QString shown(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }
// The folder that holds the file, absolute and native, for the texts that say where a new store is
// made or what must be writable.
QString folderOf(const QString &file) { return QDir::toNativeSeparators(QFileInfo(file).absolutePath()); }
// A path that does not exist reads as not writable.
bool writable(const QString &path) { return QFileInfo(path).isWritable(); }

// One of the texts below, marked with QT_TRANSLATE_NOOP: %1 is the store
// file, %2 (where the text has it) `second`, a folder or the engine's reason.
QString text(const char *source, const QString &file, const QString &second = {})
{
    // Only here does the source marked with QT_TRANSLATE_NOOP get translated.
    const QString t = QCoreApplication::translate("Store", source);
    // A null `second` (the default) fills %1 alone; any other value, even an empty one, fills %1
    // and %2. A text with %2 that is called without `second` keeps %2 unfilled.
    return second.isNull() ? t.arg(shown(file)) : t.arg(shown(file), second);
}

StoreError missing(const char *source, const QString &file)
{
    // Joins the given first sentence to a shared advice sentence whose %1 is the file again and
    // whose %2 is the folder where brx-makestore would make a new store.
    return StoreError(
        text(source, file) + QLatin1Char(' ')
        + text(QT_TRANSLATE_NOOP("Store", "If the store was moved or lost, put its backup copy back as \"%1\". "
                                          "To start with a new, empty store instead, make one with the command: "
                                          "brx-makestore \"%2\""),
               file, folderOf(file)));
}

} // namespace

StoreError folderMissing(const QString &file)
{
    // Differs from fileMissing only in its first sentence; both end with the same advice.
    return missing(QT_TRANSLATE_NOOP("Store", "The store file \"%1\" is missing: its folder does not exist."), file);
}

StoreError fileMissing(const QString &file)
{
    return missing(QT_TRANSLATE_NOOP("Store", "The store file \"%1\" is missing."), file);
}

StoreError damaged(const QString &file, const QString &why)
{
    // `why` fills %2 as given, untranslated; fromEngine passes the engine's own text here.
    return StoreError(text(QT_TRANSLATE_NOOP("Store", "The store file \"%1\" is damaged: %2. Close the program and put "
                                                      "the backup copy of this file in its place; do not go on working "
                                                      "with the damaged file."),
                           file, why));
}

StoreError noSettingsRow(const QString &file)
{
    // The folder fills %2 so the advice names where brx-makestore makes the new store.
    return StoreError(text(QT_TRANSLATE_NOOP("Store", "The store file \"%1\" has no settings row (its table dt_brovo is "
                                                      "empty), so the trace colours and the saved positions are gone. "
                                                      "Put the backup copy of this file in its place, or move the file "
                                                      "away and make a new, empty store with the command: "
                                                      "brx-makestore \"%2\""),
                           file, folderOf(file)));
}

StoreError fromEngine(const QString &file, const QSqlError &e)
{
    // The sources stay untranslated until the switch below picks one, which text() then
    // translates.
    const char *inUse = QT_TRANSLATE_NOOP("Store", "The store file \"%1\" is in use by another program, which keeps it "
                                                   "locked. Close the other program that has the store open, then try "
                                                   "again. The file itself needs no repair: do not put a backup copy "
                                                   "over it.");
    const char *readOnlyFile = QT_TRANSLATE_NOOP("Store", "The store file \"%1\" is read-only, so nothing can be saved "
                                                          "in it. Allow writing to the file (clear its read-only mark, "
                                                          "or give your user the right to change it), then try again.");
    const char *readOnlyFolder = QT_TRANSLATE_NOOP("Store", "The folder \"%2\" that holds the store file \"%1\" is not "
                                                            "writable, so nothing can be saved: each save makes a "
                                                            "short-lived file beside the store. Give your user the "
                                                            "right to write in that folder, then try again.");
    const char *diskFull = QT_TRANSLATE_NOOP("Store", "The disk that holds the store file \"%1\" is full, so nothing "
                                                      "can be saved. Free some space on that disk, then try again.");
    const char *unusable = QT_TRANSLATE_NOOP("Store", "The store file \"%1\" cannot be read or written: %2. Check that "
                                                      "its disk is connected and working and that your user may read "
                                                      "and change the file, then try again.");

    const int code = engineCode(e);
    // Kept raw rather than native, since it is only used for the permission checks.
    const QString folder = QFileInfo(file).absolutePath();
    // Extended codes carry their primary code in the low byte, so masking with 0xFF sorts them by
    // primary code while `code` keeps the full value.
    switch (code & 0xFF) {
    case kBusy:
    case kLocked:
        // Busy and locked both mean another connection holds the file, so the text says the file
        // needs no repair and warns against putting a backup over a sound store.
        return StoreError(text(inUse, file));
    case kCorrupt:
    case kNotADatabase:
        // The engine's own words become the `why` of the damaged-file text.
        return damaged(file, engineText(e));
    case kReadOnly:
        // The engine tells a read-only folder apart where it can; where it
        // cannot, the file's and the folder's permissions do.
        if (code == kReadOnlyDirectory || (writable(file) && !writable(folder)))
            return StoreError(text(readOnlyFolder, file, folderOf(file)));
        // Reached when the file itself is not writable or the folder is writable. For example, a
        // read-only file in a writable folder gets the read-only-file text.
        return StoreError(text(readOnlyFile, file));
    case kFull:
        return StoreError(text(diskFull, file));
    case kCantOpen:
        // A journal that cannot be made beside the store can also show as a
        // file that cannot be opened.
        if (QFileInfo::exists(file) && !writable(folder))
            return StoreError(text(readOnlyFolder, file, folderOf(file)));
        // When the file is absent or its folder is writable, the engine's reason fills %2.
        return StoreError(text(unusable, file, engineText(e)));
    case kIoError:
        return StoreError(text(unusable, file, engineText(e)));
    default:
        // Any other code shows engineText(e) alone, with no file name and no advice.
        return StoreError(engineText(e));
    }
}

// ---- a store on a server ------------------------------------------------------

namespace {

// Server texts have no file path to show, so each caller fills the translated text itself with
// arg().
QString said(const char *source) { return QCoreApplication::translate("Store", source); }

} // namespace

StoreError serverUnreachable(const QString &server, const QString &reason)
{
    // `reason` is put in as given, untranslated.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The store on the server %1 cannot be reached: %2. Check that the "
                                                      "server runs and that this computer is connected to it, then "
                                                      "try again."))
                          .arg(server, reason));
}

StoreError loginRefused(const QString &server, const QString &user, const QString &reason)
{
    // The placeholders follow the argument order: %1 server, %2 user, %3 reason.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The server %1 refused the login of the user \"%2\": %3. Check "
                                                      "the user in the store's settings file and its password in the "
                                                      "password file of this computer, then try again."))
                          .arg(server, user, reason));
}

StoreError connectionLost(const QString &server, const QString &reason)
{
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The connection to the store on the server %1 was lost: %2. What "
                                                      "was being saved has not been stored. Try again once the server "
                                                      "can be reached; the program connects again by itself."))
                          .arg(server, reason));
}

// Gives only a reason, to be put into another message as its reason.
QString closedByServer() { return said(QT_TRANSLATE_NOOP("Store", "the server closed the connection")); }

StoreError serverNotAnswering(const QString &server, int waitedMs)
{
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2 s, 1 ms gives 1 s, and 0
    // ms gives 0 s.
    const int seconds = (waitedMs + 999) / 1000;
    // The wait becomes the reason of serverUnreachable, so the user gets the same advice as for a
    // server that cannot be reached.
    return serverUnreachable(server, said(QT_TRANSLATE_NOOP("Store", "it has not answered for %1 s")).arg(seconds));
}

// A reason only, like closedByServer(), to be put into a fuller message.
QString waitGivenUp() { return said(QT_TRANSLATE_NOOP("Store", "the wait for its answer was cancelled")); }

StoreError stillWaiting(const QString &server)
{
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The program is still waiting for the store on the server %1. "
                                                      "Try again once that wait is over."))
                          .arg(server));
}

StoreError notAStore(const QString &server, const QString &why, const QString &folder)
{
    // `folder` is shown with native separators as the argument given to brx-makestore.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The database %1 holds no whole store of this program: %2. Make "
                                                      "the store's tables with the command: brx-makestore \"%3\""))
                          .arg(server, why, QDir::toNativeSeparators(folder)));
}

StoreError noDatabase(const QString &server, const QString &database, const QString &folder)
{
    // %2 is the database name the server lacks and %3 the folder for brx-makestore.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The server %1 has no database \"%2\". Have the database made "
                                                      "on the server, then make the store's tables in it with the "
                                                      "command: brx-makestore \"%3\""))
                          .arg(server, database, QDir::toNativeSeparators(folder)));
}

StoreError notAllowed(const QString &server, const QString &user, const QString &table)
{
    // The arguments go in as server, user, table even though the text names the user first; %1 is
    // the server wherever it stands.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The user \"%2\" may not change the table %3 of the store on the "
                                                      "server %1. Give that user the right to read and change the "
                                                      "store's tables, then try again."))
                          .arg(server, user, table));
}

StoreError serverWithoutSettingsRow(const QString &server, const QString &folder)
{
    // Unlike noSettingsRow, this names the server and gives no file path.
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The store on the server %1 has no settings row (its table "
                                                      "dt_brovo is empty). Restore the database from its backup, or "
                                                      "make the store anew with the command: brx-makestore \"%2\""))
                          .arg(server, QDir::toNativeSeparators(folder)));
}

// Gives a text to show, not a StoreError.
QString tableNotAdded(const QString &store, const QString &table, const QString &reason)
{
    return said(QT_TRANSLATE_NOOP("Store", "The store %1 has no table %2 for the workshop settings, and it could not "
                                           "be added: %3. Until it is, those settings keep their defaults. Open the "
                                           "store once with a user allowed to make tables (the store's owner) to "
                                           "add it."))
        .arg(store, table, reason);
}

QString tableUnusable(const QString &store, const QString &table, const QString &why)
{
    return said(QT_TRANSLATE_NOOP("Store", "The table %2 for the workshop settings of the store %1 cannot be used: "
                                           "%3. Those settings keep their defaults."))
        .arg(store, table, why);
}

// As in notAllowed, %1 is the store, %2 the user and %3 the table, in argument order.
QString tableNotReadable(const QString &store, const QString &user, const QString &table)
{
    return said(QT_TRANSLATE_NOOP("Store", "The user \"%2\" may not read the table %3 for the workshop settings of "
                                           "the store %1, so those settings keep their defaults. Give that user the "
                                           "right to read and change the table."))
        .arg(store, user, table);
}

StoreError noDriver(const QString &store, const QString &driver)
{
    return StoreError(said(QT_TRANSLATE_NOOP("Store", "The store %1 cannot be opened: the database driver %2 is not "
                                                      "installed with the program."))
                          .arg(store, driver));
}

} // namespace brx::store::problem
