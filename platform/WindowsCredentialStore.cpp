/*
 * Backs the secret store with the Windows credential manager: each key becomes a generic
 * credential whose target is the service name, a slash and the key, and whose blob holds the
 * secret as UTF-8. Every operation makes its system calls and hands the outcome to `done` before
 * it returns, so no caller ever waits on an event loop. Two local helpers build the results, one
 * for success and one that turns a system error code into readable text.
 */
#include "platform/WindowsCredentialStore.h"

#include "platform/SystemSecretStore.h"

#include <QByteArray>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincred.h>

#include <string>

namespace brx {
namespace {

SecretResult failure(DWORD code)
{
    SecretResult r;
    r.status = SecretResult::Failed;
    wchar_t *text = nullptr;
    // FormatMessageW allocates the text itself, which is why LocalFree follows; when it finds no
    // message for the code, n is 0 and the bare number is shown instead.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // trimmed() drops the line break that system messages end with.
    r.error = n > 0 ? QString::fromWCharArray(text, static_cast<int>(n)).trimmed()
                    : QStringLiteral("Windows error %1").arg(code);
    if (text)
        LocalFree(text);
    return r;
}

SecretResult ok(QString secret = {})
{
    SecretResult r;
    r.status = SecretResult::Ok;
    r.secret = std::move(secret);
    return r;
}

} // namespace

std::unique_ptr<SecretStore> makeSystemSecretStore(const QString &service)
{
    return std::make_unique<WindowsCredentialStore>(service);
}

WindowsCredentialStore::WindowsCredentialStore(QString service) : m_service(std::move(service)) {}

std::wstring WindowsCredentialStore::target(const QString &key) const
{
    return (m_service + QLatin1Char('/') + key).toStdWString();
}

void WindowsCredentialStore::get(const QString &key, Done done)
{
    const std::wstring name = target(key);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD code = GetLastError();
        // A credential that was never written comes back as NotFound, not Failed, so callers can
        // tell "nothing kept" from "store unreadable".
        if (code == ERROR_NOT_FOUND) {
            SecretResult r;
            r.status = SecretResult::NotFound;
            done(r);
        } else {
            done(failure(code));
        }
        return;
    }
    // The blob is raw UTF-8 with no terminator, so its size bounds the conversion; the text is
    // copied out before CredFree releases the buffer.
    const QString secret = QString::fromUtf8(reinterpret_cast<const char *>(credential->CredentialBlob),
                                             static_cast<qsizetype>(credential->CredentialBlobSize));
    CredFree(credential);
    done(ok(secret));
}

void WindowsCredentialStore::set(const QString &key, const QString &secret, Done done)
{
    std::wstring name = target(key);
    std::wstring user = key.toStdWString();
    QByteArray blob = secret.toUtf8();
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    // TargetName and UserName point into the local strings, which live until CredWriteW has
    // returned.
    credential.TargetName = name.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // Kept for this user on this PC across logons, not roamed to others.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) {
        done(failure(GetLastError()));
        return;
    }
    done(ok());
}

void WindowsCredentialStore::remove(const QString &key, Done done)
{
    const std::wstring name = target(key);
    // Deleting a credential that is not there counts as success, so removing twice does no harm.
    if (!CredDeleteW(name.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND) {
        done(failure(GetLastError()));
        return;
    }
    done(ok());
}

} // namespace brx
