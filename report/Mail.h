#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>

namespace brx {

// A mail that could not be sent, or an account that cannot send. what() is the
// text shown to the user, UTF-8.
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// What stands in for the sending address while mail.ini does not name one. The
// .invalid domain can never be reached, and nothing is sent from it anyway.
inline constexpr char kPlaceholderMailAddress[] = "brx-terminal@mail.invalid";

// The account the program sends its mail from, as mail.ini describes it.
struct MailAccount {
    QString address = QString::fromLatin1(kPlaceholderMailAddress);
    QString password;
    QString caFile;     // the certificates to trust, PEM; empty: the system's own
    QString configFile; // where the account was read from, named in the messages

    bool isPlaceholder() const;
    // "smtp." and the part of the address after its last '@'.
    QString server() const;
    // Throws a MailError naming the configuration file while the account is the
    // placeholder or its address has no domain to send through.
    void requireUsable() const;
};

// mail.ini in the program's folder.
QString defaultMailConfigFile();

// Reads [account] address, password and cafile; a cafile that is no absolute
// path is taken from the configuration file's folder. A missing file or an
// empty address gives the placeholder account.
MailAccount readMailAccount(const QString &configFile);

struct MailAttachment {
    QByteArray data;
    QString name; // the name the recipient sees
    QByteArray type = "application/octet-stream";
};

struct MailMessage {
    QString from;
    QStringList to;
    QString subject;
    QString body; // plain text
    std::optional<MailAttachment> attachment;
};

// What a send reports while it runs and how it is told to stop. The send runs
// on a thread of its own; `progress` is called on that thread.
struct MailSendControl {
    std::atomic<bool> cancelled{false};
    // Bytes of the message handed to the server so far, and the whole.
    std::function<void(qint64 sent, qint64 total)> progress;
};

// Delivers one message and returns once the server has taken it; throws a
// MailError with the reason otherwise.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual void send(const MailAccount &account, const MailMessage &message) = 0;
    // The same, stopping soon with a MailError once `control.cancelled` is set.
    // A transport that cannot be stopped half-way simply sends.
    virtual void send(const MailAccount &account, const MailMessage &message, MailSendControl &control)
    {
        (void)control;
        send(account, message);
    }
};

// Throws a MailError naming `field` when an address holds what no plain mail
// address does and what would change the mail's envelope: angle brackets,
// spaces, line breaks or other control characters.
void checkAddresses(const QStringList &addresses, const QString &field);

// An address field taken whole as the recipient list: parts between commas or
// semicolons, trimmed, the empty ones dropped.
QStringList recipientList(const QString &text);

// The text with its line breaks turned into spaces: a header value or an
// envelope address can never start another header or command.
QString mailLine(QString text);

// The Subject header's value: the text itself when it is printable ASCII,
// otherwise UTF-8 encoded words (RFC 2047), one to a line of at most 76
// characters with the header's name. Line breaks in the text become spaces.
QByteArray subjectHeaderValue(const QString &subject);

} // namespace brx
