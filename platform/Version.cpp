/*
 * Hands out the version string the build defined as BRX_PROGRAM_VERSION.
 */
#include "platform/Version.h"

#include "platform/ProgramVersion.h"

namespace brx {

QString programVersion() { return QStringLiteral(BRX_PROGRAM_VERSION); }

} // namespace brx
