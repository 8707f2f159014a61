#pragma once

#include "store/BackupFile.h"

#include <QString>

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
// session must be closed. A store file is replaced only by a whole, checked
// copy; on a server every table is replaced in one transaction. On failure
// the store is as it was.
std::unique_ptr<StepJob> makeRestore(const QString &databaseFolder, const QString &file);

// Checks a backup (checkBackup) on a thread of its own.
class CheckTask : public StepJob {
public:
    explicit CheckTask(const QString &file);
    ~CheckTask() override;
    bool step() override;
    int percent() const override { return m_done ? 100 : 0; }
    // What the backup holds, once step() returned true.
    const BackupSummary &summary() const { return m_summary; }

private:
    struct Pending;
    std::unique_ptr<Pending> m_pending;
    BackupSummary m_summary;
    bool m_done = false;
};

// Runs a job to its end at once (set-up tools and tests).
void runToEnd(StepJob &job);

} // namespace brx::store
