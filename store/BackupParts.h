#pragma once

// The inside of Backup.cpp and ServerCopy.cpp.

#include "store/Backup.h"

#include <functional>
#include <future>

namespace brx::store {

// The last stage of every backup: the file written under its temporary name
// is checked through on a thread of its own and given the checksum of its
// rows, then takes its own name. A
// check or rename that fails leaves the file of that name as it was.
class Settle {
public:
    // `fail` turns what went wrong into the message the user is shown.
    Settle(QString unfinished, QString target, std::function<StoreError(const QString &)> fail);
    ~Settle(); // what was not settled is removed
    Settle(const Settle &) = delete;
    Settle &operator=(const Settle &) = delete;

    void start();
    bool started() const { return m_pending.valid() || m_done; }
    // True once the file has its own name; throws what `fail` made.
    bool poll();

private:
    QString m_unfinished;
    QString m_target;
    std::function<StoreError(const QString &)> m_fail;
    StopSignal m_stop;
    std::future<void> m_pending;
    bool m_done = false;
};

// Renames `from` to `to`, replacing `to`; the system's words when it cannot.
QString replaceFile(const QString &from, const QString &to);

std::unique_ptr<StepJob> makeServerBackup(Database &db, const QString &target);

} // namespace brx::store
