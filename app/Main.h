#pragma once

#include "app/ActivationFilter.h"
#include "app/Paths.h"
#include "app/StoreSession.h"
#include "app/SeriesTable.h"
#include "diagnosis/Tolerances.h"
#include "scope/ScopeModel.h"
#include "view/PageModel.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QUrl;

namespace brx {

class BenchSession;
class Backups;
struct TabRow;
class Chart;
class ClientPage;
class EtalonPage;
class FormImage;
class FormSetup;
struct PhotoFileRequest;
class Help;
class HidAccess;
class HidBackend;
class InstanceLock;
class Messages;
class TerminalPage;
class Timer;
class TimerFactory;
class VisitReport;
class ReportMail;
class MailTransport;
class MailAccountPage;
class SecretStore;
struct DeviceState;

// What the main window is built on; tests hand in their own.
struct FormMainContext {
    TimerFactory *timers = nullptr;   // default: real timers
    Messages *messages = nullptr;     // default: message boxes
    Help *help = nullptr;             // default: the system's help viewer
    QString executableFile;           // default: this program's executable
    QString userDataFolder;           // default: the user's data location (see Paths)
    QString databaseFolder;           // default: derived from executableFile and userDataFolder
    HidAccess *hid = nullptr;         // default: the HID access layer over hidBackend
    HidBackend *hidBackend = nullptr; // default: the system's HID devices
    bool demoBench = false;           // hidBackend is the simulated bench of --demo
    int udpPort = 8080;               // the bench's status datagrams; 0: any free port
    // Asks for an etalon photo file (empty: cancelled); unset, a file dialog.
    std::function<QString(QWidget *, const PhotoFileRequest &)> choosePhoto;
    MailTransport *mailTransport = nullptr; // default: the mail server of mail.ini's account
    // Asks where to save an export, proposing a file name in the data folder
    // (empty: cancelled); unset, a file dialog.
    std::function<QString(QWidget *, const QString &proposed)> chooseExportFile;
    // Opens a kept report or their folder (false: nothing took it); unset, the desktop's programs.
    std::function<bool(const QUrl &)> openUrl;
    SecretStore *secretStore = nullptr;     // default: the system's secret store (the mail password)
    // Where a backup goes and which one a restore takes (empty: cancelled);
    // unset, file dialogs. How many daily backups to keep; unset, a number dialog.
    std::function<QString(const QString &proposed)> chooseBackupTarget;
    std::function<QString(const QString &folder)> chooseBackup;
    std::function<int(int current)> chooseBackupKeep;
};

// The main window: builds the windows, pages and the bench session and
// connects them. What they do lives in their own classes.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(const FormMainContext &context = {}, QWidget *parent = nullptr);
    ~FormMain() override;

    // A double-click on the etalon photo opens it in this viewer.
    void connectImageViewer(FormImage *formImage);
    // BitBtnSetup shows this settings dialog over the main window, without
    // making it modal; its past-dates permission rules the flow figures.
    void connectSetup(FormSetup *formSetup);

    // The error that stopped start-up, or empty when it completed.
    QString startupError() const { return m_startupError; }

    BenchSession &session() { return *m_session; }
    DeviceState &deviceState();
    StoreSession &store() { return m_store; }
    const PathTable &paths() const { return m_paths; }
    TerminalPage &terminalPage() { return *m_terminal; }
    EtalonPage &etalonPage() { return *m_etalon; }
    ClientPage &clientPage() { return *m_client; }
    // What the scope shows: the live traces, the etalon, the marked points.
    ScopeModel &scope() { return m_scope; }

    // The scope's six traces, which the settings colours go to.
    SeriesTable seriesTable;
    // The store's backups and the restore (the status line's menu).
    Backups &backups() { return *m_backups; }
    // The visit report behind the Report button; null until the store is open.
    VisitReport *visitReport() const { return m_report.get(); }

    // One idle pass: the page shows the device state as the session keeps it.
    void applicationIdle();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildWindow();
    void connectSession();
    // The keys of the pages, the report, the mail and a new visit.
    void connectShortcuts();
    void FormCreate();
    // The workshop's tolerances from the store, for judging the injectors.
    void readTolerances();
    // The colours of the settings row on the traces and the etalon lines.
    void showSettingsColours();
    // After a restore, or one that failed: the store is taken up again and
    // every page shows what it holds.
    void reopenStore(bool restored);
    void buildBackups();
    void FormActivate();
    void FormClose();
    void FormKeyUp(int key);
    void PageControl1Change(int index);
    QString storeFolder() const;
    void showLinkStatus();

    FormMainContext m_ctx;
    std::unique_ptr<TimerFactory> m_ownTimers;
    std::unique_ptr<Messages> m_ownMessages;
    std::unique_ptr<SecretStore> m_ownSecrets;
    std::unique_ptr<Help> m_ownHelp;

    BenchSession *m_session = nullptr;
    PathTable m_paths;
    QString m_helpFile;
    std::unique_ptr<InstanceLock> m_instanceLock;
    StoreSession m_store;
    QString m_startupError;
    ActivationFilter m_activation;
    bool m_closed = false;
    std::array<int, 4> m_shownLink{-1, -1, -1, -1}; // what the status line says
    QString m_shownUsbProblem;
    // Whether visits of earlier days may be changed: the settings dialog's say.
    std::function<bool()> m_pastDatesAllowed;
    diagnosis::Tolerances m_tolerances;

    std::unique_ptr<Timer> m_idle;
    ScopeModel m_scope;
    view::SampleBuffer m_work{};

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet2 = nullptr;
    std::unique_ptr<TabRow> m_tabRow;
    QLabel *StatusLink = nullptr;
    TerminalPage *m_terminal = nullptr;
    EtalonPage *m_etalon = nullptr;
    ClientPage *m_client = nullptr;
    std::unique_ptr<VisitReport> m_report;
    std::unique_ptr<ReportMail> m_mail;
    // Made when first asked for, a window of the settings dialog (which may go first).
    QPointer<MailAccountPage> m_mailPage;
    Backups *m_backups = nullptr;
    std::array<int, 2> m_placesBeforeRestore{0, 0}; // client and etalon
};

} // namespace brx
