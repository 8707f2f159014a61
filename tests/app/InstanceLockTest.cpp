/*
 * Checks that InstanceLock admits one holder per existing store folder: a second lock on the same
 * folder throws a StoreError naming that folder, another folder locks on its own, and ending the
 * holder removes its lock file so the folder is free again. A missing folder gives an unheld lock
 * and is not created.
 */
#include "app/InstanceLock.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace brx;

TEST(InstanceLock, OneHolderPerFolderUntilItEnds)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Base"));
    ASSERT_TRUE(QDir().mkpath(base));
    auto first = std::make_unique<InstanceLock>(base);
    EXPECT_TRUE(first->held());
    try {
        // Must throw; reaching the next line means the second holder got the lock.
        InstanceLock second(base);
        ADD_FAILURE() << "a second holder was let in";
    } catch (const store::StoreError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("already running"))) << e.what();
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(base))) << e.what();
    }
    // Another folder is another store.
    const QString other = dir.filePath(QStringLiteral("Other"));
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_TRUE(InstanceLock(other).held());

    first.reset();
    EXPECT_FALSE(QFile::exists(QDir(base).filePath(QString::fromLatin1(InstanceLock::kFileName))));
    EXPECT_TRUE(InstanceLock(base).held()) << "free again once the first has ended";
}

TEST(InstanceLock, AFolderThatIsNotThereTakesNoLockAndMakesNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Base"));
    EXPECT_FALSE(InstanceLock(missing).held());
    EXPECT_FALSE(QDir(missing).exists()) << "the store's check reports the missing folder";
}
