#include "app/Main.h"

#include "app/Backups.h"
#include "app/Colours.h"
#include "app/InstanceLock.h"
#include "app/LinkStatus.h"
#include "app/Setup.h"
#include "app/Shortcuts.h"
#include "app/TabRow.h"
#include "app/SetupMail.h"
#include "widgets/Messages.h"
#include "clients/ClientPage.h"
#include "clients/VisitDiagnosis.h"
#include "device/session/BenchSession.h"
#include "etalon/EtalonPage.h"
#include "platform/Help.h"
#include "platform/SystemSecretStore.h"
#include "platform/QtTimer.h"
#include "platform/TerminateSignal.h"
#include "report/ReportMail.h"
#include "report/VisitReport.h"
#include "store/StoreError.h"
#include "view/IdlePass.h"
#include "view/ScopeInteraction.h"
#include "view/TerminalPage.h"
#include "widgets/Chart.h"
#include "widgets/DBNavigator.h"
#include "widgets/Fonts.h"
#include "widgets/Make.h"
#include "widgets/PageLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

namespace brx {
namespace {

// The design size of the client area, which the window opens with.
constexpr int kClientWidth = 1051;
constexpr int kClientHeight = 595;
constexpr int kBorder = 5;
constexpr int kPageTop = 8;
constexpr int kPageHeight = 590;
// A visit's curves saved as a picture: larger than on the report page.
constexpr QSize kCurvesPicture(1000, 600);
// The window gives up as much width as its pages can (a 1024 x 768 screen).
constexpr int kNarrowing = kPageDesign.width() - kPageSmallest.width();

} // namespace

FormMain::FormMain(const FormMainContext &context, QWidget *parent) : QMainWindow(parent), m_ctx(context)
{
    if (!m_ctx.timers) {
        m_ownTimers = std::make_unique<QtTimerFactory>(this);
        m_ctx.timers = m_ownTimers.get();
    }
    if (!m_ctx.messages) {
        m_ownMessages = std::make_unique<BoxMessages>(this);
        m_ctx.messages = m_ownMessages.get();
    }
    if (!m_ctx.secretStore) {
        m_ownSecrets = makeSystemSecretStore();
        m_ctx.secretStore = m_ownSecrets.get();
    }
    if (m_ctx.executableFile.isEmpty())
        m_ctx.executableFile = QCoreApplication::applicationFilePath();
    if (m_ctx.userDataFolder.isEmpty())
        m_ctx.userDataFolder = userDataFolder();
    m_paths = computePaths(m_ctx.executableFile, m_ctx.userDataFolder);
    if (!m_ctx.help) {
        m_ownHelp = std::make_unique<SystemHelp>(m_paths.sharedFolder + QStringLiteral("/BrX-Terminal.html"));
        m_ctx.help = m_ownHelp.get();
    }

    // Components with their design settings: the windows and pages, the bench session.
    buildWindow();
    BenchSessionContext bench;
    bench.timers = m_ctx.timers;
    bench.hid = m_ctx.hid;
    bench.hidBackend = m_ctx.hidBackend;
    m_session = new BenchSession(bench, this);
    connectSession();
    buildBackups();

    // The link indicators stay hidden until a link shows them.
    m_terminal->ImageUsb->hide();
    m_terminal->ImageWiFi->hide();

    // An error in FormCreate skips its remaining steps; the caller ends the program.
    try {
        // One program per store, before anything else: a second copy is
        // refused without a word of the port the first one holds.
        m_instanceLock = std::make_unique<InstanceLock>(storeFolder());
        FormCreate();
        // Only a program that can work listens for the bench. A port in use
        // switches the WiFi link off, not the program.
        const QString udpProblem = m_session->listenUdp(m_ctx.udpPort);
        if (!udpProblem.isEmpty())
            m_ctx.messages->warning(udpProblem);
        // The day's backup is made while the program works.
        m_backups->startDaily();
    } catch (const std::exception &e) {
        m_startupError = QString::fromUtf8(e.what());
    }

    // The idle refresh: a pass every 20 ms once the event loop runs, that is
    // after all windows exist.
    m_idle = m_ctx.timers->create("ApplicationIdle", 20, true);
    m_idle->onTimeout = [this] { guarded(*m_ctx.messages, [this] { applicationIdle(); }); };

    qApp->installEventFilter(this);

    // Transient windows (message boxes, menus, the colour chooser) are not
    // among the windows whose activation is tracked.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        if (!w || w->type() != Qt::Window)
            return;
        if (m_activation.activated(w, windowHandle()))
            guarded(*m_ctx.messages, [this] { FormActivate(); });
    });
    // Logout, shutdown or kill: close as the user would, so nothing typed is
    // lost; a message box open then is answered as its Esc would answer it.
    connect(&TerminateSignal::instance(), &TerminateSignal::received, this, [this] {
        endMessageBoxes();
        close();
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { close(); });
}

