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

// How the connection to the mail server is secured. Either way the server's
// certificate is checked and nothing goes out unencrypted.
enum class MailSecurity {
    Tls,      // TLS from the first byte, port 465
    StartTls, // a plain greeting, then STARTTLS before anything else, port 587
};

inline constexpr int kTlsMailPort = 465;
inline constexpr int kStartTlsMailPort = 587;

// The usual port of each kind of connection.
int standardMailPort(MailSecurity security);

// The account the program sends its mail from, as mail.ini describes it.
struct MailAccount {
    QString address = QString::fromLatin1(kPlaceholderMailAddress);
    QString host;  // the mail server; empty: the proposed one, see server()
    int port = kTlsMailPort;
    MailSecurity security = MailSecurity::Tls;
    QString login; // the name to log in with; empty: the address
    QString password;
    // The password is written in the configuration file itself (an older
    // file, or no secret store at hand); otherwise the secret store keeps it.
    bool passwordInFile = false;
    QString caFile;     // the certificates to trust, PEM; empty: the system's own
    QString configFile; // where the account was read from, named in the messages

    bool isPlaceholder() const;
    // The host, or "smtp." and the part of the address after its last '@'.
    QString server() const;
    // The login, or the address.
    QString userName() const;
    // Throws a MailError naming the configuration file while the account is the
    // placeholder or its address has no domain to send through.
    void requireUsable() const;
};

// "smtp." and the part of the address after its last '@'.
QString proposedMailServer(const QString &address);

// mail.ini in the program's folder.
QString defaultMailConfigFile();

// Reads [account] address, server, port, security ("tls" or "starttls"),
// login, password and cafile; a cafile that is no absolute path is taken from
// the configuration file's folder. A missing file or an empty address gives
// the placeholder account. A missing port is the security's usual one. The
// password is only what the file holds (MailAccountStore adds the secret
// store's).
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
// commas or semicolons (a second address), spaces, line breaks or other
// control characters.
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
