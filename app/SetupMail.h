#pragma once

#include "report/Mail.h"
#include "report/MailAccountStore.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brx {

class Messages;
class SecretStore;
class TimerFactory;

// What the mail account page works with; tests hand in their own.
struct MailAccountPageContext {
    QString accountFile;                // mail.ini
    SecretStore *secrets = nullptr;     // where the password is kept
    TimerFactory *timers = nullptr;     // bounds the waits for the secret store
    Messages *messages = nullptr;
    MailTransport *transport = nullptr; // sends the test message; null: the real server
};

// The settings dialog's mail account: the sending address, the server
// (proposed as "smtp." and the address's domain until another is typed), the
// security with its port (465 with TLS, 587 with STARTTLS), the login (the
// address until another is typed) and the password, kept in the system's
// secret store. It sends a test message to the sending address with what is
// typed, before or after saving. A password an older mail.ini holds is shown
// as kept there, with the offer to move it into the secret store.
class MailAccountPage : public QWidget {
    Q_OBJECT
public:
    explicit MailAccountPage(MailAccountPageContext context, QWidget *parent = nullptr);
    ~MailAccountPage() override;

    // Reads the account as it is kept into the fields.
    void load();
    // The account as the fields give it, with the typed password.
    MailAccount typedAccount() const;
    // The typed account, refused (MailError) without a usable sending address.
    MailAccount checkedAccount() const;

    // The buttons.
    void ButtonMailTestClick();
    void ButtonMailSaveClick();
    void ButtonMailMoveClick();

    QLineEdit *EditMailAddress = nullptr;
    QLineEdit *EditMailServer = nullptr;
    QComboBox *ComboMailSecurity = nullptr;
    QSpinBox *SpinMailPort = nullptr;
    QLineEdit *EditMailLogin = nullptr;
    QLineEdit *EditMailPassword = nullptr;
    QLabel *LabelMailPassword = nullptr; // where the password is kept
    QPushButton *ButtonMailMove = nullptr;
    QPushButton *ButtonMailTest = nullptr;
    QPushButton *ButtonMailSave = nullptr;

private:
    void buildPage();
    void addressEdited(const QString &address);
    void securityChosen(int index);
    void showPasswordPlace(const MailAccount &kept, const QString &notice);
    MailTransport &transport();

    MailAccountPageContext m_ctx;
    MailAccountStore m_store;
    std::unique_ptr<MailTransport> m_ownTransport;
    QString m_loadedAddress;
    bool m_serverFollows = true; // the server field shows the proposal for the address
    bool m_loginFollows = true;  // the login field shows the address
    bool m_passwordTyped = false;
};

} // namespace brx
