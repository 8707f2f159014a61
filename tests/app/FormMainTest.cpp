/*
 * Tests the main window as a whole on a SQLite store built in a temporary folder. The tests cover
 * where it looks for the store, what stops its start, the upgrade of an older store, its pages,
 * the report and mail buttons, saved positions, colours on activation, help, the frames from the
 * bench, scope export and Ctrl+F. makeStore fills the store through a connection of its own before
 * the window opens it. start then builds FormMain from a context whose clock, messages, help,
 * secret store, HID access, mail transport, URL opener and export-file chooser are fakes the test
 * reads back. The temporary folder is the user's data folder, and also the program folder unless
 * programFolder is set.
 */
#include "app/Main.h"
#include "widgets/Messages.h"
#include "app/Setup.h"
#include "app/SetupMail.h"
#include "device/session/BenchSession.h"
#include "etalon/EtalonPage.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBRadioGroup.h"
#include "platform/Help.h"
#include "platform/ManualClock.h"
#include "report/Mail.h"
#include "report/MailAccountStore.h"
#include "report/ReportPreview.h"
#include "report/VisitReport.h"
#include "clients/ClientPage.h"
#include "view/TerminalPage.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "tests/support/FakeHid.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/Chart.h"
#include "widgets/StoredColour.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTabBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Records the file and topic of the last request and returns `answer`. The F1 test shows that the
// window reports a non-empty answer as an error.
struct FakeHelp : Help {
    QString file;
    int topic = -1;
    QString answer;
    QString showTopic(const QString &f, int t) override
    {
        file = f;
        topic = t;
        return answer;
    }
    void quit() override {}
};

// A temporary program folder with a store in Base/ holding a few clients and
// etalons. The temporary folder is also the user's data folder, so the store
// is found there whether Base is beside the executable or not.
class FormMainTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can swap in a fresh folder for each case, as the
    // saved-positions test does.
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    ManualClock clock;
    test::RecordedMessages messages;
    test::FakeSecretStore secrets;
    FakeHelp help;
    test::FakeHidAccess hid;
    QString programFolder; // empty: the temporary folder
    QString proposedExport, exportTo; // what the export was offered, where it goes (empty: cancelled)
    QList<QUrl> opened;    // what the system's programs were asked to open

    // The executable path the window is given: in programFolder, or else beside Base in the
    // temporary folder.
    QString exe() const
    {
        return QDir(programFolder.isEmpty() ? dir->path() : programFolder).filePath(QStringLiteral("BrX-Terminal"));
    }
    // The trailing slash matters: paths().databaseFolder is compared with this exact string, and
    // kStoreFileName is appended to it.
    QString base() const { return dir->filePath(QStringLiteral("Base/")); }

    // Clients get numbers A001, A002 and so on (i = 5 gives "A006"), and etalons get "Inj 1" and
    // up. The settings row then takes the saved positions and two colours.
    void makeStore(int clients, int etalons, int posKl, int posEt)
    {
        store::Database::create(base());
        store::Database db(QStringLiteral("fixture"));
        db.open(base());
        store::Table kl(db, store::clientTable());
        kl.open();
        for (int i = 0; i < clients; ++i) {
            kl.insert();
            kl.setString(store::clients::NrAvto, QStringLiteral("A%1").arg(i + 1, 3, 10, QLatin1Char('0')));
            kl.post();
        }
        store::Table et(db, store::etalonTable());
        et.open();
        for (int i = 0; i < etalons; ++i) {
            et.insert();
            et.setString(store::etalons::Injector, QStringLiteral("Inj %1").arg(i + 1));
            et.post();
        }
        store::Table settings(db, store::settingsTable());
        settings.open();
        // The row is edited rather than inserted, because the newly created store already has one.
        // One test removes it to see the start fail.
        settings.edit();
        settings.setInteger(store::settings::PosKl, posKl);
        settings.setInteger(store::settings::PosEt, posEt);
        // Colour 3 is what trace 2 shows in the activation test below, and ColorEt colours both
        // etalon series.
        settings.setInteger(store::settings::color(3), 0x123456);
        settings.setInteger(store::settings::ColorEt, 0x00AA00);
        settings.post();
    }

    std::unique_ptr<FormMain> start(MailTransport *mail = nullptr)
    {
        FormMainContext ctx;
        ctx.mailTransport = mail;
        // Every URL is recorded and reported as opened.
        ctx.openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        ctx.secretStore = &secrets;
        ctx.timers = &clock;
        ctx.messages = &messages;
        ctx.help = &help;
        ctx.executableFile = exe();
        ctx.userDataFolder = dir->path();
        ctx.hid = &hid;
        ctx.udpPort = 0; // any free port: these tests do not listen for the bench
        ctx.chooseExportFile = [this](QWidget *, const QString &proposed) {
            proposedExport = proposed;
            return exportTo;
        };
        return std::make_unique<FormMain>(ctx);
    }
};

