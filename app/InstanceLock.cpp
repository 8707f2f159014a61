/*
 * Takes a lock file in the store's folder for the lifetime of the object, and throws when another
 * running copy of the program holds it.
 */
#include "app/InstanceLock.h"

#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

namespace brx {

InstanceLock::InstanceLock(const QString &folder)
{
    // A missing folder is no error here.
    if (!QDir(folder).exists())
        return;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    // Never stale by age: only when its program is gone.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and does not wait.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return;
    }
    // Only a lock held by another process throws; any other failure leaves `held()` false.
    if (lock->error() == QLockFile::LockFailedError)
        throw store::StoreError(
            QCoreApplication::translate("InstanceLock", "BrX-Terminal is already running with the store in folder "
                                                         "\"%1\". Switch to its window; this copy ends.")
                .arg(QDir::toNativeSeparators(folder)));
}

// Defined here, where `QLockFile` is complete; destroying the `unique_ptr` releases the lock.
InstanceLock::~InstanceLock() = default;

} // namespace brx
