#pragma once

#include "report/Mail.h"

namespace brx {

class Messages;
class SecretStore;
class TimerFactory;

// Where a saved account's password went.
enum class PasswordPlace {
    SecretStore, // the system's secret store
    File,        // the configuration file, readable by its owner alone
    Nowhere,     // not kept: the user would not have it in the file
};

// The mail account as it is kept: everything but the password in the
// configuration file (mail.ini), the password in the system's secret store
// under the sending address. Where no secret store answers, the user may
// keep the password in the file instead; the file is then readable by its
// owner alone. An older file that holds its password is read as it is.
class MailAccountStore {
public:
    MailAccountStore(QString configFile, SecretStore &secrets, TimerFactory &timers, Messages &messages);

    const QString &configFile() const { return m_file; }

    // The account with its password, for a mail: throws a MailError when
    // the secret store cannot give the password, saying what to do.
    MailAccount accountForMail() const;
    // The account as it is kept, with its password where it can be read;
    // otherwise `notice` (when given) says why the password is missing.
    MailAccount accountForEditing(QString *notice = nullptr) const;

    // Writes the account and keeps its password (when `withPassword`; else
    // the kept one stays as it is): in the secret store, or, where that
    // fails and the user agrees, in the file; an empty one nowhere, after
    // saying that the account cannot send so. A password kept under another
    // address before (`previousAddress`) goes. Throws a MailError when the
    // file cannot be written.
    PasswordPlace save(const MailAccount &account, bool withPassword, const QString &previousAddress = {});
    // The file's password into the secret store and out of the file.
    // Returns false, after saying why, when the store does not take it.
    bool movePasswordToStore();

private:
    void writeFile(const MailAccount &account, bool passwordInFile) const;

    QString m_file;
    SecretStore &m_secrets;
    TimerFactory &m_timers;
    Messages &m_messages;
};

// The key the secret store keeps an account's password under.
QString mailPasswordKey(const QString &address);

} // namespace brx
