#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brx {

// A file name every file system takes, made of `parts` joined by a blank and
// ending in `suffix`: a character no system takes in a name, and control
// characters, become "_"; blanks and dots at the ends of a part go (a name
// ending so is cut by Windows, one starting with a dot is hidden); a name
// Windows keeps for a device (CON, NUL, COM1 ...) gets a "_"; a name too long
// for a file system, or for Windows' paths, is cut from its first part, so
// that the last ones (a date) stay whole. Parts left empty drop out; none
// left gives `fallback`.
QString safeFileName(const QStringList &parts, const QString &suffix, const QString &fallback);

// The file name an export of a visit proposes: "<registration number> <visit
// date>" (the date as yyyy-MM-dd) with `suffix`, safe for every file system.
QString exportFileName(const QString &registration, const QDate &date, const QString &suffix);

// The name a visit's report is kept under: "<registration number> <visit
// moment>.pdf", the moment as yyyy-MM-dd HH-mm-ss, which tells the visits of a
// car apart and sorts them by time; safe for every file system.
QString keptReportName(const QString &registration, const QDateTime &visit);

} // namespace brx
