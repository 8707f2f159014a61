#include "app/Colours.h"
#include "app/Demo.h"
#include "device/demo/DemoBackend.h"
#include "app/LinkStatus.h"
#include "app/SeriesTable.h"
#include "etalon/EtalonPage.h"
#include "device/session/BenchSession.h"
#include "device/udp/UdpLink.h"
#include "store/Database.h"
#include "store/Table.h"
#include "tests/support/FormMainHarness.h"
#include "view/TerminalPage.h"
#include "widgets/Messages.h"
#include "widgets/Chart.h"
#include "widgets/StoredColour.h"

#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace brx;

namespace {

// A program folder with a store whose settings row has colours of its own,
// and main windows started on it as the program would start them.
class WindowTest : public ::testing::Test, protected test::FormMainHarness {
protected:
    void SetUp() override
    {
        makeStore([](store::Database &db) {
            store::Table kl(db, store::clientTable());
            kl.open();
            for (int i = 0; i < 5; ++i) {
                kl.insert();
                kl.setString(store::clients::NrAvto, QStringLiteral("K%1").arg(i));
                kl.post();
            }
            store::Table settings(db, store::settingsTable());
            settings.open();
            settings.edit();
            settings.setInteger(store::settings::color(3), 0x123456);
            settings.setInteger(store::settings::ColorEt, 0x00AA00);
            settings.post();
        });
    }

    QString statusText(FormMain &form)
    {
        return form.findChild<QLabel *>(QStringLiteral("StatusLink"))->text();
    }
};

} // namespace

TEST(Colours, TheSettingsRowColoursTheTracesAndTheEtalonCurves)
{
    QTemporaryDir dir;
    store::Database::create(dir.path());
    store::Database db(QStringLiteral("colours"));
    db.open(dir.path());
    store::Table row(db, store::settingsTable());
    row.open();
    row.edit();
    row.setInteger(store::settings::color(1), 0x0000FF); // red in the lowest byte
    row.setInteger(store::settings::color(6), 0xFF0000); // blue in the highest
    row.setInteger(store::settings::ColorEt, 0x00AA00);
    row.post();

    const SettingsColours c = settingsColours(row);
    EXPECT_EQ(c.channel[0], QColor(255, 0, 0));
    EXPECT_EQ(c.channel[5], QColor(0, 0, 255));
    EXPECT_EQ(c.etalon, QColor(0, 0xAA, 0));

    Chart scope, etalonChart;
    SeriesTable table;
    for (int ch = 0; ch < 6; ++ch)
        table.trace(ch) = scope.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("Series%1").arg(ch + 1));
    ChartSeries *scopeEtalon = scope.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesEtalon"));
    ChartSeries *example = etalonChart.addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesExamleEtalon"));

    // Before the activation fills the table its slots are empty and are left alone.
    SeriesTable early = table;
    early.trace(1) = nullptr;
    const QColor untouched = table.trace(1)->color();
    applySettingsColours(c, early, *example, *scopeEtalon);
    EXPECT_EQ(table.trace(1)->color(), untouched) << "untouched while not in the table";

    applySettingsColours(c, table, *example, *scopeEtalon);
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_EQ(table.trace(ch)->color(), c.channel[std::size_t(ch)]) << ch;
    EXPECT_EQ(scopeEtalon->color(), c.etalon);
    EXPECT_EQ(example->color(), c.etalon);
}

TEST_F(WindowTest, TheTraceColoursAreRightFromTheFirstShowingWithoutAnyActivation)
{
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    // Where no window manager reports an activation the first showing colours the traces.
    form->show();
    ASSERT_NE(form->seriesTable.trace(2), nullptr);
    EXPECT_EQ(form->seriesTable.trace(2)->color(), colorFromValue(0x123456));
    EXPECT_EQ(form->seriesTable.trace(0)->color(), colorFromValue(0x0000FF));
    EXPECT_EQ(form->terminalPage().SeriesEtalon->color(), colorFromValue(0x00AA00));
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('\n').toStdString();
}