FormMain::~FormMain()
{
    qApp->removeEventFilter(this);
    // A copy reads the store's own connection: it ends before the store closes.
    m_backups->cancel();
    // The bench is released before the access layer that holds it goes.
    m_session->release();
}

DeviceState &FormMain::deviceState() { return m_session->state(); }

void FormMain::buildWindow()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("BrovoX Terminal"));
    setFont(windowFont());

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("FormMainClient"));
    central->setMinimumSize(kClientWidth - kNarrowing + 2 * kBorder, kClientHeight + 2 * kBorder);
    setCentralWidget(central);

    PageControl1 = makeChild<QTabWidget>(central, "PageControl1", {kBorder, kBorder + kPageTop, kClientWidth, kPageHeight});
    PageControl1->setUsesScrollButtons(false);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Terminal"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Etalon"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Client"));

    // Above the page control, at the right of the tab row.
    m_tabRow = std::make_unique<TabRow>(central);

    // The link state, so that nobody wonders why the keys do nothing.
    StatusLink = new QLabel(this);
    StatusLink->setObjectName(QStringLiteral("StatusLink"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusLink, 1);
    statusBar()->setSizeGripEnabled(true);

    m_terminal = new TerminalPage(
        TabSheet1, m_scope, [this](int code) { m_session->pressKey(code); }, [this] { m_session->releaseKey(); });
    m_terminal->setObjectName(QStringLiteral("TerminalPage"));
    EtalonPageContext etalon;
    etalon.etalons = &m_store.TableEt;
    etalon.settings = &m_store.TableBrovo;
    etalon.messages = m_ctx.messages;
    etalon.scope = &m_scope;
    // Never the installed program's folder: the user's own files are not there.
    etalon.photoFolder = m_paths.dataFolder;
    etalon.choosePhoto = m_ctx.choosePhoto;
    etalon.timers = m_ctx.timers;
    m_etalon = new EtalonPage(TabSheet4, etalon);
    ClientPageContext client;
    client.clients = &m_store.TableKl;
    client.visits = &m_store.TableData;
    client.messages = m_ctx.messages;
    client.scope = &m_scope;
    client.timers = m_ctx.timers;
    client.device = [this]() -> const DeviceState & { return deviceState(); };
    client.pastDatesAllowed = [this] { return m_pastDatesAllowed && m_pastDatesAllowed(); };
    client.db = &m_store.db;
    client.tolerances = [this] { return m_tolerances; };
    client.chooseExportFile = [this](const QString &proposed) {
        if (m_ctx.chooseExportFile)
            return m_ctx.chooseExportFile(this, QDir(m_paths.dataFolder).filePath(proposed));
        const bool picture = proposed.endsWith(QStringLiteral(".png"));
        return QFileDialog::getSaveFileName(this, picture ? tr("Save the picture") : tr("Export the visit"),
                                            QDir(m_paths.dataFolder).filePath(proposed),
                                            picture ? tr("PNG pictures (*.png)") : tr("CSV files (*.csv)"));
    };
    client.visitCurvesImage = [this](qint64 visitKey) {
        return m_report ? m_report->maker().curvesImage(visitKey, kCurvesPicture) : QImage();
    };
    m_client = new ClientPage(TabSheet2, client);

    connect(m_terminal->ChartScope, &Chart::mouseUp, this, [this](Qt::MouseButton b, QPointF at) {
        guarded(*m_ctx.messages, [&] { m_terminal->ChartScopeMouseUp(b, at, deviceState().mode); });
    });
    // The colours may have changed in the settings since the window was
    // last activated: the new etalon is drawn in them on both charts.
    connect(m_etalon->AddEtalon, &QPushButton::clicked, this,
            [this] { guarded(*m_ctx.messages, [this] { showSettingsColours(); }); });
    connect(m_client->BitBtnReport, &QPushButton::clicked, this, [this] {
        // Without a store (start-up failed) there is nothing to report.
        if (m_report)
            guarded(*m_ctx.messages, [this] { m_report->BitBtnPrintClick(); });
    });
    connect(m_client->BitBtnEmail, &QPushButton::clicked, this, [this] {
        if (m_mail)
            m_mail->mailReport();
    });
    connect(m_client->BitBtnKeptReport, &QPushButton::clicked, this, [this] {
        if (m_report)
            guarded(*m_ctx.messages, [this] { m_report->openKeptReport(); });
    });
    connect(m_client->BitBtnReportsFolder, &QPushButton::clicked, this, [this] {
        if (m_report)
            m_report->openReportsFolder();
    });
    connect(m_tabRow->ClearButton, &QPushButton::clicked, this,
            [this] { guarded(*m_ctx.messages, [this] { m_terminal->ClearButtonClick(deviceState()); }); });
    // Released, the next pass draws the bench again and undoes a zoom.
    connect(m_tabRow->ButtonHold, &QPushButton::toggled, this, [this](bool on) { m_scope.setHeld(on); });
    connect(m_tabRow->ButtonOpeningMarks, &QPushButton::toggled, m_terminal, &TerminalPage::setOpeningMarksShown);
    connect(m_tabRow->ButtonScopePng, &QPushButton::clicked, this, [this] {
        guarded(*m_ctx.messages, [this] {
            m_client->exportImage(m_terminal->ChartScope->toImage(m_terminal->ChartScope->size()), QDate::currentDate());
        });
    });
    connect(m_tabRow->ButtonScopeCsv, &QPushButton::clicked, this,
            [this] { guarded(*m_ctx.messages, [this] { m_client->exportScopeCurves(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { guarded(*m_ctx.messages, [&] { PageControl1Change(index); }); });
    connect(m_terminal, &TerminalPage::parameterChosen, this,
            [this](int row, int column) { m_session->parameterClick(row, column); });
    connectShortcuts();

    // The page control follows all four sides of the window; the two buttons
    // keep their place at the right end of the tab row.
    auto *layout = new PageLayout(central, {kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder});
    layout->setSmallest(central->minimumSize());
    layout->place(PageControl1, kAllSides);
    m_tabRow->placeIn(*layout);
    resize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder + statusBar()->sizeHint().height());
}

void FormMain::connectSession()
{
    connect(m_session, &BenchSession::usbIndicatorChanged, m_terminal, &TerminalPage::setUsbVisible);
    connect(m_session, &BenchSession::modePanelChanged, m_terminal, &TerminalPage::setModePanelVisible);
    connect(m_session, &BenchSession::wifiIndicatorChanged, m_terminal, &TerminalPage::setWifiVisible);
    connect(m_session, &BenchSession::messageShown, m_terminal, &TerminalPage::showMessage);
    connect(m_session, &BenchSession::messageHidden, m_terminal, &TerminalPage::hideMessage);
}

void FormMain::connectShortcuts()
{
    const auto on = [this](ShortcutAction action, QWidget *button, auto handler) {
        connect(addShortcut(this, action, button), &QShortcut::activated, this, handler);
    };
    const ShortcutAction pages[] = {ShortcutAction::TerminalPage, ShortcutAction::EtalonPage, ShortcutAction::ClientPage};
    for (int i = 0; i < 3; ++i) {
        on(pages[i], nullptr, [this, i] { PageControl1->setCurrentIndex(i); });
        PageControl1->setTabToolTip(i, keyText(pages[i]));
    }
    // As a click on the button would: what a cell holds typed goes into its
    // record first (a click takes the focus from the cell, a key does not).
    const auto click = [this](QPushButton *button) {
        if (m_client->commitTyping())
            button->click();
    };
    on(ShortcutAction::Report, m_client->BitBtnReport, [this, click] { click(m_client->BitBtnReport); });
    on(ShortcutAction::Mail, m_client->BitBtnEmail, [this, click] { click(m_client->BitBtnEmail); });
    // The new visit is shown where its odometer is typed next.
    QWidget *insertVisit = m_client->DBNavigator3->button(DBNavigator::Button::Insert);
    on(ShortcutAction::NewVisit, insertVisit, [this] {
        PageControl1->setCurrentIndex(2);
        if (m_client->commitTyping())
            m_client->DBNavigator3->click(DBNavigator::Button::Insert);
    });
}

void FormMain::connectImageViewer(FormImage *formImage) { m_etalon->setViewer(formImage); }

void FormMain::connectSetup(FormSetup *formSetup)
{
    connect(m_tabRow->BitBtnSetup, &QPushButton::clicked, formSetup, [this, formSetup] { formSetup->showOver(this); });
    // The Client page asks it whether visits of earlier days may be changed.
    m_pastDatesAllowed = [setup = QPointer<FormSetup>(formSetup)] { return setup && setup->pastDatesAllowed(); };
    // Its "Update" button mails the bench's update request.
    connect(formSetup, &FormSetup::updateRequested, this, [this] {
        if (m_mail)
            m_mail->mailUpdateRequest();
    });
    // The account the mails go out from, on a page of its own over the dialog.
    connect(formSetup, &FormSetup::mailAccountRequested, this, [this, formSetup] {
        if (!m_mailPage) {
            MailAccountPageContext page;
            page.accountFile = m_paths.mailFile;
            page.secrets = m_ctx.secretStore;
            page.timers = m_ctx.timers;
            page.messages = m_ctx.messages;
            page.transport = m_ctx.mailTransport;
            m_mailPage = new MailAccountPage(page, formSetup);
        }
        guarded(*m_ctx.messages, [this] { m_mailPage->load(); });
        m_mailPage->show();
        m_mailPage->raise();
        m_mailPage->activateWindow();
    });
    // The tolerances may have changed meanwhile: the visit is judged by them anew.
    connect(formSetup, &FormSetup::closed, this, [this] {
        if (!m_store.TableData.isActive())
            return;
        guarded(*m_ctx.messages, [this] {
            showSettingsColours();
            readTolerances();
            m_client->diagnosisChange();
        });
    });
}

void FormMain::readTolerances()
{
    std::vector<std::string> refused;
    m_tolerances = brx::readTolerances(m_store.db, &refused);
    for (const std::string &name : refused)
        m_ctx.messages->warning(tr("The workshop's tolerance %1 is no usable value: its default is used.")
                                    .arg(QString::fromStdString(name)));
}

void FormMain::buildBackups()
{
    BackupsContext backups;
    backups.store = &m_store;
    backups.messages = m_ctx.messages;
    backups.timers = m_ctx.timers;
    backups.window = this;
    backups.chooseTarget = m_ctx.chooseBackupTarget;
    backups.chooseBackup = m_ctx.chooseBackup;
    backups.chooseKeep = m_ctx.chooseBackupKeep;
    // The pages keep off the tables while the store is being replaced.
    backups.releaseStore = [this] {
        centralWidget()->setEnabled(false);
        m_placesBeforeRestore = {m_store.TableKl.recNo(), m_store.TableEt.recNo()};
        m_store.close();
    };
    backups.reopenStore = [this](bool restored) {
        centralWidget()->setEnabled(true);
        reopenStore(restored);
    };
    m_backups = new Backups(backups, this);
    m_backups->addTo(statusBar());
    statusBar()->addPermanentWidget(m_backups->StatusBackup);
    statusBar()->addPermanentWidget(m_backups->BitBtnBackupCancel);
    statusBar()->addPermanentWidget(m_backups->BitBtnBackup);
}

void FormMain::reopenStore(bool restored)
{
    m_store.open(storeFolder());
    readTolerances();
    m_client->clientSelection();
    // A restored store comes back to its own saved places, the store that
    // stayed to where the user was.
    if (restored) {
        m_store.restorePositions();
    } else {
        m_store.TableKl.setRecNo(m_placesBeforeRestore[0]);
        m_store.TableEt.setRecNo(m_placesBeforeRestore[1]);
    }
    FormActivate();
}

void FormMain::FormCreate()
{
    // The help file, relative to the working folder.
    m_helpFile = QStringLiteral("BrX-Terminal.chm");

    // The session on the database folder and the tables; TableWork stays closed.
    m_store.open(storeFolder());
    // The store opened, but without what an older store lacked (the workshop
    // settings): said once here, and the program goes on with the defaults.
    if (const QString notice = m_store.db.openNotice(); !notice.isEmpty())
        m_ctx.messages->warning(notice);
    readTolerances();
    // From here on each page follows its table's current record.
    m_store.TableKl.afterScroll = [this](store::Table &) { m_client->clientSelection(); };
    m_store.TableEt.afterScroll = [this](store::Table &) {
        m_etalon->showCurrentEtalon();
        m_terminal->showScope();
    };
    m_store.TableData.afterScroll = [this](store::Table &) { m_client->visitSelection(); };
    m_store.TableKl.afterInsert = [this](store::Table &) { m_client->clientInsert(); };
    m_store.TableData.afterInsert = [this](store::Table &) { m_client->visitInsert(); };
    // The visits of the current client.
    m_client->clientSelection();
    PageControl1->setCurrentIndex(0);
    VisitReportContext report;
    report.db = &m_store.db;
    report.clients = &m_store.TableKl;
    report.visits = &m_store.TableData;
    report.window = this;
    report.messages = m_ctx.messages;
    report.openUrl = m_ctx.openUrl;
    m_report = std::make_unique<VisitReport>(report);
    ReportMailContext mail;
    mail.messages = m_ctx.messages;
    mail.settings = &m_store.TableBrovo;
    mail.clients = &m_store.TableKl;
    mail.visits = &m_store.TableData;
    mail.produceReport = [this] { return m_report->reportForMail(); };
    mail.device = [this]() -> DeviceState & { return deviceState(); };
    mail.accountFile = m_paths.mailFile;
    mail.transport = m_ctx.mailTransport;
    mail.secrets = m_ctx.secretStore;
    mail.timers = m_ctx.timers;
    mail.window = this;
    m_mail = std::make_unique<ReportMail>(mail);
    // The positions of the last run.
    m_store.restorePositions();
}

QString FormMain::storeFolder() const
{
    return m_ctx.databaseFolder.isEmpty() ? m_paths.databaseFolder : m_ctx.databaseFolder;
}

void FormMain::FormActivate()
{
    for (int c = 0; c < 6; ++c)
        seriesTable.trace(c) = m_terminal->traces[std::size_t(c)];
    m_scope.clearPoints();
    m_terminal->showScope();
    showSettingsColours();
}

void FormMain::showSettingsColours()
{
    if (!m_store.TableBrovo.isActive())
        return;
    applySettingsColours(settingsColours(m_store.TableBrovo), seriesTable, *m_etalon->SeriesExamleEtalon,
                         *m_terminal->SeriesEtalon);
    m_terminal->ChartScope->replot();
}

void FormMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_ctx.help->quit();
    m_backups->cancel();
    if (!m_store.TableBrovo.isActive())
        return;
    // Whatever was typed is kept; a record the store refuses is reported, and
    // the positions are saved all the same.
    guarded(*m_ctx.messages, [this] { m_store.postPending(); });
    guarded(*m_ctx.messages, [this] { m_store.savePositions(); });
    m_store.closeAtShutdown();
}

void FormMain::FormKeyUp(int key)
{
    if (key != Qt::Key_F1)
        return;
    const QString problem = m_ctx.help->showTopic(m_helpFile, 100);
    if (!problem.isEmpty())
        m_ctx.messages->error(problem);
}

bool FormMain::eventFilter(QObject *watched, QEvent *e)
{
    // Key preview: F1 works whatever control has the focus. The release is
    // taken here, so it is not handed on to each parent of that control again.
    if (e->type() == QEvent::KeyRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(e);
        if (w && w->window() == this && !key->isAutoRepeat() && key->key() == Qt::Key_F1) {
            FormKeyUp(key->key());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void FormMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The colours are right from the first showing, also where no window
    // manager reports an activation. The window's own handle, as the
    // activations give it: the activation of this first showing, or a return
    // from the task bar, does not count again.
    if (m_activation.activated(windowHandle(), windowHandle()))
        guarded(*m_ctx.messages, [this] { FormActivate(); });
}

void FormMain::closeEvent(QCloseEvent *e)
{
    // An action still waits for the store's server: closing now would close
    // the tables under it. The user closes again once it is over.
    if (m_store.db.isWaiting()) {
        e->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(e);
    qApp->quit();
}

void FormMain::applicationIdle()
{
    const view::PageModel model = view::describePage(m_session->state(), m_scope, m_work);
    m_terminal->apply(model, PageControl1->currentIndex() == 0);
    showLinkStatus();
}

void FormMain::showLinkStatus()
{
    // The mode panel shows exactly while frames flow. The text is made anew
    // only when the link changed, not on every pass.
    const std::array<int, 4> link{m_session->usbClaimed(), m_session->modePanelVisible(), m_session->wifiVisible(),
                                  deviceState().modelCode()};
    const QString problem = QString::fromStdString(m_session->usbProblem());
    if (link == m_shownLink && problem == m_shownUsbProblem)
        return;
    m_shownLink = link;
    m_shownUsbProblem = problem;
    StatusLink->setText(linkStatusText(link[0], link[1], link[2], link[3], m_ctx.demoBench, problem));
}

void FormMain::PageControl1Change(int index)
{
    m_tabRow->showFor(index);
    // Without a pulse width from the bench (none connected yet) the axis stays
    // as it is: one millisecond would show nothing of a curve.
    if (index == 1 && deviceState().pulseWidth > 0)
        m_etalon->setTimeAxisEnd(view::etalonAxisMax(deviceState().pulseWidth));
}

} // namespace brx
