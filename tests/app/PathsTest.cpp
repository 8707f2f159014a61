#include "app/Paths.h"

#include <gtest/gtest.h>

using brx::computePaths;

TEST(Paths, ProgramFolderIsTheExecutablesFolderAndTheStoreIsInBase)
{
    struct Case {
        QString exe, program, database;
    };
    const QString deep = QStringLiteral("/w/") + QString(300, QLatin1Char('d'));
    const Case cases[] = {
        {"/opt/brx/BrX-Terminal", "/opt/brx", "/opt/brx/Base/"},
        {"/BrX-Terminal", "/", "//Base/"},
        // Longer than the old 255-character limit: kept whole.
        {deep + "/BrX-Terminal", deep, deep + "/Base/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exe.toStdString());
        const auto p = computePaths(c.exe);
        EXPECT_EQ(p.programFolder, c.program);
        EXPECT_EQ(p.databaseFolder, c.database);
    }
}
