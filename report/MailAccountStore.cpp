/*
 * Keeps the mail account split between the INI file and the system's secret store, with the
 * password stored under a key made from the lowercased address. The secret store answers through
 * callbacks; the local helpers wrap each call in waitForSecret with the timer factory and get back
 * a SecretResult. Reading combines readMailAccount with the stored password. Saving writes through
 * writeFile, which makes the file owner-only both before and after QSettings rewrites it, and puts
 * passwords into or out of the store as the address and the user's choices require.
 */
#include "report/MailAccountStore.h"

#include "platform/OwnerOnlyFile.h"
#include "platform/SecretStore.h"
#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace brx {
namespace {

QString securityName(MailSecurity security)
{
    return security == MailSecurity::StartTls ? QStringLiteral("starttls") : QStringLiteral("tls");
}

SecretResult getSecret(SecretStore &secrets, TimerFactory &timers, const QString &key)
{
    return waitForSecret([&](SecretStore::Done done) { secrets.get(key, std::move(done)); }, timers);
}

SecretResult setSecret(SecretStore &secrets, TimerFactory &timers, const QString &key, const QString &secret)
{
    return waitForSecret([&](SecretStore::Done done) { secrets.set(key, secret, std::move(done)); }, timers);
}

SecretResult removeSecret(SecretStore &secrets, TimerFactory &timers, const QString &key)
{
    return waitForSecret([&](SecretStore::Done done) { secrets.remove(key, std::move(done)); }, timers);
}

} // namespace

QString mailPasswordKey(const QString &address) { return QStringLiteral("mail:") + address.trimmed().toLower(); }

MailAccountStore::MailAccountStore(QString configFile, SecretStore &secrets, TimerFactory &timers,
                                   Messages &messages)
    : m_file(std::move(configFile)), m_secrets(secrets), m_timers(timers), m_messages(messages)
{
}

MailAccount MailAccountStore::accountForMail() const
{
    MailAccount account = readMailAccount(m_file);
    // Checked first, so a placeholder or malformed address throws before the secret store is asked
    // anything.
    account.requireUsable();
    // A password found in the file is used as it stands, even an empty one, and the store is not
    // asked.
    if (account.passwordInFile)
        return account;
    const SecretResult got = getSecret(m_secrets, m_timers, mailPasswordKey(account.address));
    // NotFound and a failing store get different messages: one asks for the password, the other
    // for the keyring or the file.
    if (got.status == SecretResult::NotFound)
        throw MailError(QCoreApplication::translate("Mail", "No password is kept for the mail account %1. Enter it in the settings (\"Mail "
                           "account\") and save.")
                            .arg(account.address));
    if (got.status != SecretResult::Ok)
        throw MailError(QCoreApplication::translate("Mail", "The password of the mail account cannot be read from the system's secret store: %1. "
                           "Start the desktop's keyring, or keep the password in the file in the settings "
                           "(\"Mail account\").")
                            .arg(got.error));
    account.password = got.secret;
    return account;
}

MailAccount MailAccountStore::accountForEditing(QString *notice) const
{
    MailAccount account = readMailAccount(m_file);
    // A placeholder account has no key worth asking the store for, and a password in the file
    // needs no store.
    if (account.isPlaceholder() || account.passwordInFile)
        return account;
    const SecretResult got = getSecret(m_secrets, m_timers, mailPasswordKey(account.address));
    // Only Failed names the store's error; every other status that is not Ok is reported as no
    // password kept.
    if (got.status == SecretResult::Ok)
        account.password = got.secret;
    else if (notice && got.status == SecretResult::Failed)
        *notice = QCoreApplication::translate("Mail", "The system's secret store cannot be reached: %1").arg(got.error);
    else if (notice)
        *notice = QCoreApplication::translate("Mail", "No password is kept for this account.");
    return account;
}

