/*
 * Makes a backup of a store. A shared store goes to makeServerBackup. A file store is copied with
 * SQLite's backup API into an unfinished file by PageCopy, a StepJob that the caller drives with
 * repeated step calls, each working for about budgetMs. Once every page is copied, the copy is
 * stamped and closed. Settle then checks it on another thread, seals it with its checksum and
 * renames it onto the target. ThreadJob runs work on its own thread and lets step poll it;
 * CheckTask uses it to check a backup file.
 */
#include "store/Backup.h"

#include "store/BackupCheck.h"
#include "store/BackupParts.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/SqliteFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace brx::store {

namespace {

std::filesystem::path fsPath(const QString &file) { return std::filesystem::path(file.toStdWString()); }

// A copy of one engine file into another through the engine's backup: the
// source is read at one moment, and writes on the source's own connection
// meanwhile reach the copy as well. `finish` runs on the whole copy before
// it is checked.
class PageCopy : public StepJob {
public:
    using Fail = std::function<StoreError(int code, const QString &why)>;

    // m_settle's lambda calls m_fail, which lives as long as this object, the owner of m_settle.
    PageCopy(sqlite3 *source, const QString &target, std::function<bool(sqlite::File &)> finish, Fail fail, Pace pace)
        : m_source(source), m_pace(pace), m_target(target), m_finish(std::move(finish)), m_fail(std::move(fail)),
          m_settle(unfinishedName(target), target, [this](const QString &why) { return m_fail(0, why); })
    {
    }

    ~PageCopy() override
    {
        // The destructor body runs before any member is destroyed, so the backup handle is
        // finished while m_dest's connection is still open.
        if (m_backup)
            sqlite3_backup_finish(m_backup);
    }

    bool step() override
    {
        // Opening is put off until the first step, so the constructor opens and throws nothing.
        if (!m_started)
            begin();
        // Once the copy has been handed to Settle, each step only polls the background check.
        if (m_settle.started())
            return m_settle.poll();
        QElapsedTimer clock;
        clock.start();
        // Steps of pagesAtOnce pages repeat until budgetMs has passed. For example, a budget of 50
        // ms with steps of about 10 ms gives about five steps per call.
        do {
            const int rc = sqlite3_backup_step(m_backup, m_pace.pagesAtOnce);
            // Both counts are read again after every step, because the source may have grown or
            // shrunk meanwhile.
            m_remaining = sqlite3_backup_remaining(m_backup);
            m_total = sqlite3_backup_pagecount(m_backup);
            if (rc == SQLITE_DONE) {
                m_copied = true;
                break;
            }
            // The source is being written by its own connection or locked by
            // another program: tried again at the next step.
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                return false;
            if (rc != SQLITE_OK)
                throw failure(rc);
        } while (clock.elapsed() < m_pace.budgetMs);
        if (!m_copied)
            return false;
        // The handle is cleared before rc is tested, so the destructor does not finish it a second
        // time.
        const int rc = sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
        if (rc != SQLITE_OK)
            throw failure(rc);
        // The stamp is written through m_dest before it closes, so the check sees it.
        if (!m_finish(m_dest))
            throw m_fail(m_dest.code(), m_dest.message());
        m_dest.close();
        // This returns false because the job ends only when Settle has checked and renamed the
        // file.
        m_settle.start();
        return false;
    }

    int percent() const override
    {
        if (m_total <= 0)
            return 0;
        // Scaling to 99 keeps the copy alone from showing as complete. For example, with a total
        // of 200 and 50 remaining, 99*150/200 gives 74.
        return int(99 * (m_total - m_remaining) / m_total);
    }

private:
    void begin()
    {
        m_started = true;
        const QString unfinished = unfinishedName(m_target);
        // A leftover from an earlier run is removed, so the copy starts from an empty file.
        QFile::remove(unfinished);
        if (!m_dest.open(unfinished, sqlite::File::Mode::Create))
            throw m_fail(m_dest.code(), m_dest.message());
        m_backup = sqlite3_backup_init(m_dest.handle(), "main", m_source, "main");
        if (!m_backup) {
            // sqlite3_backup_init leaves its error on the destination connection, so the error is
            // taken from there.
            m_dest.takeError();
            throw m_fail(m_dest.code(), m_dest.message());
        }
    }

    StoreError failure(int rc)
    {
        m_dest.takeError();
        // The destination connection's text is preferred; sqlite3_errstr gives the general text
        // for the code when that connection has none.
        return m_fail(rc, m_dest.code() != SQLITE_OK ? m_dest.message() : QString::fromUtf8(sqlite3_errstr(rc)));
    }

