#include "app/Paths.h"

#include <QFileInfo>

namespace brx {

PathTable computePaths(const QString &executableFile)
{
    PathTable p;
    p.programFolder = QFileInfo(executableFile).absolutePath();
    while (p.programFolder.size() > 1 && p.programFolder.endsWith(QLatin1Char('/')))
        p.programFolder.chop(1);
    p.databaseFolder = p.programFolder + QStringLiteral("/Base/");
    return p;
}

} // namespace brx
