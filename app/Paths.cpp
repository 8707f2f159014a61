#include "app/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brx {
namespace {

// A root keeps its separator: on Windows "D:" without it is the current
// folder of that drive, not its top (a program on a stick's top folder).
QString withoutTrailingSeparators(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) && !QDir(folder).isRoot())
        folder.chop(1);
    return folder;
}

} // namespace

QString sharedFolder(const QString &programFolder)
{
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/brx-terminal"));
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

PathTable computePaths(const QString &executableFile, const QString &userDataFolder)
{
    PathTable p;
    p.programFolder = withoutTrailingSeparators(QFileInfo(executableFile).absolutePath());
    const bool portable =
        userDataFolder.isEmpty() || QFileInfo(p.programFolder + QStringLiteral("/Base")).isDir();
    p.dataFolder = portable ? p.programFolder : withoutTrailingSeparators(QDir::fromNativeSeparators(userDataFolder));
    p.databaseFolder = p.dataFolder + QStringLiteral("/Base/");
    p.mailFile = QDir(p.dataFolder).filePath(QStringLiteral("mail.ini"));
    p.sharedFolder = sharedFolder(p.programFolder);
    return p;
}

// The user's own, not roaming with the user's profile: a store of hundreds of
// megabytes belongs on this PC (%LOCALAPPDATA%\BrX-Terminal on Windows,
// ~/.local/share/BrX-Terminal on Linux).
QString userDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

} // namespace brx