    sqlite3 *m_source;
    Pace m_pace;
    QString m_target;
    std::function<bool(sqlite::File &)> m_finish;
    Fail m_fail;
    sqlite::File m_dest; // before m_settle, so that it is closed before the file is removed
    Settle m_settle;
    sqlite3_backup *m_backup = nullptr;
    bool m_started = false;
    bool m_copied = false;
    int m_remaining = 1;
    int m_total = 0;
};

// Says in the copy when it was made.
bool stampMade(sqlite::File &f)
{
    const QString table = QLatin1String(kBackupInfoTable);
    // DROP first, so that a copy of a store that already holds the table ends with one row. The
    // checksum stays NULL here.
    return f.exec(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (made TEXT, checksum TEXT); "
                                 "INSERT INTO %1 (made) VALUES ('%2')")
                      .arg(table, QDateTime::currentDateTime().toString(Qt::ISODate)));
}

} // namespace

Settle::Settle(QString unfinished, QString target, std::function<StoreError(const QString &)> fail)
    : m_unfinished(std::move(unfinished)), m_target(std::move(target)), m_fail(std::move(fail))
{
}

Settle::~Settle()
{
    // The task holds a pointer to m_stop, so it must be stopped and awaited before m_stop goes
    // away.
    m_stop.cancel();
    if (m_pending.valid())
        m_pending.wait();
    // A copy that never reached the target, whether its check failed or it was abandoned, is
    // removed.
    if (!m_done)
        QFile::remove(m_unfinished);
}

void Settle::start()
{
    // The copy is checked as a restore would check it, and carries the
    // checksum of its rows from then on.
    m_pending = std::async(std::launch::async, [file = m_unfinished, stop = &m_stop] {
        sealBackup(file, checkBackup(file, stop).checksum);
    });
}

bool Settle::poll()
{
    if (m_done)
        return true;
    if (m_pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        return false;
    try {
        // get rethrows the task's exception. A StoreError is passed through m_fail so that it
        // names the target; any other exception goes on unchanged.
        m_pending.get();
    } catch (const StoreError &e) {
        throw m_fail(e.text());
    }
    // The rename comes only after the check, so the target is never replaced by an unchecked copy.
    const QString why = replaceFile(m_unfinished, m_target);
    if (!why.isEmpty())
        throw m_fail(why);
    m_done = true;
    return true;
}

QString replaceFile(const QString &from, const QString &to)
{
    std::error_code ec;
    // The error_code form gives a failure as text instead of throwing filesystem_error.
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return ec ? QString::fromStdString(ec.message()) : QString();
}

std::unique_ptr<StepJob> makeBackup(Database &db, const QString &target, Pace pace)
{
    if (db.isShared())
        return makeServerBackup(db, target);
    sqlite3 *source = sqlite::handleOf(db.sql());
    if (!source)
        throw backupProblem::failed(target, QCoreApplication::translate("Backup", "the store is not open"));
    return std::make_unique<PageCopy>(source, target, stampMade, [target](int code, const QString &why) {
        return backupProblem::writing(target, code, why);
    }, pace);
}

struct ThreadJob::Pending {
    StopSignal stop;
    std::future<void> result;
};

ThreadJob::ThreadJob(std::function<void(StopSignal &)> work) : m_pending(std::make_unique<Pending>())
{
    // The stop signal lives in the heap-held Pending, so the pointer stays valid until the
    // destructor has waited for the work.
    m_pending->result = std::async(std::launch::async, [work = std::move(work), stop = &m_pending->stop] { work(*stop); });
}

ThreadJob::~ThreadJob()
{
    m_pending->stop.cancel();
    if (m_pending->result.valid())
        m_pending->result.wait();
}

bool ThreadJob::step()
{
    if (m_done)
        return true;
    if (m_pending->result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        return false;
    // m_done is set before get, so an exception from the work surfaces once; later steps return
    // true.
    m_done = true;
    m_pending->result.get();
    return true;
}

bool ThreadJob::callOff()
{
    // This blocks until the work notices the stop. The result is false when the work ended by
    // throwing.
    m_pending->stop.cancel();
    m_pending->result.wait();
    try {
        return step();
    } catch (const std::exception &) {
        return false;
    }
}

int ThreadJob::percent() const { return m_done ? 100 : m_pending->stop.percent(); }

CheckTask::CheckTask(const QString &file)
    : m_summary(std::make_shared<BackupSummary>()),
      m_job([file, summary = m_summary](StopSignal &stop) { *summary = checkBackup(file, &stop); })
{
}

void runToEnd(StepJob &job)
{
    // Yielding lets other threads run between polls, but the loop still keeps the calling thread
    // busy until the job ends.
    while (!job.step())
        std::this_thread::yield();
}

} // namespace brx::store