TEST_F(WindowTest, ASecondCopyOnTheSameStoreIsRefusedAndTheFirstWorksOn)
{
    auto first = start();
    ASSERT_TRUE(first->startupError().isEmpty()) << first->startupError().toStdString();
    ASSERT_NE(first->session().udp().port(), 0);
    {
        // On the first one's port too: the refusal comes before any word of the port in use.
        auto second = start(first->session().udp().port());
        EXPECT_TRUE(messages.warnings.isEmpty()) << messages.warnings.join('\n').toStdString();
        EXPECT_TRUE(second->startupError().contains(QStringLiteral("already running"))) << second->startupError().toStdString();
        EXPECT_TRUE(second->startupError().contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Base")))))
            << second->startupError().toStdString();
        EXPECT_FALSE(second->store().TableKl.isActive()) << "the second copy never touches the store";
    }
    // The refused copy took nothing from the first.
    EXPECT_TRUE(first->store().TableKl.isActive());
    first->store().TableKl.setRecNo(4);
    first->close();
    first.reset();
    // Once the first has ended, the program starts again.
    auto again = start();
    EXPECT_TRUE(again->startupError().isEmpty()) << again->startupError().toStdString();
    EXPECT_EQ(again->store().TableKl.recNo(), 4);
}

#ifdef Q_OS_UNIX
TEST_F(WindowTest, ATerminateSignalClosesTheWindowAsTheUserWouldAndSavesThePositions)
{
    {
        auto form = start();
        form->show();
        auto &kl = form->store().TableKl;
        kl.setRecNo(3);
        // A client still being typed when the session ends.
        kl.insert();
        kl.setString(store::clients::NrAvto, QStringLiteral("TYPED"));
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->store().TableKl.isActive(); }, 5000))
            << "the window did not close on the signal";
        EXPECT_FALSE(form->isVisible());
    }
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    EXPECT_EQ(form->store().TableKl.recordCount(), 6) << "the typed client was posted";
    EXPECT_EQ(form->store().TableKl.asString(store::clients::NrAvto), QStringLiteral("TYPED"));
}

TEST_F(WindowTest, ATerminateSignalAnswersAnOpenMessageBoxThenClosesTheWindow)
{
    auto form = start();
    form->show();
    // A box of the program is open when the session ends.
    QTimer::singleShot(50, [] { ::raise(SIGTERM); });
    BoxMessages boxes(form.get());
    boxes.error(QStringLiteral("a box nobody answers"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->store().TableKl.isActive(); }, 5000))
        << "the window did not close on the signal";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // From now on no box waits for a user who is gone.
    EXPECT_FALSE(boxes.confirm(QStringLiteral("still there?")));
}

// The program itself, on a store that is not there: its error box must not
// keep it alive past the end of the session.
TEST(ProgramEnding, ATerminateSignalEndsTheProgramBehindItsStartupErrorBox)
{
    QTemporaryDir data;
    // A copy of its own: a store someone made beside the built program (to try
    // it) must not be found.
    const QString copy = data.filePath(QStringLiteral("BrX-Terminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TERMINAL), copy));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.filePath(QStringLiteral("home")));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(data.path());
    program.start(copy, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The box is up once its text is on standard error.
    QByteArray err;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(50);
            err += program.readAllStandardError();
            return err.contains("error:");
        },
        15000))
        << err.toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000)) << "still running behind its box";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
}
#endif

TEST_F(WindowTest, TheStatusLineSaysWhichBenchIsConnected)
{
    auto form = start();
    clock.advance(20);
    EXPECT_EQ(statusText(*form), linkStatusText(false, false, false, 0));
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("No bench")));

    hid.names = {"BrovoX HID"};
    hid.change();
    clock.advance(20);
    EXPECT_EQ(statusText(*form), linkStatusText(true, false, false, 0));
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("BrovoX HID")));

    // The bench tells its model while stopped: info slot 12 (byte 3 = 27) holds 110.
    std::vector<std::uint8_t> frame(64, 0);
    frame[3] = 27;
    frame[4] = 110;
    hid.claimed()->deliver(frame);
    clock.advance(20);
    EXPECT_EQ(statusText(*form), linkStatusText(true, true, false, 110));
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("BrX-LPG+FSI")));

    // Frames stop: the bench is still claimed but silent.
    clock.advance(1000);
    EXPECT_EQ(statusText(*form), linkStatusText(true, false, false, 110));
}

