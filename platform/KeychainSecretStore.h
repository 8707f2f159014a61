#pragma once

#include "platform/SecretStore.h"

namespace brx {

// The system's own secret store: the desktop's keyring over its service on
// Linux, the credential manager on Windows. Secrets are kept under the
// program's name and the given key. Where no store is running the requests
// fail with the store library's reason.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("BrX-Terminal"));

    void get(const QString &key, Done done) override;
    void set(const QString &key, const QString &secret, Done done) override;
    void remove(const QString &key, Done done) override;

private:
    QString m_service;
};

} // namespace brx
