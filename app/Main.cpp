#include "app/Main.h"

#include "app/Messages.h"
#include "clients/ClientSelection.h"
#include "device/HidController.h"
#include "device/UdpLink.h"
#include "platform/Help.h"
#include "platform/HidApiBackend.h"
#include "platform/QtTimer.h"
#include "view/IdlePass.h"
#include "view/ScopeInteraction.h"
#include "view/TerminalPage.h"
#include "widgets/Chart.h"
#include "widgets/Make.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>

namespace brx {
namespace {

constexpr int kClientWidth = 1051;
constexpr int kClientHeight = 595;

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
    if (!m_ctx.help) {
        m_ownHelp = std::make_unique<SystemHelp>();
        m_ctx.help = m_ownHelp.get();
    }
    if (m_ctx.executableFile.isEmpty())
        m_ctx.executableFile = QCoreApplication::applicationFilePath();

    // 1. Components with their design settings.
    buildWindow();
    m_timerMessage = m_ctx.timers->create("TimerMessage", 2000);
    m_benchMessage = std::make_unique<BenchMessage>(static_cast<MessageView &>(*this), *m_timerMessage);
    createLinks();

    // 2. Initial device state: all zero; the link indicators hidden.
    m_state = DeviceState{};
    m_state.cleaningStep = 0;
    m_terminal->ImageUsb->hide();
    m_terminal->ImageWiFi->hide();

    // 3. The folders.
    m_paths = computePaths(m_ctx.executableFile);

    // 6. The cleaning chart lies exactly over the scope.
    PanelClean->setGeometry(ChartScope->geometry());
    // 7. Marked points stay in the order added; the scope shows them through Series7.
    Series7->shareDataWith(*PointSeries1);
    Series7->setMarkText([this](int i) { return QString::fromStdString(view::markText(PointSeries1->x(i))); });

    // 8. Head the flow grid.
    for (int c = 1; c <= 6; ++c)
        StringGrid1->setItem(0, c, new QTableWidgetItem(QString::number(c)));
    StringGrid1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("до")));
    StringGrid1->setItem(2, 0, new QTableWidgetItem(QStringLiteral("после")));

    // 9. FormCreate; an error in it skips its remaining steps.
    try {
        FormCreate();
    } catch (const std::exception &e) {
        m_startupError = QString::fromUtf8(e.what());
    }

    // 4. The idle refresh: a pass every 20 ms once the event loop runs, that is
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
}

FormMain::~FormMain()
{
    qApp->removeEventFilter(this);
    // The bench is released before the access layer that holds it goes.
    m_usb.reset();
}

void FormMain::createLinks()
{
    // USB: the access layer, the bench link with its watchdog, commands and keypad.
    if (!m_ctx.hid) {
        if (!m_ctx.hidBackend) {
            m_ownHidBackend = std::make_unique<HidApiBackend>();
            m_ctx.hidBackend = m_ownHidBackend.get();
        }
        m_ownHid = std::make_unique<HidController>(*m_ctx.hidBackend);
        m_ctx.hid = m_ownHid.get();
    }
    m_timerUsb = m_ctx.timers->create("TimerUsb", 1000);
    m_usb = std::make_unique<UsbLink>(*m_ctx.hid, *m_timerUsb, static_cast<LinkIndicators &>(*this));
    m_usb->onFrame = [this](const std::uint8_t *frame, std::size_t size) { decodeFrame(frame, size); };
    m_commands = std::make_unique<CommandOutput>(*m_usb);
    m_timerKey = m_ctx.timers->create("TimerKey", 700);
    m_imHere = m_ctx.timers->create("ImHere", 200);
    m_keypad = std::make_unique<Keypad>([this](std::uint8_t code) { m_commands->send(code); }, *m_timerKey, *m_imHere);
    connect(m_terminal, &TerminalPage::parameterChosen, this,
            [this](int row, int column) { m_keypad->parameterClick(row, column); });

    // WiFi: status datagrams; a port in use switches the link off, not the program.
    m_timerUdp = m_ctx.timers->create("TimerUDP", 2500, true);
    m_timerUdp->onTimeout = [this] { setWifiVisible(false); };
    m_udp = new UdpLink([this](const std::uint8_t *d, std::size_t n) { decodeDatagram(d, n); }, this);
    const QString udpProblem = m_udp->listen(quint16(m_ctx.udpPort));
    if (!udpProblem.isEmpty())
        m_ctx.messages->warning(udpProblem);
}

