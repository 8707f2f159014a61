#pragma once

#include <QString>

#include <functional>

namespace brx {

class TimerFactory;

// What the secret store answered.
struct SecretResult {
    enum Status { Ok, NotFound, Failed };
    Status status = Failed;
    QString secret; // the secret read; empty otherwise
    QString error;  // why it failed, in the store's own words
};

// The system's store of secrets (the desktop's keyring, the credential
// manager): the one place a password is kept outside our own files. Its
// answers come later, on the user-interface thread, through `done`; a store
// may also answer at once.
class SecretStore {
public:
    using Done = std::function<void(const SecretResult &)>;

    virtual ~SecretStore() = default;
    virtual void get(const QString &key, Done done) = 0;
    virtual void set(const QString &key, const QString &secret, Done done) = 0;
    // A key that holds nothing is no failure.
    virtual void remove(const QString &key, Done done) = 0;
};

// How long an answer is waited for: a store that has to ask the user to
// unlock it may take a while, one that hangs must not hold the program.
inline constexpr int kSecretWaitMs = 30000;

// Starts a request and waits for its answer on a local event loop that draws
// the windows but takes no user input, at most `limitMs` (a Failed result
// then). An answer that comes after that is dropped.
SecretResult waitForSecret(const std::function<void(SecretStore::Done)> &request, TimerFactory &timers,
                           int limitMs = kSecretWaitMs);

} // namespace brx
