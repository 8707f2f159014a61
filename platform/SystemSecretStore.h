#pragma once

#include "platform/SecretStore.h"

#include <memory>

namespace brx {

// The system's own secret store, holding the program's secrets under
// `service` and each request's key: the desktop's keyring through QtKeychain,
// or on Windows built without it (BRX_WITH_QTKEYCHAIN off) the credential
// manager through its own calls.
std::unique_ptr<SecretStore> makeSystemSecretStore(const QString &service = QStringLiteral("BrX-Terminal"));

} // namespace brx
