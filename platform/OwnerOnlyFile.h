#pragma once

#include <QFileDevice>
#include <QString>

namespace brx {

// Makes a file readable and writable by its owner alone: its permission bits
// on Unix; on Windows an access list of its own, not inherited from its
// folder, that holds only the user running the program (Qt's permissions
// there only set the read-only attribute; a volume without access lists, a
// FAT stick, is left as it is). False when it cannot.
bool restrictToOwner(const QString &file);

// A file's permissions as the system grants them: on Windows read from its
// access list, which Qt does not look at unless asked.
QFileDevice::Permissions grantedPermissions(const QString &file);

} // namespace brx
