#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

namespace brx {

class Messages;

namespace report {

// Opens a file or folder in the system's own program for it (a PDF viewer, a
// file manager); false when none took it.
using OpenUrl = std::function<bool(const QUrl &)>;
// The system's way: the desktop's programs.
bool openWithDesktop(const QUrl &url);

// Every report made, kept one per visit in the folder "Reports" beside the
// report file: "<registration number> <visit moment>.pdf" (safe for every
// file system), a new report of a visit replacing that visit's file. Opened
// from the Client page, a visit's own or the folder.
class KeptReports {
public:
    KeptReports(const QString &reportFile, Messages &messages, OpenUrl open = {});

    QString folder() const { return m_folder; }
    QString fileOf(const QString &registration, const QDateTime &visit) const;

    // Keeps the report of a visit. A copy that cannot be written is said, not
    // thrown: the report file and the mail it was made for go on. False then.
    bool keep(const QByteArray &pdf, const QString &registration, const QDateTime &visit);
    // Opens the visit's kept report, or says that it has none yet.
    void open(const QString &registration, const QDateTime &visit);
    // Opens the folder, made first when it is not there yet.
    void openFolder();

private:
    void show(const QString &path);

    QString m_folder;
    Messages &m_messages;
    OpenUrl m_open;
};

} // namespace report
} // namespace brx
