#include "StoreTestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>

using namespace brx::store;
using namespace brx::store::test;

// The child posts a client and is then killed outright (SIGKILL on Unix,
// TerminateProcess on Windows) while it still holds the store open. The post
// must be on disk and the file whole.
TEST(StoreDurability, APostedRecordSurvivesTheProcessBeingKilledRightAfter)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Base"));
    Database::create(folder);

    const QDate started = QDate::currentDate();
    QProcess child;
    child.start(QStringLiteral(BRX_STORE_CRASH_CHILD), {folder, QStringLiteral("KILLED-1")});
    ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();

    // Wait for its report line; waitForReadyRead returns as soon as output comes.
    QByteArray said;
    const QDeadlineTimer deadline(60000);
    while (!said.contains('\n') && !deadline.hasExpired() && child.state() == QProcess::Running)
        if (child.waitForReadyRead(int(deadline.remainingTime())))
            said += child.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("posted ")) << said.toStdString()
                                            << child.readAllStandardError().toStdString();
    const int nr = said.mid(7).trimmed().toInt();
    ASSERT_GT(nr, 0);

    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    Database db;
    db.open(folder);
    EXPECT_EQ(rawValue(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    Table kl(db, clientTable());
    kl.open();
    kl.setFilter(QStringLiteral("NrAvto='KILLED-1'"));
    ASSERT_TRUE(kl.findFirst());
    EXPECT_EQ(kl.asInteger(clients::Nr), nr);
    const QDate stamped = kl.asDateTime(clients::Date).date();
    EXPECT_TRUE(stamped >= started && stamped <= QDate::currentDate()) << stamped.toString().toStdString();
}