void MailAccountStore::writeFile(const MailAccount &account, bool passwordInFile) const
{
    const QString shown = QDir::toNativeSeparators(m_file);
    // Made owner-only before anything is written: the settings writer keeps
    // the permissions of the file it replaces, so no copy of it is ever
    // readable by others, not even for a moment.
    if (!QFileInfo::exists(m_file)) {
        // An empty file is created first, so restrictToOwner has something to act on before any
        // account text goes in.
        QFile created(m_file);
        if (!created.open(QIODevice::WriteOnly))
            throw MailError(QCoreApplication::translate("Mail", "The file \"%1\" cannot be written: %2").arg(shown, created.errorString()));
    }
    if (!restrictToOwner(m_file))
        throw MailError(QCoreApplication::translate("Mail", "The file \"%1\" cannot be made readable by its owner alone.").arg(shown));
    {
        // The QSettings lives in its own block so it is destroyed, with its writes done, before
        // the second restrictToOwner.
        QSettings ini(m_file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("account"));
        ini.setValue(QStringLiteral("address"), account.address.trimmed());
        const QString server = account.host.trimmed();
        if (server.isEmpty() || server == proposedMailServer(account.address))
            ini.remove(QStringLiteral("server"));
        else
            ini.setValue(QStringLiteral("server"), server);
        const QString login = account.login.trimmed();
        // A login equal to the address is left out in the same way, so the login follows the
        // address.
        if (login.isEmpty() || login == account.address.trimmed())
            ini.remove(QStringLiteral("login"));
        else
            ini.setValue(QStringLiteral("login"), login);
        // Port and security are always written, even when they are the usual ones.
        ini.setValue(QStringLiteral("port"), account.port);
        ini.setValue(QStringLiteral("security"), securityName(account.security));
        // Without passwordInFile any password line is removed, including one left by an older
        // file.
        if (passwordInFile)
            ini.setValue(QStringLiteral("password"), account.password);
        else
            ini.remove(QStringLiteral("password"));
        ini.endGroup();
        // sync() writes now, so status() reports a failed write here rather than when the object
        // is destroyed.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw MailError(QCoreApplication::translate("Mail", "The file \"%1\" cannot be written.").arg(shown));
    }
    // Applied again once QSettings has replaced the file, so the file that remains is owner-only
    // too.
    if (!restrictToOwner(m_file))
        throw MailError(QCoreApplication::translate("Mail", "The file \"%1\" cannot be made readable by its owner alone.").arg(shown));
}

PasswordPlace MailAccountStore::save(const MailAccount &account, bool withPassword, const QString &previousAddress)
{
    // The file as it stands before writing, so its password and where it was kept survive a save
    // without a password.
    const MailAccount kept = readMailAccount(m_file);
    const QString key = mailPasswordKey(account.address);
    if (!withPassword) {
        // The password stays where it is; a file's own stays in the file.
        MailAccount unchanged = account;
        unchanged.password = kept.password;
        // The kept password goes back into the file only when it was there; otherwise the file
        // gets no password line and the store's copy stays.
        writeFile(unchanged, kept.passwordInFile);
        return kept.passwordInFile ? PasswordPlace::File : PasswordPlace::SecretStore;
    }
    if (account.password.isEmpty()) {
        // An emptied password is kept nowhere: nothing to ask about.
        (void)removeSecret(m_secrets, m_timers, key);
        writeFile(account, false);
        m_messages.warning(QCoreApplication::translate(
            "Mail", "The password was not kept. The mail account cannot send until it is."));
        return PasswordPlace::Nowhere;
    }
    PasswordPlace place = PasswordPlace::SecretStore;
    const SecretResult stored = setSecret(m_secrets, m_timers, key, account.password);
    // When the store refuses, the user chooses: yes keeps the password in the owner-only file, no
    // keeps it nowhere.
    if (stored.status != SecretResult::Ok) {
        const bool inFile = m_messages.confirm(
            QCoreApplication::translate("Mail", "The system's secret store cannot keep the password: %1\n\nKeep the password in the file \"%2\" "
               "instead, readable by you alone? Anyone who can read your files as you can read it there.")
                .arg(stored.error, QDir::toNativeSeparators(m_file)));
        place = inFile ? PasswordPlace::File : PasswordPlace::Nowhere;
    }
    // The file is written after the store has answered, so it holds a password only when the user
    // agreed to that.
    writeFile(account, place == PasswordPlace::File);
    const QString previousKey = mailPasswordKey(previousAddress);
    // The old address's password is removed only once the store holds the new one, and never when
    // both give the same key, as after a change of case only.
    if (place == PasswordPlace::SecretStore && !previousAddress.trimmed().isEmpty() && previousKey != key)
        (void)removeSecret(m_secrets, m_timers, previousKey);
    if (place == PasswordPlace::Nowhere)
        m_messages.warning(QCoreApplication::translate("Mail", "The password was not kept. The mail account cannot send until it is."));
    return place;
}

bool MailAccountStore::movePasswordToStore()
{
    MailAccount account = readMailAccount(m_file);
    // Nothing to move: the password is already out of the file, or there is no account to key it
    // by.
    if (!account.passwordInFile || account.isPlaceholder())
        return true;
    const SecretResult stored =
        setSecret(m_secrets, m_timers, mailPasswordKey(account.address), account.password);
    if (stored.status != SecretResult::Ok) {
        m_messages.warning(QCoreApplication::translate("Mail", "The system's secret store cannot keep the password: %1\nThe password stays in the "
                              "file \"%2\".")
                               .arg(stored.error, QDir::toNativeSeparators(m_file)));
        return false;
    }
    // The file loses its password line only after the store has taken it, so a refusal leaves the
    // password in the file.
    writeFile(account, false);
    return true;
}

} // namespace brx
