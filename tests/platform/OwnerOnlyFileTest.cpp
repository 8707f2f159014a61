#include "platform/OwnerOnlyFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

// A file made as any other, then for its owner alone: nobody else may read
// or write it, and its owner still may.
TEST(OwnerOnlyFile, OnlyTheOwnerKeepsReadingAndWriting)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("password=x\n");
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    ASSERT_TRUE(restrictToOwner(file));
    const QFileDevice::Permissions granted = grantedPermissions(file);
    EXPECT_EQ(granted & others, QFileDevice::Permissions());
    EXPECT_TRUE(granted.testFlag(QFileDevice::ReadOwner));
    EXPECT_TRUE(granted.testFlag(QFileDevice::WriteOwner));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_EQ(f.readAll(), QByteArray("password=x\n"));
}
