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

} // namespace brx::store::problem
