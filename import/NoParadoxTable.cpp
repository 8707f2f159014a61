// A build without pxlib (BRX_WITH_PARADOX off; there is no Windows build of
// it yet): the old tables cannot be read, and the import says so instead of
// the program's build failing.
#include "import/ParadoxTable.h"

#include <QCoreApplication>
#include <QDir>

namespace brx::import {

OldTables openOldBase(const QString &folder, int)
{
    throw ImportError(QCoreApplication::translate("Import", "The old tables in \"%1\" cannot be read: this build of "
                                                            "the program was made without the Paradox reader.")
                          .arg(QDir::toNativeSeparators(folder)));
}

} // namespace brx::import
