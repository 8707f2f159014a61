/*
 * Runs the store's backups and restores as step jobs, one at a time, advanced by a timer from the
 * event loop. `run` stores the job and its follow-ups (`done`, `failed`, `cancelled`), shows the
 * status note and the Cancel button, and enables the timer. `tick` does one step per timeout and,
 * once the job is over or throws, clears everything through `end` before calling the follow-up. A
 * restore chains three jobs: a check of the chosen file, a backup of the current store, then the
 * restore itself between releasing and reopening the store. A set `m_job` is what `busy` reports,
 * so `startDaily`, `backupNow` and `restore` all stop while one runs.
 */
#include "app/Backups.h"

#include "app/StoreSession.h"
#include "platform/Timer.h"
#include "store/StoreError.h"
#include "widgets/Messages.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace brx {

using namespace store;

namespace {

// Between two steps the user's own events go first.
constexpr int kTickMs = 10;

// Day first and a 24-hour clock; it is used in the restore question and in the message after a
// restore.
QString shownDate(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

} // namespace

// A chooser the context already holds is kept, so tests can hand in their own and no dialog opens.
// The timer is created here, but it runs only between `run`, which enables it, and `end`, which
// disables it.
Backups::Backups(const BackupsContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    // Unless told otherwise, the user chooses in the system's dialogs.
    const QString filter = tr("Backups (*.brx-backup)");
    if (!m_ctx.chooseTarget)
        m_ctx.chooseTarget = [this, filter](const QString &proposed) {
            return QFileDialog::getSaveFileName(m_ctx.window, tr("Make a backup"), proposed, filter);
        };
    if (!m_ctx.chooseBackup)
        m_ctx.chooseBackup = [this, filter](const QString &folder) {
            return QFileDialog::getOpenFileName(m_ctx.window, tr("Restore from a backup"), folder, filter);
        };
    if (!m_ctx.chooseKeep)
        m_ctx.chooseKeep = [this](int current) {
            bool ok = false;
            const int keep =
                QInputDialog::getInt(m_ctx.window, tr("Backups"), tr("Daily backups to keep:"), current, 1, 365, 1, &ok);
            return ok ? keep : 0;
        };
    m_timer = m_ctx.timers->create("TimerBackup", kTickMs);
    m_timer->onTimeout = [this] { tick(); };
}

Backups::~Backups() = default;

// The note and the Cancel button start hidden and are shown only between `run` and `end`; placing
// all three widgets in the line is left to the caller.
void Backups::addTo(QWidget *statusLine)
{
    StatusBackup = new QLabel(statusLine);
    StatusBackup->setObjectName(QStringLiteral("StatusBackup"));
    StatusBackup->hide();
    BitBtnBackup = new QToolButton(statusLine);
    BitBtnBackup->setObjectName(QStringLiteral("BitBtnBackup"));
    BitBtnBackup->setText(tr("Backups"));
    BitBtnBackup->setToolTip(tr("Backups of the workshop's store"));
    BitBtnBackup->setPopupMode(QToolButton::InstantPopup);
    BitBtnBackup->setFocusPolicy(Qt::NoFocus);
    m_menu = new QMenu(BitBtnBackup);
    m_menu->setObjectName(QStringLiteral("MenuBackup"));
    m_menu->addAction(tr("Make a backup…"), this, &Backups::backupNow)->setObjectName(QStringLiteral("ActionBackup"));
    m_menu->addAction(tr("Restore from a backup…"), this, &Backups::restore)
        ->setObjectName(QStringLiteral("ActionRestore"));
    m_menu->addAction(tr("Daily backups to keep…"), this, &Backups::chooseKeep)
        ->setObjectName(QStringLiteral("ActionKeep"));
    BitBtnBackup->setMenu(m_menu);
    BitBtnBackupCancel = new QToolButton(statusLine);
    BitBtnBackupCancel->setObjectName(QStringLiteral("BitBtnBackupCancel"));
    BitBtnBackupCancel->setText(tr("Cancel"));
    BitBtnBackupCancel->setToolTip(tr("Calls off the backup or restore; the store stays as it was"));
    BitBtnBackupCancel->setFocusPolicy(Qt::NoFocus);
    BitBtnBackupCancel->hide();
    connect(BitBtnBackupCancel, &QToolButton::clicked, this, &Backups::cancelByUser);
    // The menu's arrow is drawn inside the button: room for it beside the text.
    BitBtnBackup->setMinimumWidth(BitBtnBackup->sizeHint().width() + BitBtnBackup->fontMetrics().height());
}

QString Backups::folder() const { return m_ctx.store->db.folder(); }

void Backups::startDaily()
{
    if (busy() || !m_ctx.store->db.isOpen())
        return;
    const QString base = folder();
    // What a backup or restore cut short by a crash or a power cut left behind
    // goes at every start, also one after the day's backup was made.
    removeUnfinished(backupFolder(base));
    removeUnfinished(base);
    const QString target = dailyBackupFile(base, QDate::currentDate());
    // Checked only after the leftovers are removed, so a start on a day that already has its
    // backup still cleans up.
    if (QFileInfo::exists(target))
        return;
    // Without a writable backup folder, the user is warned with the target's name and no job
    // starts.
    if (!QDir().mkpath(backupFolder(base))) {
        m_ctx.messages->warning(backupProblem::notWritable(target).text());
        return;
    }
    // Pruning to `dailyKeep` runs only as `done`, so a failed daily backup never removes older
    // ones; a failure is a warning here, not an error, since the user did not ask for this backup.
    guarded(*m_ctx.messages, [&] {
        run(makeBackup(m_ctx.store->db, target), tr("Daily backup"), [base] { pruneDailyBackups(base, dailyKeep(base)); },
            [this](const QString &why) { m_ctx.messages->warning(why); });
    });
}

void Backups::backupNow()
{
    if (busy()) {
        m_ctx.messages->information(tr("A backup or restore is under way; try again when it is over."));
        return;
    }
    // Made so the save dialog opens inside it; its result is not checked here.
    QDir().mkpath(backupFolder(folder()));
    const QString proposed = QDir(backupFolder(folder()))
                                 .filePath(QStringLiteral("brx-store-") + QDate::currentDate().toString(Qt::ISODate)
                                           + QLatin1String(kBackupSuffix));
    QString target = m_ctx.chooseTarget(proposed);
    if (target.isEmpty())
        return;
    // A name typed without the suffix gets it appended, so every backup made here ends with
    // `kBackupSuffix`.
    if (!target.endsWith(QLatin1String(kBackupSuffix)))
        target += QLatin1String(kBackupSuffix);
    guarded(*m_ctx.messages, [&] {
        run(makeBackup(m_ctx.store->db, target), tr("Backup"),
            [this, target] {
                m_ctx.messages->information(
                    tr("The backup was saved in \"%1\".").arg(QDir::toNativeSeparators(target)));
            },
            [this](const QString &why) { m_ctx.messages->error(why); });
    });
}

void Backups::restore()
{
    if (busy()) {
        m_ctx.messages->information(tr("A backup or restore is under way; try again when it is over."));
        return;
    }
    const QString file = m_ctx.chooseBackup(backupFolder(folder()));
    if (file.isEmpty())
        return;
    // `checking` is still valid when `done` reads the summary: `tick` moves the finished job into
    // a local that outlives the call to `done`.
    auto check = std::make_unique<CheckTask>(file);
    CheckTask *checking = check.get();
    run(std::move(check), tr("Checking the backup"), [this, file, checking] { restoreFrom(file, checking->summary()); },
        [this](const QString &why) { m_ctx.messages->error(why); });
}

// The order is: confirm, post the typing, back up the current store under `keptAs`, release the
// store, then restore. Every way the restore can end reopens a store, with `restored` true only on
// success.
void Backups::restoreFrom(const QString &file, BackupSummary summary)
{
    const QString keptAs = replacedStoreFile(folder(), QDateTime::currentDateTime());
    QString question = tr("Restore the store from the backup of %1?\n"
                          "It holds %2 clients, %3 visits and %4 etalons.\n"
                          "The store as it is now is kept as the backup \"%5\" first.")
                           .arg(shownDate(summary.made))
                           .arg(summary.clients)
                           .arg(summary.visits)
                           .arg(summary.etalons)
                           .arg(QDir::toNativeSeparators(keptAs));
    if (!summary.sealed)
        question += QStringLiteral("\n\n")
                    + tr("This backup was made before backups carried a checksum: each of its values was checked, "
                         "but damage that left the values readable cannot be told.");
    if (!m_ctx.messages->confirm(question))
        return;
    // What was being typed goes into the store that is kept.
    if (!guarded(*m_ctx.messages, [this] { m_ctx.store->postPending(); }))
        return;
    QDir().mkpath(backupFolder(folder()));
    const auto failed = [this](const QString &why) { m_ctx.messages->error(why); };
    // Only this backup's `done` releases the store, so a backup that fails or is called off leaves
    // the store open and untouched.
    run(makeBackup(m_ctx.store->db, keptAs), tr("Backup"), [this, file, summary, failed] {
        // Read while the store is still open: `folder()` asks the store's own database.
        const QString base = folder();
        m_ctx.releaseStore();
        const auto reopen = [this](bool restored) {
            guarded(*m_ctx.messages, [&] { m_ctx.reopenStore(restored); });
        };
        std::unique_ptr<StepJob> job;
        try {
            job = makeRestore(base, file);
        } catch (const StoreError &e) {
            reopen(false);
            failed(e.text());
            return;
        }
        run(std::move(job), tr("Restore"),
            [this, summary, reopen] {
                reopen(true);
                m_ctx.messages->information(
                    tr("The store was restored from the backup of %1.").arg(shownDate(summary.made)));
            },
            [reopen, failed](const QString &why) {
                reopen(false);
                failed(why);
            },
            [this, reopen] {
                reopen(false);
                m_ctx.messages->information(tr("The restore was called off; the store is as it was."));
            });
    }, failed);
}

void Backups::chooseKeep()
{
    // The current number is read from the store's folder and offered in the dialog.
    const int keep = m_ctx.chooseKeep(dailyKeep(folder()));
    if (keep <= 0)
        return;
    if (!setDailyKeep(folder(), keep))
        m_ctx.messages->warning(tr("The number of daily backups cannot be saved in the folder \"%1\".")
                                    .arg(QDir::toNativeSeparators(folder())));
}

// Without `addTo` (a null `StatusBackup`), the job still runs; only the status line stays
// untouched.
void Backups::run(std::unique_ptr<StepJob> job, const QString &what, Done done, Failed failed, Done cancelled)
{
    m_job = std::move(job);
    m_what = what;
    m_done = std::move(done);
    m_failed = std::move(failed);
    m_cancelled = std::move(cancelled);
    if (StatusBackup) {
        StatusBackup->setText(what + QStringLiteral("…"));
        StatusBackup->show();
        BitBtnBackupCancel->show();
    }
    m_timer->setEnabled(true);
}

void Backups::tick()
{
    if (!m_job)
        return;
    bool over = false;
    // `failed` is copied first because `end` clears `m_failed`; `finished` follows the report.
    try {
        over = m_job->step();
    } catch (const std::exception &e) {
        const Failed failed = m_failed;
        end();
        failed(QString::fromUtf8(e.what()));
        emit finished();
        return;
    }
    if (!over) {
        if (StatusBackup)
            StatusBackup->setText(QStringLiteral("%1: %2 %").arg(m_what).arg(m_job->percent()));
        return;
    }
    // Copied because `end` clears `m_done`.
    const Done done = m_done;
    // What `done` reads of the job (a check's summary) lives until it returns.
    const std::unique_ptr<StepJob> finishedJob = std::move(m_job);
    end();
    // `done` may start the next job.
    guarded(*m_ctx.messages, done);
    // When `done` started the next job (the check's `done` leads to `restoreFrom` and its backup),
    // `finished` waits for the end of the chain. When the user declines the restore, no job starts
    // and it is emitted here.
    if (!m_job)
        emit finished();
}

void Backups::cancel() { end(); }

void Backups::cancelByUser()
{
    if (!m_job)
        return;
    // Work on a thread of its own may have ended whole just before: then it
    // is done as it would have been at the next step.
    const bool ended = m_job->callOff();
    const Done done = m_done;
    const Done cancelled = m_cancelled;
    // Moved out so the job is destroyed only at the end of this method, after `done` may have read
    // from it.
    const std::unique_ptr<StepJob> job = std::move(m_job);
    end();
    // A job that reports it had already ended is finished as it would have been at the next step.
    // Otherwise, only a job given a `cancelled` follow-up reacts; a plain backup just stops.
    if (ended)
        guarded(*m_ctx.messages, done);
    else if (cancelled)
        guarded(*m_ctx.messages, cancelled);
    if (!m_job)
        emit finished();
}

void Backups::end()
{
    m_timer->setEnabled(false);
    // A job on a thread of its own is called off and waited for here.
    m_job.reset();
    // Cleared so that no follow-up of this job can run with the next one.
    m_done = nullptr;
    m_failed = nullptr;
    m_cancelled = nullptr;
    if (StatusBackup) {
        StatusBackup->hide();
        BitBtnBackupCancel->hide();
    }
}

} // namespace brx
