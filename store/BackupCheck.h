#pragma once

// Reading a backup file as data: every row of the known tables, each value
// checked as the store checks a typed one, and the checksum of the whole.

#include "store/BackupFile.h"
#include "store/Schema.h"

#include <QStringList>
#include <QVariant>

namespace brx::store {

class StopSignal;

// The columns of a table as a backup holds them: its key, then its fields.
QStringList backupColumns(const TableDef &def);

// The stored form of a value a backup holds for `field` (the key column
// included), as a typed value of the field would be stored; throws
// ConversionError when the store would refuse it (not a number, out of the
// 32-bit range, no date, too long, too large).
QVariant checkedValue(const TableDef &def, const QString &column, const QVariant &raw);

// Writes the checksum checkBackup computed into the backup made at `file`.
void sealBackup(const QString &file, const QByteArray &checksum);

} // namespace brx::store
