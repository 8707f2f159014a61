#pragma once

#include <QString>

namespace brx {

// The program's two folders, computed once from the executable's location.
struct PathTable {
    QString programFolder;  // the executable's folder, no trailing separator
    QString databaseFolder; // programFolder + "/Base/"
};

// From the executable's full file name. No length limit: any path the system
// accepts is kept whole.
PathTable computePaths(const QString &executableFile);

} // namespace brx