void FormMain::buildWindow()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("BrovoX Terminal"));
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(8);
    setFont(font);

    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("FormMainClient"));
    m_central->setContentsMargins(5, 5, 5, 5);
    setCentralWidget(m_central);
    resize(kClientWidth + 10, kClientHeight + 10);

    PageControl1 = makeChild<QTabWidget>(m_central, "PageControl1", {5, 13, kClientWidth, 590});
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
    ClearButton = makeChild<QPushButton>(m_central, "ClearButton", {860, 8, 110, 25});
    ClearButton->setText(QStringLiteral("Сброс графиков"));
    BitBtnSetup = makeChild<QPushButton>(m_central, "BitBtnSetup", {kClientWidth - 70, 8, 70, 25});
    BitBtnSetup->setText(QStringLiteral("⚙"));
    BitBtnSetup->setToolTip(QStringLiteral("Настройка"));

    // Terminal page: the scope at the left, the keypad and the mode panel at its right.
    m_terminal = new TerminalPage(
        TabSheet1, [this](int code) { m_keypad->press(code); }, [this] { m_keypad->release(); });
    m_terminal->setObjectName(QStringLiteral("TerminalPage"));
    ChartScope = m_terminal->ChartScope;
    SeriesEtalon = m_terminal->SeriesEtalon;
    Series7 = m_terminal->Series7;
    PanelMessage = m_terminal->PanelMessage;
    PanelClean = m_terminal->PanelClean;
    PanelMode = m_terminal->PanelMode;

    connect(ChartScope, &Chart::mouseUp, this, [this](Qt::MouseButton b, QPointF at) {
        guarded(*m_ctx.messages, [&] { ChartScopeMouseUp(b, at); });
    });
    connect(ClearButton, &QPushButton::clicked, this, [this] { guarded(*m_ctx.messages, [this] { ClearButtonClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { guarded(*m_ctx.messages, [&] { PageControl1Change(index); }); });

    // Etalon page.
    ChartEtalon = makeChild<Chart>(TabSheet4, "ChartEtalon", {0, 0, 668, 430});
    ChartEtalon->xAxis->setRange(0, 24);
    SeriesExamleEtalon = ChartEtalon->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("SeriesExamleEtalon"));
    // The marked points live here, never drawn; the scope shows them through Series7.
    PointSeries1 = ChartEtalon->addSeries(ChartSeries::Kind::Point, QStringLiteral("PointSeries1"));
    PointSeries1->setVisible(false);

    // Client page.
    StringGrid1 = makeChild<QTableWidget>(TabSheet2, "StringGrid1", {560, 300, 7 * 45 + 4, 3 * 24 + 4});
    StringGrid1->setRowCount(3);
    StringGrid1->setColumnCount(7);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(45);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    ChartBar = makeChild<Chart>(TabSheet2, "ChartBar", {0, 0, 400, 250});
    ChartBar->addSeries(ChartSeries::Kind::Point, QStringLiteral("SeriesFlowBefore"));
    ChartBar->addSeries(ChartSeries::Kind::Point, QStringLiteral("SeriesFlowAfter"));
    ChartBar->hide();
}

void FormMain::connectSetup(QWidget *formSetup)
{
    connect(BitBtnSetup, &QPushButton::clicked, formSetup, [formSetup] {
        formSetup->show();
        formSetup->raise();
        formSetup->activateWindow();
    });
}

void FormMain::FormCreate()
{
    // 1. The folders once more (same result).
    m_paths = computePaths(m_ctx.executableFile);
    // 2. The help file, relative to the working folder.
    m_helpFile = QStringLiteral("BrX-Terminal.chm");
    // 3.-7. The session on the database folder and the tables; TableWork stays closed.
    const QString folder = m_ctx.databaseFolder.isEmpty() ? m_paths.databaseFolder : m_ctx.databaseFolder;
    m_store.open(folder);
    // From here on each table follows its current record.
    m_store.TableKl.afterScroll = [this](store::Table &) { clientSelection(); };
    m_store.TableEt.afterScroll = [this](store::Table &) {
        if (showCurrentEtalon)
            showCurrentEtalon();
    };
    m_store.TableData.afterScroll = [this](store::Table &) {
        if (visitSelection)
            visitSelection();
    };
    // 8. The visits of the current client.
    clientSelection();
    // 9. The first page.
    PageControl1->setCurrentIndex(0);
    // 10. The report chart.
    createChartReport();
    // 11. The positions of the last run.
    m_store.restorePositions();
}

void FormMain::clientSelection()
{
    selectClientVisits(m_store.TableKl, m_store.TableData);
    if (visitSelection)
        visitSelection();
}

void FormMain::createChartReport()
{
    m_chartReport = std::make_unique<Chart>();
    m_chartReport->setObjectName(QStringLiteral("ChartReport"));
    m_chartReport->resize(400, 250);
    m_chartReport->assignSettings(*ChartScope);
    m_chartReport->legend->setVisible(false);
    for (int c = 0; c < 6; ++c)
        seriesTable[6 + c] = m_chartReport->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("ReportSeries%1").arg(c + 1));
    seriesTable[13] = m_chartReport->addSeries(ChartSeries::Kind::FastLine, QStringLiteral("ReportSeriesEtalon"));
    seriesTable[14] = m_chartReport->addSeries(ChartSeries::Kind::Point, QStringLiteral("ReportPoints"));
    seriesTable[14]->assignFrom(*PointSeries1);
}

