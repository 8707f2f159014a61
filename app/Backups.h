#pragma once

#include "store/Backup.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace brx {

class Messages;
class StoreSession;
class Timer;
class TimerFactory;

// What the backups are done with; tests hand in their own file choice.
struct BackupsContext {
    StoreSession *store = nullptr;
    Messages *messages = nullptr;
    TimerFactory *timers = nullptr;
    QWidget *window = nullptr;
    // The file a backup is written to (empty: cancelled), offered `proposed`.
    std::function<QString(const QString &proposed)> chooseTarget;
    // The backup to restore from (empty: cancelled), looked for in `folder`.
    std::function<QString(const QString &folder)> chooseBackup;
    // How many automatic backups to keep (0: cancelled), offered `current`.
    std::function<int(int current)> chooseKeep;
    // Around a restore: the window lets go of the store, and takes it up again
    // (`restored`: whether it is another store now). Throws StoreError when
    // the store cannot be opened again.
    std::function<void()> releaseStore;
    std::function<void(bool restored)> reopenStore;
};

// The store's backups: the automatic one of each day at start, one on
// demand, and the restore from a backup while the program runs. Each long
// step runs a little at a time from the event loop (the timer
// `TimerBackup`), and the status line shows how far it got. One at a time.
class Backups : public QObject {
    Q_OBJECT
public:
    explicit Backups(const BackupsContext &context, QObject *parent = nullptr);
    ~Backups() override;

    // The button of the status line with the backup menu, and the line's note
    // of a backup under way.
    QToolButton *BitBtnBackup = nullptr;
    QLabel *StatusBackup = nullptr;
    // Calls off what is under way; shown while something is.
    QToolButton *BitBtnBackupCancel = nullptr;
    void addTo(QWidget *statusLine);

    // Makes today's automatic backup when there is none yet, then keeps the
    // newest of them as many as this workplace says.
    void startDaily();
    void backupNow();
    void restore();
    void chooseKeep();

    bool busy() const { return bool(m_job); }
    // Drops what is under way before the store closes: nothing of it is left.
    void cancel();
    // The user calls off what is under way: nothing of it is left, and a
    // restore gives the store back as it was.
    void cancelByUser();

signals:
    // A backup or restore is over (done, refused or failed).
    void finished();

private:
    using Done = std::function<void()>;
    using Failed = std::function<void(const QString &)>;
    // Runs `job` from the event loop; `done`, `failed` or (called off by the
    // user) `cancelled` follows.
    void run(std::unique_ptr<store::StepJob> job, const QString &what, Done done, Failed failed, Done cancelled = {});
    void tick();
    void end();
    void restoreFrom(const QString &file, store::BackupSummary summary);
    QString folder() const;

    BackupsContext m_ctx;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<store::StepJob> m_job;
    QString m_what;
    Done m_done;
    Failed m_failed;
    Done m_cancelled;
    QMenu *m_menu = nullptr;
};

} // namespace brx
