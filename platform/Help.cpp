#include "platform/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace brx {

QString SystemHelp::showTopic(const QString &helpFile, int topic)
{
    const QFileInfo file(helpFile);
    if (!file.exists())
        return QStringLiteral("Cannot open the help file \"%1\": there is no such file in the folder \"%2\".")
            .arg(helpFile, QDir::toNativeSeparators(QDir::currentPath()));
#ifdef Q_OS_WIN
    if (QProcess::startDetached(QStringLiteral("hh.exe"),
                                {QStringLiteral("-mapid"), QString::number(topic),
                                 QDir::toNativeSeparators(file.absoluteFilePath())}))
        return {};
#else
    Q_UNUSED(topic);
#endif
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        return {};
    return QStringLiteral("Cannot open the help file \"%1\": no help viewer is available.")
        .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
}

void SystemHelp::quit()
{
    // The viewer runs as a program of its own and closes with its window.
}

} // namespace brx