// A system whose USB devices cannot be listed (its HID layer lacks what it
// needs): the program runs all the same and says why no bench is found.
TEST_F(WindowTest, TheStatusLineSaysWhenTheUsbDevicesCannotBeListed)
{
    hid.listingProblem = "Function not implemented";
    auto form = start();
    clock.advance(20);
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("Function not implemented"))) << statusText(*form).toStdString();
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("--demo"))) << statusText(*form).toStdString();
    // The layer recovers (or a bench shows up on WiFi): the line follows.
    hid.listingProblem.clear();
    clock.advance(20);
    EXPECT_EQ(statusText(*form), linkStatusText(false, false, false, 0));
}

TEST_F(WindowTest, TheStatusLineCallsTheDemoBenchSimulated)
{
    demoBench = true;
    auto form = start();
    hid.names = {"BrovoX HID"};
    hid.change();
    std::vector<std::uint8_t> frame(64, 0);
    hid.claimed()->deliver(frame);
    clock.advance(20);
    EXPECT_EQ(statusText(*form), linkStatusText(true, true, false, 0, true));
    EXPECT_FALSE(statusText(*form).contains(QStringLiteral("on USB"))) << statusText(*form).toStdString();
    EXPECT_TRUE(statusText(*form).contains(QStringLiteral("Demo bench"))) << statusText(*form).toStdString();
}

TEST(DemoStart, TheProgramsDemoBenchShowsItsMessagesEveryFewSeconds)
{
    const auto messageAt = [](DemoBackend &demo, std::int64_t us) {
        int code = -1;
        demo.withBench([&](DemoBench &bench) { code = bench.messageCodeAt(us); });
        return code;
    };
    auto demo = makeDemoBackend();
    int shown = 0;
    for (std::int64_t us = 0; us < 20'000'000; us += 250'000)
        shown += messageAt(*demo, us) != 0;
    EXPECT_GT(shown, 0) << "no message in 20 s";
    EXPECT_LT(shown, 80) << "a message all the time";
}

TEST(DemoStart, AStuckInjectorIsAskedForByItsOption)
{
    const struct {
        QStringList arguments;
        int channel;
    } cases[] = {
        {{QStringLiteral("--demo")}, -1},
        {{QStringLiteral("--demo"), QStringLiteral("--stuck-injector"), QStringLiteral("2")}, 1},
        {{QStringLiteral("--stuck-injector=6"), QStringLiteral("--demo")}, 5},
        {{QStringLiteral("--stuck-injector"), QStringLiteral("7")}, -1},
        {{QStringLiteral("--stuck-injector"), QStringLiteral("two")}, -1},
        {{QStringLiteral("--stuck-injector")}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(stuckInjectorArgument(c.arguments), c.channel);
    }
    auto demo = makeDemoBackend(nullptr, 1);
    int stuck = -2;
    demo->withBench([&](DemoBench &bench) { stuck = bench.stuckChannel(); });
    EXPECT_EQ(stuck, 1);
}

TEST_F(WindowTest, TheWindowOpensAtTheDesignSizeAndTheContentFollowsALargerWindow)
{
    auto form = start();
    form->show();
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *clear = form->findChild<QPushButton *>(QStringLiteral("ClearButton"));
    auto *setup = form->findChild<QPushButton *>(QStringLiteral("BitBtnSetup"));
    const QSize design = form->size();
    EXPECT_EQ(pages->size(), QSize(1051, 590));

    // Smaller, only as far as the pages allow (a small screen's width).
    form->resize(400, 300);
    QApplication::processEvents();
    EXPECT_GE(form->width(), design.width() - 61);
    EXPECT_GE(form->height(), design.height());

    form->resize(design.width() + 500, design.height() + 300);
    QApplication::processEvents();
    QWidget *client = form->centralWidget();
    EXPECT_EQ(pages->geometry().right(), client->width() - 1 - 5) << "the page control follows the right side";
    EXPECT_EQ(client->height() - 1 - pages->geometry().bottom(), 2) << "and the bottom";
    EXPECT_EQ(setup->geometry().right(), pages->geometry().right()) << "the settings key stays at the right end";
    EXPECT_LT(clear->geometry().right(), setup->geometry().left());
}

TEST_F(WindowTest, TheActivationThatFollowsTheFirstShowingIsNotASecondOne)
{
    auto form = start();
    form->show();
    // A point marked between the showing and the window manager's activation
    // of that same showing stays: only a return from another window clears it.
    form->scope().addPoint(1.0, 2.0);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->scope().points().size(), 1);
}
