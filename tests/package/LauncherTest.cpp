#include "app/Paths.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace brx;

namespace {

// What the program was started with.
struct Started {
    QString folder;              // its working folder
    QProcessEnvironment session; // HOME and XDG_DATA_HOME as it got them
    QStringList arguments;
};

// An installation tree <tmp>/usr/bin holding the launcher, the real
// brx-makestore and, as the program, a script that writes down what it was
// started with.
class LauncherTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString bin = tmp.filePath(QStringLiteral("usr/bin"));
    QString home = tmp.filePath(QStringLiteral("home"));
    QString record = tmp.filePath(QStringLiteral("started.txt"));

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_LAUNCHER), launcher()));
        ASSERT_TRUE(QFile::link(QStringLiteral(BRX_MAKESTORE), bin + QStringLiteral("/brx-makestore")));
        QFile program(bin + QStringLiteral("/BrX-Terminal"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n"
                      "{ pwd; echo \"$HOME\"; echo \"${XDG_DATA_HOME-<unset>}\"\n"
                      "  for a in \"$@\"; do echo \"$a\"; done; } > \"$BRX_TEST_RECORD\"\n");
        program.close();
        const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        ASSERT_TRUE(program.setPermissions(executable));
        ASSERT_TRUE(QFile::setPermissions(launcher(), executable));
    }

    QString launcher() const { return bin + QStringLiteral("/brx-terminal-start"); }

    // A user's session with the given XDG_DATA_HOME (null: unset).
    QProcessEnvironment session(const QString &xdgDataHome) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        if (!xdgDataHome.isNull())
            env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
        return env;
    }

    // Runs the launcher from the temporary folder; nothing when the program was not started.
    std::optional<Started> launch(QProcessEnvironment env, const QStringList &args = {})
    {
        QFile::remove(record);
        env.insert(QStringLiteral("BRX_TEST_RECORD"), record);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(tmp.path());
        p.start(launcher(), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast(); // after the last line's end
        if (lines.size() < 3)
            return std::nullopt;
        Started s;
        s.folder = lines.takeFirst();
        s.session.insert(QStringLiteral("HOME"), lines.takeFirst());
        if (const QString xdg = lines.takeFirst(); xdg != QLatin1String("<unset>"))
            s.session.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
        s.arguments = lines;
        return s;
    }

    // The user's data folder the program computes as it was started.
    static QString programsDataFolder(const Started &started)
    {
        const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_DATA_HOME");
        const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QString oldName = QCoreApplication::applicationName();
        qputenv("HOME", started.session.value(QStringLiteral("HOME")).toLocal8Bit());
        if (started.session.contains(QStringLiteral("XDG_DATA_HOME")))
            qputenv("XDG_DATA_HOME", started.session.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
        else
            qunsetenv("XDG_DATA_HOME");
        QCoreApplication::setApplicationName(QStringLiteral("BrX-Terminal"));
        const QString folder = userDataFolder();
        QCoreApplication::setApplicationName(oldName);
        qputenv("HOME", oldHome);
        if (hadXdg)
            qputenv("XDG_DATA_HOME", oldXdg);
        else
            qunsetenv("XDG_DATA_HOME");
        // A relative one would be taken from the program's working folder.
        return QDir(started.folder).absoluteFilePath(folder);
    }
};

} // namespace

// The launcher makes the store where the installed program then looks for it,
// for each way the session may name the user's data folder, and starts the
// program in that folder with the arguments it was given.
TEST_F(LauncherTest, MakesTheStoreWhereTheProgramLooksAndStartsItThere)
{
    struct Case {
        const char *what;
        QString xdgDataHome, expected;
    };
    const QString fallback = home + QStringLiteral("/.local/share/BrX-Terminal");
    const Case cases[] = {
        {"XDG_DATA_HOME unset", QString(), fallback},
        {"XDG_DATA_HOME empty", QStringLiteral(""), fallback},
        {"XDG_DATA_HOME set", tmp.filePath(QStringLiteral("xdg data")), tmp.filePath(QStringLiteral("xdg data/BrX-Terminal"))},
        // Not a valid value: ignored.
        {"XDG_DATA_HOME relative", QStringLiteral("relative/share"), fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = launch(session(c.xdgDataHome), {QStringLiteral("--demo"), QStringLiteral("two words")});
        ASSERT_TRUE(started.has_value());
        EXPECT_EQ(started->folder, c.expected);
        EXPECT_EQ(started->arguments, (QStringList{QStringLiteral("--demo"), QStringLiteral("two words")}));
        const QString data = programsDataFolder(*started);
        EXPECT_EQ(data, c.expected);
        const PathTable paths = computePaths(bin + QStringLiteral("/BrX-Terminal"), data);
        EXPECT_TRUE(store::Database::exists(paths.databaseFolder)) << paths.databaseFolder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/Base")));
        QDir(c.expected).removeRecursively();
    }
}

TEST_F(LauncherTest, AnExistingStoreIsLeftAsItIs)
{
    const auto first = launch(session(QString()));
    ASSERT_TRUE(first.has_value());
    const QFileInfo file(store::Database::fileIn(first->folder + QStringLiteral("/Base")));
    ASSERT_TRUE(file.isFile());
    const QDateTime made = file.lastModified();
    const qint64 size = file.size();

    const auto second = launch(session(QString()));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->folder, first->folder);
    const QFileInfo again(file.absoluteFilePath());
    EXPECT_EQ(again.lastModified(), made);
    EXPECT_EQ(again.size(), size);
}

// When the store cannot be made the program still starts: it says what is
// wrong in its own window, which the user of the menu entry sees.
TEST_F(LauncherTest, TheProgramStartsAlsoWhenNoStoreCanBeMade)
{
    const QString data = home + QStringLiteral("/.local/share/BrX-Terminal");
    ASSERT_TRUE(QDir().mkpath(data));
    QFile blocker(data + QStringLiteral("/Base"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto started = launch(session(QString()));
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->folder, data);
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}
