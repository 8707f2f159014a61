/*
 * Keeps a copy of each visit's report PDF in a Reports folder next to the report file, and opens
 * those copies or the folder with the system's programs. The name of a visit's file comes from
 * keptReportName, so keeping and opening with the same registration and visit moment reach the
 * same file. Failures are told to the user through Messages rather than thrown, and opening goes
 * through the OpenUrl given, or the desktop's handler when none is.
 */
#include "report/KeptReports.h"

#include "clients/VisitFileNames.h"
#include "report/ReportTemplate.h"
#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <exception>

namespace brx::report {

bool openWithDesktop(const QUrl &url) { return QDesktopServices::openUrl(url); }

// An empty OpenUrl falls back to openWithDesktop, so m_open is always callable.
KeptReports::KeptReports(const QString &reportFile, Messages &messages, OpenUrl open)
    : m_folder(QFileInfo(reportFile).absoluteDir().filePath(QStringLiteral("Reports"))), m_messages(messages),
      m_open(open ? std::move(open) : OpenUrl(openWithDesktop))
{
}

QString KeptReports::fileOf(const QString &registration, const QDateTime &visit) const
{
    return QDir(m_folder).filePath(keptReportName(registration, visit));
}

bool KeptReports::keep(const QByteArray &pdf, const QString &registration, const QDateTime &visit)
{
    // Any std::exception from writing the copy becomes a warning and false, so the caller's report
    // and mail go on.
    try {
        savePdf(pdf, fileOf(registration, visit));
        return true;
    } catch (const std::exception &e) {
        m_messages.warning(QString::fromUtf8(e.what()) + QLatin1Char('\n') +
                           QCoreApplication::translate(
                               "KeptReports", "Report.pdf was written all the same; only the visit's kept copy is missing."));
        return false;
    }
}

void KeptReports::open(const QString &registration, const QDateTime &visit)
{
    const QString file = fileOf(registration, visit);
    if (!QFileInfo(file).isFile()) {
        m_messages.information(QCoreApplication::translate(
            "KeptReports", "No report of this visit has been kept yet: press Report to make one."));
        return;
    }
    show(file);
}

void KeptReports::openFolder()
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        m_messages.warning(QCoreApplication::translate("KeptReports", "The folder of the kept reports \"%1\" cannot be made.")
                               .arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    show(m_folder);
}

void KeptReports::show(const QString &path)
{
    if (!m_open(QUrl::fromLocalFile(path)))
        m_messages.warning(QCoreApplication::translate("KeptReports", "No program of the system opened \"%1\".")
                               .arg(QDir::toNativeSeparators(path)));
}

} // namespace brx::report
