/*
 * Tests how SystemHelp picks what to open for a help topic: a help file in the working folder
 * first, then the HTML guide beside the program, and otherwise a message naming both. Each test
 * runs with the current folder moved to a fresh temporary folder, and the opener handed to
 * SystemHelp only records the URL it is given and reports success. So each test checks both the
 * returned text, which is empty when something was opened, and the list of recorded URLs.
 */
#include "platform/Help.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// A working folder and a program folder; what the help would open is recorded.
class HelpTest : public ::testing::Test {
protected:
    QTemporaryDir work, program;
    QString old = QDir::currentPath();
    QList<QUrl> opened;
    QString guide = program.filePath(QStringLiteral("BrX-Terminal.html"));
    // guide is declared before help, so it is already set when help is built from it; the lambda
    // captures this and appends to opened instead of asking the desktop.
    SystemHelp help{guide, [this](const QUrl &url) {
                        opened << url;
                        return true;
                    }};

    // Relative lookups of the help file then land in work; TearDown puts the old folder back so
    // later tests are not affected.
    void SetUp() override { QDir::setCurrent(work.path()); }
    void TearDown() override { QDir::setCurrent(old); }

    // Makes an empty file, which is closed when f leaves scope; a failed ASSERT_TRUE here returns
    // from touch only, not from the calling test.
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

} // namespace

TEST_F(HelpTest, TheGuideBesideTheProgramStandsInForAMissingHelpFile)
{
    touch(guide);
    // No help file is in the working folder, so the guide is opened instead and no message comes
    // back.
    EXPECT_TRUE(help.showTopic(QStringLiteral("BrX-Terminal.chm"), 100).isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(guide).absoluteFilePath());
}

#ifndef Q_OS_WIN
TEST_F(HelpTest, AHelpFileInTheWorkingFolderComesFirst)
{
    touch(guide);
    touch(work.filePath(QStringLiteral("BrX-Terminal.chm")));
    EXPECT_TRUE(help.showTopic(QStringLiteral("BrX-Terminal.chm"), 100).isEmpty());
    ASSERT_EQ(opened.size(), 1);
    // The guide exists too, yet the file in the working folder is the one opened.
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(work.filePath(QStringLiteral("BrX-Terminal.chm"))).absoluteFilePath());
}
#endif

TEST_F(HelpTest, WithNeitherTheMessageNamesTheHelpFileItsFolderAndTheGuide)
{
    // Nothing was touched, so neither file exists and the text is the only outcome.
    const QString text = help.showTopic(QStringLiteral("BrX-Terminal.chm"), 100);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("BrX-Terminal.chm"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(work.path()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(guide))) << text.toStdString();
}

TEST_F(HelpTest, ADesktopThatCannotOpenTheGuideIsReported)
{
    touch(guide);
    // The guide exists, so the failure comes from the opener alone, and the message must still
    // name the guide.
    SystemHelp refusing(guide, [](const QUrl &) { return false; });
    const QString text = refusing.showTopic(QStringLiteral("BrX-Terminal.chm"), 100);
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(guide))) << text.toStdString();
}
