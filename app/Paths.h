#pragma once

#include <QString>

namespace brx {

// The program's folders, computed once from the executable's location.
//
// Two layouts. Portable: a folder Base beside the executable is the store
// folder, and everything else of the user's (mail.ini) is beside the
// executable too; the build tree and a copied program folder work so.
// Installed: the executable sits in a folder the user may not write to, so the
// store and mail.ini live in the user's data folder, <data>/Base and
// <data>/mail.ini. The program's own read-only files (translations, the user
// guide) are beside the executable, or in <prefix>/share/brx-terminal when the
// executable is in <prefix>/bin.
struct PathTable {
    QString programFolder;  // the executable's folder, no trailing separator
    QString dataFolder;     // programFolder (portable) or the user's data folder
    QString databaseFolder; // dataFolder + "/Base/"
    QString mailFile;       // dataFolder + "/mail.ini"
    QString sharedFolder;   // holds translations/ and the user guide
};

// From the executable's full file name and the user's data folder (for
// QStandardPaths' AppDataLocation); looks at the disk for the folders that
// tell the layouts apart. An empty userDataFolder keeps the data beside the
// executable. No length limit: any path the system accepts is kept whole.
PathTable computePaths(const QString &executableFile, const QString &userDataFolder);

// The folder of the program's own read-only files for a program in programFolder.
QString sharedFolder(const QString &programFolder);

// The user's data folder of this program: QStandardPaths' AppDataLocation,
// for example ~/.local/share/BrX-Terminal or %APPDATA%/BrX-Terminal.
QString userDataFolder();

} // namespace brx
