#pragma once

#include "app/ActivationFilter.h"
#include "app/Paths.h"
#include "app/StoreSession.h"
#include "device/BenchMessage.h"
#include "device/CommandOutput.h"
#include "device/DeviceState.h"
#include "device/FrameDecoder.h"
#include "device/Keypad.h"
#include "device/UsbLink.h"
#include "view/PageModel.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace brx {

class Chart;
class ChartSeries;
class Help;
class HidAccess;
class HidBackend;
class TerminalPage;
class UdpLink;
class Messages;
class Timer;
class TimerFactory;

// What the main window is built on; tests hand in their own.
struct FormMainContext {
    TimerFactory *timers = nullptr; // default: real timers
    Messages *messages = nullptr;   // default: message boxes
    Help *help = nullptr;           // default: the system's help viewer
    QString executableFile;         // default: this program's executable
    QString databaseFolder;         // default: derived from executableFile
    HidAccess *hid = nullptr;       // default: the HID access layer over hidBackend
    HidBackend *hidBackend = nullptr; // default: the system's HID devices
    int udpPort = 8080;             // the bench's status datagrams
};

// The main window. It wires the components together; the logic lives in the
// classes it calls.
class FormMain : public QMainWindow, private DecoderHooks, private MessageView, private LinkIndicators {
    Q_OBJECT
public:
    explicit FormMain(const FormMainContext &context = {}, QWidget *parent = nullptr);
    ~FormMain() override;

    // BitBtnSetup shows this settings dialog, without making it modal.
    void connectSetup(QWidget *formSetup);

    // The error that stopped FormCreate, or empty when start-up completed.
    QString startupError() const { return m_startupError; }

    DeviceState &deviceState() { return m_state; }
    StoreSession &store() { return m_store; }
    const PathTable &paths() const { return m_paths; }

    // The fifteen chart series shared by the live view, the visit curves and the report.
    std::array<ChartSeries *, 15> seriesTable{};
    Chart *chartReport() const { return m_chartReport.get(); }

    // Entry points of the device links (user-interface thread).
    void decodeFrame(const std::uint8_t *data, std::size_t size);
    void decodeDatagram(const std::uint8_t *data, std::size_t size);
    // One idle pass: brings the page up to date with the device state.
    void applicationIdle();

    UsbLink &usbLink() { return *m_usb; }
    Keypad &keypad() { return *m_keypad; }
    UdpLink &udpLink() { return *m_udp; }

    // Reactions that later parts of the program provide.
    std::function<void()> visitSelection;    // the current visit changed
    std::function<void()> showCurrentEtalon; // the current etalon changed

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildWindow();
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormKeyUp(int key);
    void clientSelection();
    void ChartScopeMouseUp(Qt::MouseButton button, QPointF pixel);
    void ClearButtonClick();
    void PageControl1Change(int index);
    void createChartReport();

    // DecoderHooks
    bool hasCurrentDevice() const override;
    void sendKeepAlive() override;
    void linkAlive() override;
    void benchMessage(int code) override;
    void restartKeepAlive() override;
    void datagramReceived() override;
    // MessageView
    void showMessage(const std::string &utf8) override;
    void hideMessage() override;
    // LinkIndicators
    void setUsbVisible(bool on) override;
    void setModePanelVisible(bool on) override;
    void setWifiVisible(bool on) override;
    void createLinks();

    FormMainContext m_ctx;
    std::unique_ptr<TimerFactory> m_ownTimers;
    std::unique_ptr<Messages> m_ownMessages;
    std::unique_ptr<Help> m_ownHelp;

    DeviceState m_state;
    PathTable m_paths;
    QString m_helpFile;
    StoreSession m_store;
    QString m_startupError;
    ActivationFilter m_activation;

    std::unique_ptr<Timer> m_idle;
    std::unique_ptr<Timer> m_timerMessage;
    std::unique_ptr<BenchMessage> m_benchMessage;
    std::unique_ptr<HidBackend> m_ownHidBackend;
    std::unique_ptr<HidAccess> m_ownHid;
    std::unique_ptr<Timer> m_timerUsb;
    std::unique_ptr<Timer> m_timerKey;
    std::unique_ptr<Timer> m_imHere;
    std::unique_ptr<Timer> m_timerUdp;
    std::unique_ptr<UsbLink> m_usb;
    std::unique_ptr<CommandOutput> m_commands;
    std::unique_ptr<Keypad> m_keypad;
    UdpLink *m_udp = nullptr;
    view::TraceSet m_traces;

    QWidget *m_central = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *BitBtnSetup = nullptr;
    TerminalPage *m_terminal = nullptr;
    Chart *ChartScope = nullptr;
    QFrame *PanelMessage = nullptr;
    QFrame *PanelClean = nullptr;
    QFrame *PanelMode = nullptr;
    Chart *ChartEtalon = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    Chart *ChartBar = nullptr;
    std::unique_ptr<Chart> m_chartReport; // off-screen, never shown
    ChartSeries *SeriesEtalon = nullptr;
    ChartSeries *Series7 = nullptr;
    ChartSeries *SeriesExamleEtalon = nullptr;
    ChartSeries *PointSeries1 = nullptr;
};

} // namespace brx
