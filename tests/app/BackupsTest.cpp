/*
 * Tests the main window's backups: the status line's backup menu, the backup made at the day's
 * first start and the pruning to the kept number, an immediate backup, and restores that succeed,
 * are refused or declined, or are called off by the cancel button or by closing. Each test starts
 * a FormMain on a store created fresh in a temporary folder. A ManualClock runs its timers,
 * RecordedMessages collects and answers its messages, and the target and chosen fields answer its
 * file choices. Backup work goes forward only as the clock advances, so settle steps the clock
 * until the backups are no longer busy.
 */
#include "app/Backups.h"
#include "app/Main.h"
#include "platform/ManualClock.h"
#include "store/BackupFile.h"
#include "store/Database.h"
#include "store/Table.h"
#include "tests/support/FakeHid.h"
#include "tests/support/RecordedMessages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <thread>

using namespace brx;

namespace {

// The main window on a store in a temporary folder, its file choices answered
// by the test.
class BackupsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Timers fire only when a test calls advance, so every step of a backup happens under the
    // test's control.
    ManualClock clock;
    // Its answer field is what every question gets, and infos, errors and questions keep what was
    // said.
    test::RecordedMessages messages;
    test::FakeHidAccess hid;
    QString target;  // where "Make a backup" writes
    QString chosen;  // what "Restore" takes

    QString base() const { return dir.filePath(QStringLiteral("Base")); }

    // Runs before each test, so every start() finds a store in Base.
    void SetUp() override { store::Database::create(base()); }

    std::unique_ptr<FormMain> start()
    {
        FormMainContext ctx;
        ctx.timers = &clock;
        ctx.messages = &messages;
        ctx.hid = &hid;
        // Zero asks for any free port.
        ctx.udpPort = 0;
        ctx.executableFile = dir.filePath(QStringLiteral("BrX-Terminal"));
        ctx.userDataFolder = dir.path();
        // The lambdas read target and chosen when they are called, so a test can change them
        // between actions.
        ctx.chooseBackupTarget = [this](const QString &) { return target; };
        ctx.chooseBackup = [this](const QString &) { return chosen; };
        // chooseKeep always gets three.
        ctx.chooseBackupKeep = [](int) { return 3; };
        auto form = std::make_unique<FormMain>(ctx);
        // The window is returned even when its start failed. The expectation only reports the
        // error.
        EXPECT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
        return form;
    }

    // Lets the event loop's steps run until the backups are idle; the check
    // of a finished copy runs on a thread of its own meanwhile.
    void settle(FormMain &form)
    {
        // The one-minute cap stops a stuck backup from hanging the run.
        const QDeadlineTimer patience(60000);
        while (form.backups().busy() && !patience.hasExpired()) {
            // Each pass fires whatever timers are due within 10 ms, and the yield gives the
            // checking thread time to run.
            clock.advance(10);
            std::this_thread::yield();
        }
        // Inside this helper an ASSERT only returns from settle. The test itself goes on, with the
        // failure recorded.
        ASSERT_FALSE(form.backups().busy());
    }

    void addClient(FormMain &form, const QString &nr)
    {
        store::Table &kl = form.store().TableKl;
        kl.insert();
        kl.setString(store::clients::NrAvto, nr);
        kl.post();
    }

    // setRecNo moves the current record, so after this call the client table sits on its last
    // record.
    QStringList clients(FormMain &form)
    {
        QStringList out;
        store::Table &kl = form.store().TableKl;
        for (int n = 1; n <= kl.recordCount(); ++n) {
            kl.setRecNo(n);
            out << kl.asString(store::clients::NrAvto);
        }
        return out;
    }
};

} // namespace