template <class T>
T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(FormMainTest, AMissingStoreIsReportedWithItsFolderAndNeverCreated)
{
    // The error may name Base in native or in plain separators; either is accepted.
    auto form = start();
    EXPECT_TRUE(form->startupError().contains(QDir::toNativeSeparators(base()))
                || form->startupError().contains(base()))
        << form->startupError().toStdString();
    EXPECT_FALSE(QFile::exists(base() + QString::fromLatin1(store::kStoreFileName)));
    EXPECT_FALSE(form->store().TableKl.isActive());
}

TEST_F(FormMainTest, TheInstalledProgramWorksOnTheStoreInTheUsersDataFolder)
{
    // With the executable in usr/bin there is no Base beside it, so the store can only come from
    // the user's data folder.
    programFolder = dir->filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    {
        auto form = start();
        EXPECT_TRUE(form->startupError().contains(QDir::toNativeSeparators(base())))
            << form->startupError().toStdString();
        EXPECT_FALSE(QFile::exists(base()));
    }
    makeStore(3, 1, 2, 0);
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    EXPECT_EQ(form->store().TableKl.recordCount(), 3);
    EXPECT_EQ(form->store().TableKl.recNo(), 2);
    EXPECT_EQ(form->paths().databaseFolder, base());
    EXPECT_EQ(form->paths().mailFile, dir->filePath(QStringLiteral("mail.ini")));
    // Starting wrote nothing into the program folder.
    EXPECT_EQ(QDir(programFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(FormMainTest, AStoreWithoutItsSettingsRowStopsTheStartNamingTheFile)
{
    // Without the row there are no trace colours: the window would draw in black.
    makeStore(1, 1, 0, 0);
    {
        store::Database db(QStringLiteral("fixture"));
        db.open(base());
        store::Table settings(db, store::settingsTable());
        settings.open();
        settings.remove();
    }
    auto form = start();
    const QString said = form->startupError();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(store::Database::fileIn(base())))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("settings row"))) << said.toStdString();
    EXPECT_FALSE(form->store().TableKl.isActive());
    EXPECT_FALSE(form->store().TableBrovo.isActive());
}

// A store of an earlier version lacks the workshop settings table; opening
// adds it. When that cannot be done the program still starts, on the
// defaults, and says so once.
TEST_F(FormMainTest, AnOlderStoreIsUpgradedOrUsedWithTheDefaultsSaidOnce)
{
    makeStore(2, 1, 0, 0);
    // The inner block ends every QSqlDatabase handle on the connection before removeDatabase,
    // which Qt needs so that the connection is not still in use.
    const auto onStore = [&](const QStringList &statements) {
        const QString name = QStringLiteral("older");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            raw.setDatabaseName(store::Database::fileIn(base()));
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    };
    // The table cannot be added: the name of its index is taken.
    onStore({QStringLiteral("DROP TABLE dt_workshop"),
             QStringLiteral("CREATE INDEX \"dt_workshop_Name\" ON dt_car (\"Name\")")});
    {
        auto form = start();
        ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
        EXPECT_EQ(form->store().TableKl.recordCount(), 2);
        // Exactly one warning is given, it names the table, and the table is then not used.
        ASSERT_EQ(messages.warnings.size(), 1) << messages.warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.warnings[0].contains(QLatin1String("dt_workshop")));
        EXPECT_EQ(form->store().db.workshopAccess(), store::WorkshopAccess::None);
    }
    messages.warnings.clear();
    // Once the index is dropped, the next start adds the table without a word and may read and
    // write it.
    onStore({QStringLiteral("DROP INDEX \"dt_workshop_Name\"")});
    auto form = start();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->store().db.workshopAccess(), store::WorkshopAccess::ReadWrite);
}

