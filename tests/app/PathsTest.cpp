#include "app/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::computePaths;

TEST(Paths, ProgramFolderIsTheExecutablesFolderAndTheStoreIsInBase)
{
    struct Case {
        QString exe, program, database, mail;
    };
    // The file system's top: "/", or on Windows the current drive's, "C:/".
    const QString top = QFileInfo(QStringLiteral("/x")).absolutePath();
    const QString drive = top.chopped(1);
    const QString deep = drive + QStringLiteral("/w/") + QString(300, QLatin1Char('d'));
    const Case cases[] = {
        {drive + "/opt/brx/BrX-Terminal", drive + "/opt/brx", drive + "/opt/brx/Base/", drive + "/opt/brx/mail.ini"},
        {drive + "/BrX-Terminal", top, top + "/Base/", top + "mail.ini"},
        // Longer than the old 255-character limit: kept whole.
        {deep + "/BrX-Terminal", deep, deep + "/Base/", deep + "/mail.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exe.toStdString());
        // No user data folder known: everything stays beside the executable.
        const auto p = computePaths(c.exe, QString());
        EXPECT_EQ(p.programFolder, c.program);
        EXPECT_EQ(p.dataFolder, c.program);
        EXPECT_EQ(p.databaseFolder, c.database);
        EXPECT_EQ(p.mailFile, c.mail);
    }
}

// The two layouts as they are found on disk: a Base folder beside the
// executable keeps everything there; without one the store and mail.ini are
// in the user's data folder, and an executable in <prefix>/bin finds its own
// files in <prefix>/share/brx-terminal.
TEST(Paths, ABaseFolderBesideTheExecutableOrElseTheUsersDataFolder)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    const QString data = root + QStringLiteral("/home/.local/share/BrX-Terminal");
    for (const char *folder : {"build/bin/Base", "usr/bin", "usr/share/brx-terminal/translations", "copy/bin/Base",
                               "opt/brx", "odd/bin"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(folder)));
    for (const char *share : {"copy/share/brx-terminal", "odd/share/brx-terminal"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(share)));
    // A file called Base is no store folder.
    QFile file(root + QStringLiteral("/odd/bin/Base"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        QString program, userData, data, shared;
    };
    const Case cases[] = {
        // The build tree and a program folder copied with its store.
        {"build/bin", data, "build/bin", "build/bin"},
        // Installed under a prefix.
        {"usr/bin", data, data, "usr/share/brx-terminal"},
        // The user's data folder as given, trailing separator or not.
        {"usr/bin", data + "/", data, "usr/share/brx-terminal"},
        // A store copied beside an installed executable is the one used.
        {"copy/bin", data, "copy/bin", "copy/share/brx-terminal"},
        // A program folder without Base and without a shared folder of its own.
        {"opt/brx", data, data, "opt/brx"},
        {"odd/bin", data, data, "odd/share/brx-terminal"},
        // No data location known: the folder beside the executable.
        {"usr/bin", QString(), "usr/bin", "usr/share/brx-terminal"},
    };
    const auto absolute = [&](const QString &folder) {
        return QDir::isAbsolutePath(folder) ? folder : root + QLatin1Char('/') + folder;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.program + " / " + c.userData).toStdString());
        const QString program = absolute(c.program);
        const auto p = computePaths(program + QStringLiteral("/BrX-Terminal"), c.userData);
        EXPECT_EQ(p.programFolder, program);
        EXPECT_EQ(p.dataFolder, absolute(c.data));
        EXPECT_EQ(p.databaseFolder, absolute(c.data) + QStringLiteral("/Base/"));
        EXPECT_EQ(p.mailFile, absolute(c.data) + QStringLiteral("/mail.ini"));
        EXPECT_EQ(p.sharedFolder, absolute(c.shared));
    }
    // Looking made nothing: the user's data folder is the launcher's to make.
    EXPECT_FALSE(QFile::exists(data));
}