void FormMain::FormActivate()
{
    for (int c = 0; c < 6; ++c)
        seriesTable[c] = m_terminal->traces[c];
    PointSeries1->clear();
    if (!m_store.TableBrovo.isActive())
        return;
    for (int c = 0; c < 6; ++c)
        seriesTable[c]->setColor(colorFromValue(m_store.TableBrovo.asInteger(QStringLiteral("Color%1").arg(c + 1))));
    const QColor etalon = colorFromValue(m_store.TableBrovo.asInteger(QStringLiteral("ColorEt")));
    SeriesExamleEtalon->setColor(etalon);
    SeriesEtalon->setColor(etalon);
    if (m_chartReport) {
        for (int c = 0; c < 6; ++c)
            seriesTable[6 + c]->setColor(seriesTable[c]->color());
        seriesTable[13]->setColor(SeriesExamleEtalon->color());
    }
    ChartScope->replot();
}

void FormMain::FormClose()
{
    m_ctx.help->quit();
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

void FormMain::closeEvent(QCloseEvent *e)
{
    FormClose();
    QMainWindow::closeEvent(e);
    qApp->quit();
}

void FormMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The page control follows all four sides of the window.
    if (PageControl1 && m_central)
        PageControl1->setGeometry(5, 13, m_central->width() - 10, m_central->height() - 18);
}

void FormMain::decodeFrame(const std::uint8_t *data, std::size_t size) { brx::decodeFrame(m_state, data, size, *this); }

void FormMain::decodeDatagram(const std::uint8_t *data, std::size_t size)
{
    brx::decodeDatagram(m_state, data, size, *this);
}

void FormMain::applicationIdle()
{
    const view::PageModel model = view::computePass(m_state, m_traces);
    m_terminal->apply(model, m_traces, PageControl1->currentIndex() == 0);
    m_keypad->sendPendingParameter();
}

void FormMain::ChartScopeMouseUp(Qt::MouseButton button, QPointF pixel)
{
    const QPointF at = ChartScope->toAxes(pixel);
    const auto b = button == Qt::LeftButton    ? view::MouseButton::Left
                   : button == Qt::RightButton ? view::MouseButton::Right
                                               : view::MouseButton::Other;
    switch (view::scopeMouseUp(b, m_state.mode, at.x(), PointSeries1->count())) {
    case view::PointAction::Add: PointSeries1->addPoint(at.x(), at.y()); break;
    case view::PointAction::RemoveLast: PointSeries1->removeLast(); break;
    case view::PointAction::None: return;
    }
    ChartScope->replot();
}

void FormMain::ClearButtonClick()
{
    view::clearSamples(m_state);
    for (int c = 0; c < 6; ++c)
        if (seriesTable[c])
            seriesTable[c]->clear();
    PointSeries1->clear();
    m_terminal->invalidateTraces();
    ChartScope->replot();
}

void FormMain::PageControl1Change(int index)
{
    ClearButton->setVisible(index == 0);
    if (index == 1) {
        ChartEtalon->xAxis->setRangeUpper(view::etalonAxisMax(m_state.pulseWidth));
        ChartEtalon->replot();
    }
}

bool FormMain::hasCurrentDevice() const { return m_usb->currentDevice() != nullptr; }
void FormMain::sendKeepAlive() { m_commands->send(Keypad::kKeepAlive); }
void FormMain::linkAlive() { m_usb->watchdogRestart(); }
void FormMain::benchMessage(int code) { m_benchMessage->apply(code); }
void FormMain::restartKeepAlive() { m_keypad->keepAliveRestart(); }
void FormMain::datagramReceived()
{
    m_timerUdp->restart();
    setWifiVisible(true);
}

void FormMain::setUsbVisible(bool on) { m_terminal->ImageUsb->setVisible(on); }
void FormMain::setModePanelVisible(bool on) { PanelMode->setVisible(on); }
void FormMain::setWifiVisible(bool on)
{
    // Both indicators share one place; USB, the link that drives the bench, wins.
    m_terminal->ImageWiFi->setVisible(on);
    m_terminal->ImageUsb->raise();
}

void FormMain::showMessage(const std::string &utf8)
{
    m_terminal->PanelMessageText->setText(QString::fromStdString(utf8));
    PanelMessage->show();
    PanelMessage->raise();
}

void FormMain::hideMessage() { PanelMessage->hide(); }

} // namespace brx
