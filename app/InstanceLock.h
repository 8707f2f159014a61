#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace brx {

// One program per store: a lock file in the store's folder, held while the
// program runs. A second copy would split the bench's frames and the user's
// edits between two windows. The lock goes with the process, also when it
// crashes: a lock whose program no longer runs is taken over.
class InstanceLock {
public:
    // Takes the lock of that folder. Throws StoreError, naming the folder, when
    // another program holds it. A folder that does not exist, or where no lock
    // file can be made, takes no lock: opening the store there reports why.
    explicit InstanceLock(const QString &folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    bool held() const { return m_lock != nullptr; }

    static constexpr const char *kFileName = "brx-terminal.lock";

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace brx
