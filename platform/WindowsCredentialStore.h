#pragma once

#include "platform/SecretStore.h"

#include <string>

namespace brx {

// Windows' credential manager, asked directly: each secret is a generic
// credential of the user named "<service>/<key>", its text kept as UTF-8.
// Answers at once.
class WindowsCredentialStore : public SecretStore {
public:
    explicit WindowsCredentialStore(QString service);

    void get(const QString &key, Done done) override;
    void set(const QString &key, const QString &secret, Done done) override;
    void remove(const QString &key, Done done) override;

private:
    std::wstring target(const QString &key) const;

    QString m_service;
};

} // namespace brx
