#pragma once

#include "report/Mail.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace brx {

class Messages;
class SecretStore;
class SmtpClient;
class TimerFactory;
struct DeviceState;
namespace store { class Table; }

// What the two mail operations work with.
struct ReportMailContext {
    Messages *messages = nullptr;
    store::Table *settings = nullptr; // TableBrovo: the workshop's e-mail
    store::Table *clients = nullptr;  // TableKl: the current client's e-mail
    store::Table *visits = nullptr;   // TableData: the current visit's date
    // A fresh report of the current visit, without a preview: written as the
    // report file, and its bytes, which the mail attaches.
    std::function<QByteArray()> produceReport;
    std::function<DeviceState &()> device;
    // The account's configuration file; empty: mail.ini in the program's folder.
    QString accountFile;
    // Delivers the messages; null: a client of the real server, made here.
    MailTransport *transport = nullptr;
    // Keeps the account's password; null: the system's own, made here.
    SecretStore *secrets = nullptr;
    // Bounds the wait for the secret store; null: real time.
    TimerFactory *timers = nullptr;
    // What the box that shows the sending's progress stands over.
    QWidget *window = nullptr;
};

// The Client page's mail button and the settings dialog's update request.
// Each reads the account afresh, so an edited mail.ini counts at once, checks
// the addresses, and asks once before anything goes out, naming the recipient
// and what is attached. The mail goes out on a thread of its own under a box
// with its progress and a cancel; the window stays drawn meanwhile. An error
// ends the operation where it occurs and its own text goes to the general
// error display; none of the operation's own messages is shown then.
class ReportMail {
public:
    explicit ReportMail(ReportMailContext context);
    ~ReportMail();

    // Mails a fresh report of the current visit to the current client.
    // Returns true when the mail went out.
    bool mailReport();
    // Mails the bench's update request to the sending account itself.
    // Returns true when the mail went out.
    bool mailUpdateRequest();

private:
    MailTransport &transport();
    MailAccount account() const;

    ReportMailContext m_ctx;
    std::unique_ptr<SmtpClient> m_client;
    std::unique_ptr<SecretStore> m_ownSecrets;
    std::unique_ptr<TimerFactory> m_ownTimers;
};

// A client e-mail shorter than this is refused before anything is done.
inline constexpr int kMinRecipientLength = 6;

// The bench's update request code: the 18 info slots as 36 upper-case hex
// digits, high nibble first, after the 16-bit sum of slots 0..15 has been put
// into slots 16 (low byte) and 17 (high byte) of the device state itself.
// Empty, with the state untouched, when the sum is 0: the bench has not given
// its info block.
QString requestCode(DeviceState &device);

MailMessage reportMessage(const QString &sender, const QString &workshopEmail, const QString &clientEmail,
                          const QDate &visitDate, const QByteArray &report);
MailMessage updateRequestMessage(const QString &sender, const QString &workshopEmail, const QString &code);

} // namespace brx