TEST_F(FormMainTest, TheWindowHasItsCaptionPagesAndButtons)
{
    makeStore(1, 1, 0, 0);
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("BrovoX Terminal"));
    auto *pages = child<QTabWidget>(*form, "PageControl1");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Terminal"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Etalon"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Client"));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_NE(child<QPushButton>(*form, "ClearButton"), nullptr);
    EXPECT_NE(child<QPushButton>(*form, "BitBtnSetup"), nullptr);
    EXPECT_TRUE(child<QLabel>(*form, "ImageUsb")->isHidden());
    EXPECT_TRUE(child<QLabel>(*form, "ImageWiFi")->isHidden());
    // The cleaning panel lies exactly over the scope.
    EXPECT_EQ(child<QWidget>(*form, "PanelClean")->geometry(), child<QWidget>(*form, "ChartScope")->geometry());
    // The window opens no TableWork of its own at start.
    EXPECT_FALSE(form->store().TableWork.isActive());
}

// The mail server replaced by one that takes notes.
struct NotedTransport : MailTransport {
    QList<MailMessage> sent;
    // The password is taken at each send, so the test sees where each mail got it.
    QStringList passwords; // the account's at each send
    void send(const MailAccount &a, const MailMessage &m) override
    {
        sent << m;
        passwords << a.password;
    }
};

