#pragma once

#include <QString>
#include <QStringList>

namespace brx {

// The program speaks Russian whatever the system's language: Qt's own texts
// (standard buttons, message boxes, file, colour and print dialogs) and the
// program's own messages. Each file is looked for in the folder "translations"
// of sharedFolder (see Paths) first, then in Qt's own translations folder.
// Returns the files that were not found; the program runs on with the English
// texts then.
QStringList installTranslations(const QString &sharedFolder);

} // namespace brx