TEST_F(BackupsTest, TheStatusLineOffersTheBackupMenu)
{
    auto form = start();
    auto *button = form->findChild<QToolButton *>(QStringLiteral("BitBtnBackup"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    QStringList actions;
    for (QAction *a : button->menu()->actions())
        actions << a->objectName();
    // The menu's order is part of what is checked.
    EXPECT_EQ(actions, (QStringList{QStringLiteral("ActionBackup"), QStringLiteral("ActionRestore"),
                                    QStringLiteral("ActionKeep")}));
    EXPECT_NE(form->findChild<QLabel *>(QStringLiteral("StatusBackup")), nullptr);
}

TEST_F(BackupsTest, EachDayStartsWithABackupAndOnlyTheNewestAreKept)
{
    ASSERT_TRUE(QDir().mkpath(store::backupFolder(base())));
    const QDate today = QDate::currentDate();
    // Opening a file write-only creates it, here as an empty file named like the daily backup of
    // each of the nine previous days.
    for (int d = 1; d <= 9; ++d)
        QFile(store::dailyBackupFile(base(), today.addDays(-d))).open(QIODevice::WriteOnly);
    // A copy cut short by a crash earlier goes.
    QFile(store::unfinishedName(store::dailyBackupFile(base(), today.addDays(-1)))).open(QIODevice::WriteOnly);
    {
        auto form = start();
        // Keeping three of ten (today's and the nine older ones) leaves the files of today,
        // yesterday and the day before.
        form->backups().chooseKeep(); // three
        settle(*form);
        EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    }
    QStringList expected;
    for (int d = 0; d < 3; ++d)
        expected << store::dailyBackupFile(base(), today.addDays(-d));
    EXPECT_EQ(store::dailyBackups(base()), expected);
    EXPECT_EQ(QDir(store::backupFolder(base())).entryList(QDir::Files).size(), 3);
    // Only today's file is a real backup; the older ones are empty files.
    EXPECT_NO_THROW((void)store::checkBackup(expected.first()));

    // The second start of the day makes none, but clears what a backup or a
    // restore killed after the first left behind: its copy and the store's.
    const QDateTime made = QFileInfo(expected.first()).lastModified();
    // The two leftovers are an unfinished copy under tomorrow's backup name and an unfinished copy
    // of the store file itself.
    for (const QString &left : {store::unfinishedName(store::dailyBackupFile(base(), today.addDays(1))),
                                store::unfinishedName(QDir(base()).filePath(QStringLiteral("brx-store.sqlite")))})
        ASSERT_TRUE(QFile(left).open(QIODevice::WriteOnly)) << left.toStdString();
    auto again = start();
    EXPECT_FALSE(again->backups().busy());
    EXPECT_EQ(QFileInfo(expected.first()).lastModified(), made);
    EXPECT_EQ(QDir(store::backupFolder(base())).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QDir(base()).entryList({QStringLiteral("*.unfinished*")}, QDir::Files).isEmpty());
}

TEST_F(BackupsTest, ARestoreWhileRunningShowsTheRestoredStoreAndKeepsTheReplacedOne)
{
    auto form = start();
    // The day's backup has to end first, so that backupNow does not meet a busy backup.
    settle(*form); // the day's backup
    addClient(*form, QStringLiteral("OLD-1"));
    target = dir.filePath(QStringLiteral("kept"));
    form->backups().backupNow();
    settle(*form);
    // The program adds the .brx-backup extension to the name it was given, and the info message
    // names the file with it.
    target += QStringLiteral(".brx-backup");
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos.first().contains(QDir::toNativeSeparators(target)));

    addClient(*form, QStringLiteral("NEW-2"));
    chosen = target;
    messages.answer = true;
    form->backups().restore();
    settle(*form);
    ASSERT_EQ(messages.questions.size(), 1);
    const QString question = messages.questions.first();
    EXPECT_TRUE(question.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << question.toStdString();
    // At backup time there was one client, OLD-1. NEW-2 came after, so the restore must drop it.
    EXPECT_TRUE(question.contains(QStringLiteral("1 clients, 0 visits and 0 etalons"))) << question.toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();

    // The end names the backup's date as the question did.
    ASSERT_EQ(messages.infos.size(), 2);
    EXPECT_TRUE(messages.infos.last().contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << messages.infos.last().toStdString();
    EXPECT_TRUE(form->store().TableKl.isActive());
    EXPECT_EQ(clients(*form), QStringList{QStringLiteral("OLD-1")});
    EXPECT_TRUE(form->centralWidget()->isEnabled());
    // The store that was replaced is a backup of its own.
    const QStringList kept = QDir(store::backupFolder(base())).entryList({QStringLiteral("before-restore-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(store::checkBackup(QDir(store::backupFolder(base())).filePath(kept.first())).clients, 2);
}

TEST_F(BackupsTest, ARefusedOrDeclinedRestoreLeavesTheStoreAsItIs)
{
    auto form = start();
    settle(*form);
    addClient(*form, QStringLiteral("STAYS-1"));

    struct Case {
        const char *name;
        QByteArray bytes; // empty: a whole backup, declined
        bool asked;
    };
    target = dir.filePath(QStringLiteral("whole.brx-backup"));
    form->backups().backupNow();
    settle(*form);
    QFile whole(target);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The first two cases fail the backup check and are never asked about. Only the whole backup
    // reaches the question, which is then declined.
    for (const Case &c : {Case{"damaged", bytes.left(bytes.size() / 3), false},
                          Case{"no store file", QByteArray("a letter, not a store"), false},
                          Case{"declined", bytes, true}}) {
        SCOPED_TRACE(c.name);
        // Reset for each case, with every question answered no.
        messages = {};
        messages.answer = false;
        chosen = dir.filePath(QStringLiteral("chosen.brx-backup"));
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Each case adds a client the chosen bytes do not hold, so a restore that went through
        // would show in `before`.
        addClient(*form, QStringLiteral("C-") + QString::fromLatin1(c.name).left(4));
        const QStringList before = clients(*form);
        form->backups().restore();
        settle(*form);
        EXPECT_EQ(messages.questions.size(), c.asked ? 1 : 0);
        if (!c.asked) {
            ASSERT_EQ(messages.errors.size(), 1);
            EXPECT_TRUE(messages.errors.first().contains(QDir::toNativeSeparators(chosen)))
                << messages.errors.first().toStdString();
        }
        EXPECT_EQ(clients(*form), before);
    }
}

TEST_F(BackupsTest, ClosingTheWindowDuringTheDaysBackupLeavesNothingHalfMade)
{
    for (int ticks : {0, 1, 2}) {
        SCOPED_TRACE(ticks);
        // With no backup folder, each round's start makes a day's backup, so busy is true at once.
        QDir(store::backupFolder(base())).removeRecursively();
        {
            auto form = start();
            EXPECT_TRUE(form->backups().busy());
            // Each tick moves the backup one step further before the close: none, one or two.
            for (int i = 0; i < ticks; ++i)
                clock.advance(10);
            form->close();
        }
        const QDir backups(store::backupFolder(base()));
        for (const QString &name : backups.entryList(QDir::Files)) {
            EXPECT_FALSE(name.endsWith(QStringLiteral(".unfinished"))) << name.toStdString();
            EXPECT_NO_THROW((void)store::checkBackup(backups.filePath(name)));
        }
        // An exception from open here would fail the test, so this shows the store still opens.
        store::Database db(QStringLiteral("check"));
        db.open(base());
    }
}

// «Отмена» while a restore runs, or the window closed then: the restore is
// called off and the store is the one there was.
TEST_F(BackupsTest, ARestoreCalledOffOrCutShortByClosingLeavesTheStoreAsItWas)
{
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closing the window" : "the cancel button");
        // The store is rebuilt from nothing so that the first round's restore does not carry into
        // the second.
        QDir(base()).removeRecursively();
        store::Database::create(base());
        {
            // Enough for the restore to take a while.
            store::Database db(QStringLiteral("fill"));
            db.open(base());
            store::Table data(db, store::visitTable());
            data.open();
            // Forty visits, each with a 20000-byte blob per curve, make the store large enough
            // that the restore is still running when it is caught.
            for (int v = 0; v < 40; ++v) {
                data.insert();
                data.setInteger(store::visits::Nr, 1);
                for (const store::CurveFields &c : store::visits::curveSet())
                    data.setBlob(c.y, QByteArray(20000, char(v)));
                data.post();
            }
        }
        auto form = start();
        settle(*form);
        target = dir.filePath(QStringLiteral("kept.brx-backup"));
        form->backups().backupNow();
        settle(*form);
        addClient(*form, QStringLiteral("AFTER-1"));
        const QStringList before = clients(*form);

        messages = {};
        messages.answer = true;
        chosen = target;
        form->backups().restore();
        auto *status = form->findChild<QLabel *>(QStringLiteral("StatusBackup"));
        auto *cancel = form->findChild<QToolButton *>(QStringLiteral("BitBtnBackupCancel"));
        ASSERT_NE(cancel, nullptr);
        // Steps until the restore itself runs: the check and the copy of the
        // store as it is are over.
        const QDeadlineTimer patience(60000);
        // The status label starting with "Restore" shows that the check and the copy of the
        // current store are over.
        while (!status->text().startsWith(QStringLiteral("Restore")) && !patience.hasExpired()) {
            clock.advance(10);
            std::this_thread::yield();
        }
        ASSERT_TRUE(status->text().startsWith(QStringLiteral("Restore"))) << status->text().toStdString();
        ASSERT_FALSE(cancel->isHidden());
        if (byClosing) {
            form->close();
            // Destroying the window ends it. A separate Database then counts the clients, which
            // must include AFTER-1.
            form.reset();
            store::Database db(QStringLiteral("check"));
            db.open(base());
            store::Table kl(db, store::clientTable());
            kl.open();
            EXPECT_EQ(kl.recordCount(), before.size());
            continue;
        }
        // The click is handled at once: right after it the backups are idle and the button is
        // hidden.
        cancel->click();
        EXPECT_FALSE(form->backups().busy());
        EXPECT_TRUE(cancel->isHidden());
        ASSERT_EQ(messages.infos.size(), 1);
        EXPECT_TRUE(messages.infos.first().contains(QStringLiteral("called off"))) << messages.infos.first().toStdString();
        EXPECT_EQ(clients(*form), before);
        EXPECT_TRUE(form->centralWidget()->isEnabled());
    }
}
