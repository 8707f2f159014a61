/*
 * Shows a help topic by trying, in turn, the help file in the working folder (on Windows with
 * hh.exe at the topic's map id, otherwise through the open function) and then the user guide
 * beside the program; it returns an empty text on success or a message naming what failed.
 */
#include "platform/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace brx {
SystemHelp::SystemHelp(QString guideFile, std::function<bool(const QUrl &)> open)
    : m_guide(std::move(guideFile)), m_open(std::move(open))
{
    // With no open function given, files go to the desktop's handler.
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QString SystemHelp::showTopic(const QString &helpFile, int topic)
{
    const QFileInfo file(helpFile);
    if (file.exists()) {
#ifdef Q_OS_WIN
        // If hh.exe cannot be started, the file still goes to the open function below.
        if (QProcess::startDetached(QStringLiteral("hh.exe"),
                                    {QStringLiteral("-mapid"), QString::number(topic),
                                     QDir::toNativeSeparators(file.absoluteFilePath())}))
            return {};
#else
        // Only hh.exe takes a topic number, so elsewhere the file opens at its start.
        Q_UNUSED(topic);
#endif
        if (m_open(QUrl::fromLocalFile(file.absoluteFilePath())))
            return {};
        return QCoreApplication::translate("Help", "Cannot open the help file \"%1\": no help viewer is available.")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    // No help file in the working folder: the user guide beside the program.
    if (!m_guide.isEmpty() && QFileInfo(m_guide).isFile()) {
        if (m_open(QUrl::fromLocalFile(QFileInfo(m_guide).absoluteFilePath())))
            return {};
        return QCoreApplication::translate("Help", "Cannot open the user guide \"%1\": no web browser is available.")
            .arg(QDir::toNativeSeparators(QFileInfo(m_guide).absoluteFilePath()));
    }
    // The help file's name is shown as passed, not made absolute.
    return QCoreApplication::translate("Help", "Cannot open the help file \"%1\": there is no such file in the folder \"%2\", "
              "and the user guide \"%3\" is missing too. Reinstall the program to get the guide back.")
        .arg(helpFile, QDir::toNativeSeparators(QDir::currentPath()), QDir::toNativeSeparators(m_guide));
}

void SystemHelp::quit()
{
    // The viewer runs as a program of its own and closes with its window.
}

} // namespace brx