TEST_F(FormMainTest, TheReportAndMailButtonsAndTheUpdateRequestAreWired)
{
    makeStore(1, 1, 0, 0);
    {
        store::Database db(QStringLiteral("fixture"));
        db.open(base());
        store::Table kl(db, store::clientTable());
        kl.open();
        kl.edit();
        kl.setString(store::clients::Email, QStringLiteral("client@brx.test"));
        kl.post();
        store::Table data(db, store::visitTable());
        data.open();
        data.insert();
        data.setInteger(store::visits::Nr, kl.asInteger(store::clients::Nr));
        data.setString(store::visits::Comment, QStringLiteral("Первый визит"));
        data.post();
        store::Table settings(db, store::settingsTable());
        settings.open();
        settings.edit();
        settings.setString(store::settings::Email, QStringLiteral("forsazh@workshop.test"));
        settings.post();
    }
    {
        QFile ini(dir->filePath(QStringLiteral("mail.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // An account with its password in plain text, which the dialog later offers to move.
        ini.write("[account]\naddress=service@brx.test\npassword=secret\n");
    }
    // The report lands in Data/ of the working folder.
    const QString previousFolder = QDir::currentPath();
    // Back restores the working folder when the test ends, even when an ASSERT returns early.
    QDir::setCurrent(dir->path());
    struct Back {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{previousFolder};
    NotedTransport transport;
    auto form = start(&transport);
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();

    // The mail goes to the client's address, with the workshop's address in the subject, and
    // carries the report just written to Data/Report.pdf.
    form->clientPage().BitBtnEmail->click();
    ASSERT_EQ(transport.sent.size(), 1) << messages.all().join('|').toStdString();
    EXPECT_EQ(messages.infos, QStringList({QStringLiteral("Report has been sent")}));
    const MailMessage &mail = transport.sent[0];
    EXPECT_EQ(mail.to, QStringList({QStringLiteral("client@brx.test")}));
    EXPECT_EQ(mail.subject, QStringLiteral("\"BrovoX-Terminal\" report.pdf forsazh@workshop.test"));
    // The report just written is attached, and no preview opened.
    ASSERT_TRUE(mail.attachment.has_value());
    QFile written(dir->filePath(QStringLiteral("Data/Report.pdf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(mail.attachment->data, written.readAll());
    written.close(); // Windows does not let the next report replace a file held open
    // Mailing made the report without opening a preview.
    EXPECT_EQ(form->visitReport()->preview(), nullptr);
    EXPECT_EQ(form->visitReport()->page().find(QStringLiteral("Comment"))->text, QStringLiteral("Первый визит"));
    // The next press of "Report" previews again.
    form->clientPage().BitBtnReport->click();
    ASSERT_NE(form->visitReport()->preview(), nullptr);
    // The visit's kept report, and their folder, open in the system's programs.
    const QString kept = dir->filePath(QStringLiteral("Data/Reports"));
    ASSERT_EQ(QDir(kept).entryList(QDir::Files).size(), 1);
    form->clientPage().BitBtnKeptReport->click();
    form->clientPage().BitBtnReportsFolder->click();
    // The kept report opens first, then its folder, in the order the buttons were pressed.
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(QDir(kept).filePath(QDir(kept).entryList(QDir::Files)[0])),
                                   QUrl::fromLocalFile(kept)}));

    // The settings dialog's "Update", once the bench has given its info block.
    test::RecordedMessages setupMessages;
    FormSetup setup(form->store().TableBrovo, setupMessages);
    form->connectSetup(&setup);
    // The bench's info block is given bytes 1 to 15. The request body carries them after the
    // workshop's address as 01 to 0F, and the test fixes the rest of the body.
    for (int i = 0; i < 15; ++i)
        form->deviceState().info[std::size_t(i)] = std::uint8_t(i + 1);
    messages.infos.clear();
    setup.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    ASSERT_EQ(transport.sent.size(), 2) << messages.all().join('|').toStdString();
    EXPECT_EQ(transport.sent[1].subject, QStringLiteral("\"BrovoX-Teminal\" request update"));
    EXPECT_EQ(transport.sent[1].body, QStringLiteral("forsazh@workshop.test 0102030405060708090A0B0C0D0E0F007800"));
    EXPECT_EQ(messages.infos, QStringList({QStringLiteral("Request has been sent")}));
    // The main window holds no hidden chart for the report.
    EXPECT_EQ(form->findChild<Chart *>(QStringLiteral("ChartBar")), nullptr);

    // The dialog's mail account button shows the account of this mail.ini,
    // with the offer to move its password into the secret store.
    setup.findChild<QPushButton *>(QStringLiteral("ButtonMail"))->click();
    auto *page = setup.findChild<MailAccountPage *>(QStringLiteral("MailAccountPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->EditMailAddress->text(), QStringLiteral("service@brx.test"));
    EXPECT_TRUE(page->ButtonMailMove->isVisible());
    // The password goes into the secret store under the key for the account's address.
    page->ButtonMailMove->click();
    EXPECT_EQ(secrets.kept.value(mailPasswordKey(QStringLiteral("service@brx.test"))), QStringLiteral("secret"));
    // The next mail takes the password from there.
    form->clientPage().BitBtnEmail->click();
    EXPECT_EQ(transport.sent.size(), 3) << messages.all().join('|').toStdString();
    EXPECT_EQ(transport.passwords.value(2), QStringLiteral("secret"));
}

TEST_F(FormMainTest, SavedPositionsAreRestoredWithTheirReactions)
{
    struct Case {
        int posKl, posEt, expectKl, expectEt;
    };
    // Positions the tables do not have leave them on their first record.
    const Case cases[] = {{5, 3, 5, 3}, {0, 0, 1, 1}, {8, 5, 1, 1}, {-1, 4, 1, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.posKl << "," << c.posEt);
        dir = std::make_unique<QTemporaryDir>();
        makeStore(7, 4, c.posKl, c.posEt);
        auto form = start();
        ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
        auto &s = form->store();
        EXPECT_EQ(s.TableKl.recNo(), c.expectKl);
        EXPECT_EQ(s.TableEt.recNo(), c.expectEt);
        // Client selection ran for the restored client: its visits are listed.
        EXPECT_EQ(s.TableData.rangeField(), store::visits::Nr);
        EXPECT_EQ(s.TableData.rangeValue(), QVariant(s.TableKl.asInteger(store::clients::Nr)));
    }
}

TEST_F(FormMainTest, TheEtalonPageListsTheLibraryAndShowsTheRestoredEtalonOnTheScope)
{
    makeStore(2, 3, 1, 2);
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    form->show();
    EtalonPage &page = form->etalonPage();
    EXPECT_EQ(page.DBGridEt->model()->rowCount(), 3);
    // The saved etalon position 2 is the grid's zero-based row 1.
    EXPECT_EQ(page.DBGridEt->currentIndex().row(), 1);
    EXPECT_TRUE(page.DBNavigator2->button(DBNavigator::Button::First)->isEnabled());
    EXPECT_TRUE(page.DBRadioGroup1->isEnabled());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("LabelEtalonName"))->text(), QStringLiteral("Эталон: Inj 2"));
}

TEST_F(FormMainTest, ClosingSavesThePositionsAndTheNextStartRestoresThem)
{
    makeStore(7, 4, 0, 0);
    {
        auto form = start();
        const int etalonShown = form->etalonPage().shownCount();
        form->store().TableKl.setRecNo(6);
        form->store().TableEt.setRecNo(2);
        // Moving to another etalon draws it once more on the etalon page.
        EXPECT_EQ(form->etalonPage().shownCount(), etalonShown + 1);
        form->close();
        // Closing closes the tables, after saving the positions the next start reads.
        EXPECT_FALSE(form->store().TableKl.isActive());
    }
    auto form = start();
    EXPECT_EQ(form->store().TableKl.recNo(), 6);
    EXPECT_EQ(form->store().TableKl.asString(store::clients::NrAvto), QStringLiteral("A006"));
    EXPECT_EQ(form->store().TableEt.recNo(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

TEST_F(FormMainTest, ClosingKeepsAClientTheUserLeftTyped)
{
    makeStore(2, 1, 0, 0);
    {
        auto form = start();
        auto &kl = form->store().TableKl;
        // Left in insert state without a post. The close posts it, so the next start finds three
        // clients.
        kl.insert();
        kl.setString(store::clients::NrAvto, QStringLiteral("B777"));
        form->close();
    }
    auto form = start();
    EXPECT_EQ(form->store().TableKl.recordCount(), 3);
    // The saved position is that of the posted client.
    EXPECT_EQ(form->store().TableKl.asString(store::clients::NrAvto), QStringLiteral("B777"));
}

TEST_F(FormMainTest, ActivationFromAnotherProgramWindowAppliesTheColoursAndClearsMarkedPoints)
{
    makeStore(1, 1, 0, 0);
    auto form = start();
    FormSetup setup(form->store().TableBrovo, messages);
    form->connectSetup(&setup);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_NE(form->seriesTable.trace(2), nullptr);
    EXPECT_EQ(form->seriesTable.trace(2)->color(), colorFromValue(0x123456));
    // makeStore never sets colour 1, so trace 0 shows the store's starting colour, 0x0000FF.
    EXPECT_EQ(form->seriesTable.trace(0)->color(), colorFromValue(0x0000FF));
    EXPECT_EQ(form->terminalPage().SeriesEtalon->color(), colorFromValue(0x00AA00));
    EXPECT_EQ(form->etalonPage().SeriesExamleEtalon->color(), colorFromValue(0x00AA00));

    // The user changes a colour in the settings dialog and returns.
    child<QPushButton>(*form, "BitBtnSetup")->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
    auto &settings = form->store().TableBrovo;
    settings.edit();
    settings.setInteger(store::settings::color(1), 0x00FF00);
    settings.post();
    // A point is marked before the return, so that its clearing can be seen.
    form->scope().addPoint(1.0, 2.0);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->seriesTable.trace(0)->color(), colorFromValue(0x00FF00));
    EXPECT_EQ(form->scope().points().size(), 0);
}

TEST_F(FormMainTest, F1OpensTheHelpFileAtTopic100OrSaysWhyNot)
{
    makeStore(1, 1, 0, 0);
    auto form = start();
    form->show();
    QWidget *target = child<QWidget>(*form, "ChartScope");
    // F2 asks for no help, and F1 is handled on key release.
    QTest::keyRelease(target, Qt::Key_F2);
    EXPECT_EQ(help.topic, -1);
    QTest::keyRelease(target, Qt::Key_F1);
    EXPECT_EQ(help.file, QStringLiteral("BrX-Terminal.chm"));
    EXPECT_EQ(help.topic, 100);
    EXPECT_TRUE(messages.errors.isEmpty());
    help.answer = QStringLiteral("no help here");
    QTest::keyRelease(target, Qt::Key_F1);
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("no help here")});
}

TEST(SystemHelp, AMissingHelpFileNamesTheFileAndTheFolder)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // The current folder is the empty temporary folder, so the help file cannot be found there.
    QDir::setCurrent(dir.path());
    const QString text = SystemHelp().showTopic(QStringLiteral("BrX-Terminal.chm"), 100);
    QDir::setCurrent(old);
    EXPECT_TRUE(text.contains(QStringLiteral("BrX-Terminal.chm")));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(dir.path())));
}

TEST_F(FormMainTest, FramesReachTheStateOnlyWithABenchAndDriveTheMessagePanel)
{
    makeStore(1, 1, 0, 0);
    auto form = start();
    std::uint8_t frame[64] = {};
    frame[7] = 2;    // page 2: injector type and message code
    frame[2] = 0x21; // message 2, type LPG
    // No bench has been claimed yet, so the session ignores this frame.
    form->session().frame(frame, sizeof frame);
    EXPECT_EQ(form->deviceState().injectorType, 0) << "no bench claimed: frame ignored";

    hid.names = {"BrovoX HID"};
    hid.change();
    auto *bench = hid.claimed();
    ASSERT_NE(bench, nullptr);
    bench->deliver(std::vector<std::uint8_t>(frame, frame + sizeof frame));
    EXPECT_EQ(form->deviceState().injectorType, 1);
    // The frame with a bench gives injector type 1 and one reply with code 240 to the bench.
    EXPECT_EQ(bench->codes(), std::vector<int>{240});
    auto *panel = child<QFrame>(*form, "PanelMessage");
    auto *text = child<QLabel>(*form, "PanelMessageText");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(text->text(), QStringLiteral("Нет подключенных форсунок"));

    frame[2] = 0x30; // code 3: "Connect" for 2000 ms
    bench->deliver(std::vector<std::uint8_t>(frame, frame + sizeof frame));
    EXPECT_EQ(text->text(), QStringLiteral("Connect"));
    // The panel still shows at 1999 ms and is hidden at exactly 2000.
    clock.advance(1999);
    EXPECT_FALSE(panel->isHidden());
    clock.advance(1);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(FormMainTest, EachFrameRebuildsTheChannelMapThatRoutesTheNextSamples)
{
    makeStore(1, 1, 0, 0);
    auto form = start();
    hid.names = {"BrovoX HID"};
    hid.change();
    std::uint8_t frame[64] = {};
    frame[5] = 0b000101; // channels 1 and 3 present
    frame[7] = 0;        // sample block 0
    frame[0] = 7;        // present ordinal 7 mod 6 = 1
    for (int k = 0; k < 28; ++k) {
        // Each sample is written lower byte first, so sample k reads 100 + k: 100 first and 127
        // last.
        frame[8 + 2 * k] = std::uint8_t(100 + k);
        frame[9 + 2 * k] = 0;
    }
    form->session().frame(frame, sizeof frame);
    // The first frame goes through the map as it was: everything to channel 0.
    EXPECT_EQ(form->deviceState().samples[0][0], 100);

    clock.advance(20);
    EXPECT_EQ(form->deviceState().presentCount, 2);
    form->session().frame(frame, sizeof frame);
    const auto &third = form->deviceState().samples[2];
    // Ordinal 1 picks the second present channel, channel 3, held in samples[2]. Its 28 samples
    // fill indices 0 to 27, and index 28 stays zero.
    EXPECT_EQ(third[0], 100);
    EXPECT_EQ(third[27], 127);
    EXPECT_EQ(third[28], 0);
}

TEST_F(FormMainTest, TheScopeIsSavedAsThePictureShownUnderTheCurrentClientsNumberAndToday)
{
    makeStore(2, 0, 2, 0); // the second client current
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    form->resize(1200, 800);
    auto *button = child<QPushButton>(*form, "ButtonScopePng");
    ASSERT_NE(button, nullptr);
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    button->click(); // refused in the dialog: nothing written
    // The name offered is the current client's number (A002) with today's ISO date, in the
    // temporary folder.
    EXPECT_EQ(QFileInfo(proposedExport).fileName(), QStringLiteral("A002 %1.png").arg(today));
    EXPECT_EQ(QFileInfo(proposedExport).absolutePath(), QFileInfo(dir->path()).absoluteFilePath());

    exportTo = dir->filePath(QStringLiteral("scope.png"));
    button->click();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    const QImage saved(exportTo);
    ASSERT_FALSE(saved.isNull());
    Chart *scope = form->findChild<Chart *>(QStringLiteral("ChartScope"));
    EXPECT_EQ(saved.size(), scope->size());
    // The file is the chart drawn at its own size, compared after conversion to the file's pixel
    // format.
    EXPECT_EQ(saved, scope->toImage(scope->size()).convertToFormat(saved.format()));

    // The curves beside it, as a CSV file of the same name.
    auto *csv = child<QPushButton>(*form, "ButtonScopeCsv");
    ASSERT_NE(csv, nullptr);
    exportTo = dir->filePath(QStringLiteral("scope.csv"));
    csv->click();
    EXPECT_EQ(QFileInfo(proposedExport).fileName(), QStringLiteral("A002 %1.csv").arg(today));
    EXPECT_TRUE(QFileInfo::exists(exportTo));

    // Only the Terminal page offers them.
    child<QTabWidget>(*form, "PageControl1")->setCurrentIndex(2);
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(csv->isHidden());
}

TEST_F(FormMainTest, CtrlFReachesTheFindFieldOfThePageShown)
{
    makeStore(3, 3, 1, 1);
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *pages = child<QTabWidget>(*form, "PageControl1");
    auto *findClient = child<QLineEdit>(*form, "EditFindClient");
    auto *findEtalon = child<QLineEdit>(*form, "EditFindEtalon");
    ASSERT_TRUE(pages && findClient && findEtalon);
    for (QLineEdit *field : {findEtalon, findClient}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Each find field sits directly on its page, so its parent is the tab to show. Focus
        // starts on the tab bar, away from the field.
        pages->setCurrentWidget(field->parentWidget());
        pages->tabBar()->setFocus();
        QTest::keyClick(pages->tabBar(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
    // Typed into the etalon page's field: that library narrows, the clients stay whole.
    pages->setCurrentWidget(findEtalon->parentWidget());
    QTest::keyClicks(findEtalon, QStringLiteral("INJ 2"));
    // "INJ 2" matches "Inj 2" regardless of case and leaves one etalon, while the client grid
    // keeps all three rows.
    EXPECT_EQ(form->etalonPage().DBGridEt->model()->rowCount(), 1);
    EXPECT_EQ(form->clientPage().DBGridKlient->model()->rowCount(), 3);
    EXPECT_EQ(form->etalonPage().Label2EtalonName->text(), QStringLiteral("Эталон: Inj 2"));
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
}
