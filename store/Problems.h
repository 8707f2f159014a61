#pragma once

#include "store/StoreError.h"

class QSqlError;

namespace brx::store::problem {

// What is wrong with the store file, in words a workshop user can act on. Each
// text names the file (`file` is its path) and says what to do about it.

// No store at that place: say how one is made, and that a lost store comes
// back from its backup copy rather than from a new, empty one.
StoreError folderMissing(const QString &file);
StoreError fileMissing(const QString &file);

// The file holds something else than a whole store: only its backup copy helps.
StoreError damaged(const QString &file, const QString &why);

// The settings row (colours, saved positions) is gone.
StoreError noSettingsRow(const QString &file);

// A refusal of the engine on the store file. A lock held by another program,
// damage, a read-only file or folder, a full disk and a file that cannot be
// read each get their own text; any other refusal (a unique key, a wrong
// statement) is the engine's own text.
StoreError fromEngine(const QString &file, const QSqlError &e);

// ---- a store on a server: `server` is what ServerConfig::shown() gives ----

// The server did not answer or refused the session (the reason is libpq's).
StoreError serverUnreachable(const QString &server, const QString &reason);
// The server answered but did not let this user in.
StoreError loginRefused(const QString &server, const QString &user, const QString &reason);
// The connection went away while the program ran.
StoreError connectionLost(const QString &server, const QString &reason);
// The reason when the driver found the connection closed and the engine said nothing.
QString closedByServer();
// A statement went unanswered for `waitedMs` and was given up.
StoreError serverNotAnswering(const QString &server, int waitedMs);
// The reason when the user gave up waiting for the server.
QString waitGivenUp();
// An action that needs the server came while another one still waits for it
// (a window drawn meanwhile, a timer).
StoreError stillWaiting(const QString &server);
// The database on the server holds no store of ours, or not a whole one.
StoreError notAStore(const QString &server, const QString &why, const QString &folder);
// The server runs but has no database of the name in brx-server.ini.
StoreError noDatabase(const QString &server, const QString &database, const QString &folder);
// The user may read but not change a table.
StoreError notAllowed(const QString &server, const QString &user, const QString &table);
// No settings row in the server's store.
StoreError serverWithoutSettingsRow(const QString &server, const QString &folder);
// ---- tables that an older store lacks (Schema.h addedTables()): the store
// opens without them, and what they keep takes its defaults. `store` is what
// Database::shownName() gives. ----

// The table is missing and could not be added (`reason`: the engine's words).
QString tableNotAdded(const QString &store, const QString &table, const QString &reason);
// The table is there but not as this program makes it (`why`).
QString tableUnusable(const QString &store, const QString &table, const QString &why);
// The user may not read the table.
QString tableNotReadable(const QString &store, const QString &user, const QString &table);

// Qt has no driver for the engine.
StoreError noDriver(const QString &store, const QString &driver);

} // namespace brx::store::problem
