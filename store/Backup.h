#pragma once

#include "store/BackupFile.h"
#include "store/StopSignal.h"

#include <QString>

#include <functional>
#include <memory>

namespace brx::store {

class Database;

// Work that can take long, done a little at a time from the event loop, so
// that the program answers meanwhile and can show how far it got.
class StepJob {
public:
    virtual ~StepJob() = default;
    // Does a little of the work (a few tens of milliseconds at most); true
    // once it is all done. Throws StoreError when it failed: then nothing of
    // it is left behind. A job dropped before its end leaves nothing either.
    virtual bool step() = 0;
    // How far it got, 0 to 100.
    virtual int percent() const = 0;
    // Calls the work off and waits for it to stop: false when it stopped,
    // and nothing of it is left. True when it had ended whole all the same
    // (work on a thread of its own may end just before): then it is over as
    // if step() had said so.
    virtual bool callOff() { return false; }
};

// Copies the whole store open in `db` to `target` while the program works on
// it: the copy is the store at one moment, a record posted meanwhile is in it
// whole or not at all. It is written under a temporary name, checked through,
// and only then takes the name `target` (replacing a file there). A store
// file is copied by the engine page by page; a server store's tables are
// read in one snapshot into a file of the same form.
// `pace`: how much one step of a store file's copy does at most.
struct Pace {
    int pagesAtOnce = 32;
    qint64 budgetMs = 15;
};
std::unique_ptr<StepJob> makeBackup(Database &db, const QString &target, Pace pace = {});

// Puts the backup `file` in place of the store of `databaseFolder`, whose
// session must be closed, on a thread of its own. The file is checked
// through first (checkBackup); then a new store is made with the program's
// own schema and only the rows of the store's tables go into it, each value
// as the store takes it typed, so that nothing of the file's own schema is
// ever run or kept. A store file is replaced only by such a whole new file;
// on a server every table is replaced in one transaction. On failure or a
// call-off the store is as it was.
std::unique_ptr<StepJob> makeRestore(const QString &databaseFolder, const QString &file);

// Work done on a thread of its own; each step only looks whether it is over.
// Dropped before its end, the work is called off and waited for, which
// takes a moment at most: it asks its StopSignal between rows, the engine
// between instructions, and a server connection is cut.
class ThreadJob : public StepJob {
public:
    explicit ThreadJob(std::function<void(StopSignal &)> work);
    ~ThreadJob() override;
    bool step() override;
    int percent() const override;
    bool callOff() override;

private:
    struct Pending;
    std::unique_ptr<Pending> m_pending;
    bool m_done = false;
};

// Checks a backup (checkBackup) on a thread of its own.
class CheckTask : public StepJob {
public:
    explicit CheckTask(const QString &file);
    bool step() override { return m_job.step(); }
    int percent() const override { return m_job.percent(); }
    bool callOff() override { return m_job.callOff(); }
    // What the backup holds, once step() returned true.
    const BackupSummary &summary() const { return *m_summary; }

private:
    std::shared_ptr<BackupSummary> m_summary;
    ThreadJob m_job;
};

// Runs a job to its end at once (set-up tools and tests).
void runToEnd(StepJob &job);

} // namespace brx::store
