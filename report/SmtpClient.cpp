/*
 * Sends one plain-text mail over SMTP, with an optional file attached, through libcurl. send
 * checks the account and the recipients, reads an optional certificate file, and builds an
 * Exchange. The Exchange owns the libcurl handle, its MIME body and every string list it points
 * at, and frees them together on every path. The handle is given the URL and security mode, login,
 * time limits, progress callback, certificate checks, envelope, headers and body parts, and then
 * perform runs the whole exchange. Any libcurl failure becomes a MailError. Its text gives advice
 * chosen from the error code, then libcurl's own words, then the server's last reply line.
 */
#include "report/SmtpClient.h"

#include "platform/SocketHold.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <new>
#include <vector>

namespace brx {

namespace {

// Connecting may take 15 s. After that, 15 s below 1 byte per second, or 15 s waiting for a server
// reply, ends the exchange.
constexpr long kConnectTimeoutMs = 15000;
constexpr long kStallSeconds = 15;

// libcurl's global state, set up once before the first handle and kept until
// the program ends.
void initLibcurl()
{
    // A function-local static is built on the first call only, and C++ makes that first
    // construction thread-safe. Global cleanup runs at program exit.
    static const struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
    } global;
}

// Deleters so that unique_ptr frees each libcurl object with its own free function.
struct EasyFree {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct ListFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct MimeFree {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// Owns a libcurl string list and frees all of it when destroyed or replaced.
class TextList {
public:
    void append(const QByteArray &line)
    {
        // On failure curl_slist_append returns null and leaves the old list untouched, so nothing
        // leaks when bad_alloc is thrown.
        curl_slist *grown = curl_slist_append(m_list.get(), line.constData());
        if (!grown)
            throw std::bad_alloc();
        (void)m_list.release();
        m_list.reset(grown);
    }
    curl_slist *get() const { return m_list.get(); }

private:
    std::unique_ptr<curl_slist, ListFree> m_list;
};

// Text as mailLine gives it, in UTF-8, for the login, the envelope addresses and the header
// values.
QByteArray oneLine(const QString &text) { return mailLine(text).toUtf8(); }

QByteArray readFile(const QString &path, const QString &failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(failure.arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// libcurl hands the server's replies here; the last line is kept because a
// refused login leaves libcurl's own error text without the server's reason.
int keepLastReply(CURL *, curl_infotype type, char *data, size_t size, void *lastReply)
{
    // Only data that libcurl marks as incoming headers is kept, which for SMTP means the server's
    // reply lines.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    try {
        const QByteArray text(data, qsizetype(size));
        // Each non-empty line overwrites the last one, so "250-a\r\n250 b\r\n" leaves "250 b".
        for (const QByteArray &line : text.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                *static_cast<QString *>(lastReply) = QString::fromUtf8(trimmed);
        }
    } catch (...) {
        // Nothing may cross back into libcurl; the reply line is only a help.
    }
    return 0;
}

// libcurl asks here now and then while it works: the control hears how far
// the message has gone out, and a cancel ends the exchange.
int reportProgress(void *controlPointer, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto *control = static_cast<MailSendControl *>(controlPointer);
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which advice reports
    // as a cancel.
    if (control->cancelled.load())
        return 1;
    try {
        // Only the upload figures are passed on: bytes sent so far, out of the upload's total.
        if (control->progress)
            control->progress(qint64(sent), qint64(total));
    } catch (...) {
        // Nothing may cross back into libcurl; the progress is only shown.
    }
    return 0;
}

// What the user can do about a failed exchange, before libcurl's own words.
QString advice(CURLcode rc, const MailAccount &account, const QString &detail)
{
    const QString server = account.server();
    // Codes that name their cause get advice first. For the others, a detail starting with "RCPT
    // failed" wins over the code-based advice below.
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return QCoreApplication::translate("Mail", "The mail server %1 cannot be reached. Check that this computer "
                                                   "is connected to the internet and that the server and the port of "
                                                   "the mail account in the settings are right, then try again.")
            .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QCoreApplication::translate("Mail", "The mail server %1 could not prove who it is: its certificate "
                                                   "is not trusted here or is made out for another name. Nothing "
                                                   "was sent; ask whoever runs the mail account which server and "
                                                   "certificate to use.")
            .arg(server);
    case CURLE_LOGIN_DENIED:
        return QCoreApplication::translate("Mail", "The mail server %1 refused the login. Check the login and "
                                                   "the password of the mail account in the settings.")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QCoreApplication::translate("Mail", "The mail server %1 did not answer in time. Try again later; "
                                                   "if it keeps happening, check the connection to the internet.")
            .arg(server);
    case CURLE_ABORTED_BY_CALLBACK:
        return QCoreApplication::translate("Mail", "Sending was cancelled. The mail may not have arrived.");
    default:
        break;
    }
    if (detail.startsWith(QLatin1String("RCPT failed")))
        return QCoreApplication::translate("Mail", "The mail server %1 refused a recipient's address. Check the "
                                                   "client's e-mail.")
            .arg(server);
    if (rc == CURLE_USE_SSL_FAILED)
        return QCoreApplication::translate("Mail", "The mail server %1 does not offer STARTTLS on port %2, and "
                                                   "nothing is sent unencrypted. Choose the port and the security "
                                                   "the server's provider names.")
            .arg(server)
            .arg(account.port);
    if (rc == CURLE_SSL_CONNECT_ERROR)
        return (account.security == MailSecurity::StartTls
                    ? QCoreApplication::translate("Mail", "No secure connection to the mail server %1 could be made. "
                                                          "Check that the server takes mail on port %2 with STARTTLS.")
                    : QCoreApplication::translate("Mail", "No secure connection to the mail server %1 could be made. "
                                                          "Check that the server takes mail on port %2 with TLS."))
            .arg(server)
            .arg(account.port);
    return QCoreApplication::translate("Mail", "The mail server %1 did not take the mail. Try again later.")
        .arg(server);
}

// One exchange with the server: the handle with everything it points at,
// freed together on every path. The handle goes first, and with it the
// connection.
class Exchange {
public:
    // curl_mime_init needs the easy handle, so the handle is made first. Members are destroyed in
    // reverse order of declaration, so the handle is freed before the MIME body and the lists.
    explicit Exchange(MailAccount account) : m_account(std::move(account)), m_mime(nullptr), m_easy(curl_easy_init())
    {
        if (!m_easy)
            throw MailError(QCoreApplication::translate("Mail", "The mail library cannot start."));
        m_mime.reset(curl_mime_init(m_easy.get()));
        if (!m_mime)
            throw std::bad_alloc();
        set(CURLOPT_ERRORBUFFER, m_error);
        set(CURLOPT_VERBOSE, 1L);
        set(CURLOPT_DEBUGFUNCTION, &keepLastReply);
        set(CURLOPT_DEBUGDATA, static_cast<void *>(&m_lastReply));
    }
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    template <class T>
    void set(CURLoption option, T value)
    {
        // Any option that libcurl refuses ends the send with the same kind of advice a failed
        // exchange gets.
        check(curl_easy_setopt(m_easy.get(), option, value));
    }

    void check(CURLcode rc) const
    {
        if (rc != CURLE_OK)
            throw MailError(failure(rc));
    }

    void setList(CURLoption option, TextList list)
    {
        set(option, list.get());
        // libcurl keeps the list's pointer, so the list lives in m_lists until the Exchange is
        // destroyed.
        m_lists.push_back(std::move(list));
    }

    curl_mimepart *addEntity()
    {
        curl_mimepart *part = curl_mime_addpart(m_mime.get());
        if (!part)
            throw std::bad_alloc();
        return part;
    }

    void perform()
    {
        set(CURLOPT_MIMEPOST, m_mime.get());
        const CURLcode rc = curl_easy_perform(m_easy.get());
        if (rc != CURLE_OK) {
            // libcurl would still say QUIT on its way out and wait for the answer;
            // after a cancel or a server that stopped answering nobody waits for that.
            curl_socket_t socket = CURL_SOCKET_BAD;
            // The socket is looked up only after a failure, and cut only when libcurl reports one
            // that is open.
            if (curl_easy_getinfo(m_easy.get(), CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
                socket != CURL_SOCKET_BAD)
                platform::SocketHold(std::intptr_t(socket)).cut();
        }
        // The exception is thrown only after the connection is cut, so no QUIT wait follows it.
        check(rc);
    }

private:
    QString failure(CURLcode rc) const
    {
        // Example: the message is the advice, then a line "The mail could not be sent: <libcurl's
        // text>: <error buffer>", then the server's last reply when there was one. The buffer part
        // is left out when it is empty or the same as libcurl's text.
        QString text = QString::fromUtf8(curl_easy_strerror(rc));
        const QString detail = QString::fromUtf8(m_error).trimmed();
        if (!detail.isEmpty() && detail != text)
            text += QStringLiteral(": ") + detail;
        QString message = advice(rc, m_account, detail) + QLatin1Char('\n') +
                          QCoreApplication::translate("Mail", "The mail could not be sent: %1").arg(text);
        if (!m_lastReply.isEmpty())
            message += QLatin1Char('\n') +
                       QCoreApplication::translate("Mail", "The mail server's last reply: %1").arg(m_lastReply);
        return message;
    }

    MailAccount m_account; // without its password: only the failure's advice needs it
    // Zeroed so that an unused buffer reads as an empty detail.
    char m_error[CURL_ERROR_SIZE] = {};
    QString m_lastReply;
    std::vector<TextList> m_lists;
    std::unique_ptr<curl_mime, MimeFree> m_mime;
    std::unique_ptr<CURL, EasyFree> m_easy;
};

} // namespace

void SmtpClient::send(const MailAccount &account, const MailMessage &message)
{
    // A control that nothing else holds, so no progress can be reported to anyone and no cancel
    // can come from outside.
    MailSendControl control;
    send(account, message, control);
}

void SmtpClient::send(const MailAccount &account, const MailMessage &message, MailSendControl &control)
{
    // Every check, and the reading of the certificate file, comes before libcurl is touched, so
    // these failures reach no server.
    account.requireUsable();
    if (message.to.isEmpty())
        throw MailError(QCoreApplication::translate("Mail", "The mail has no recipient."));
    QByteArray trusted;
    if (!account.caFile.isEmpty())
        trusted = readFile(account.caFile,
                           QCoreApplication::translate("Mail", "The certificate file \"%1\" cannot be read: %2"));

    initLibcurl();
    // The Exchange gets a copy without the password; the real password goes only to
    // CURLOPT_PASSWORD below.
    MailAccount described = account;
    described.password.clear();
    Exchange x(std::move(described));
    // An internationalised server name is turned into its ASCII form for the URL and the
    // Message-ID.
    const QByteArray server = QUrl::toAce(account.server());
    const QByteArray port = QByteArray::number(account.port);
    const QByteArray address = oneLine(account.address);
    // Keeps libcurl from using signals for its timeouts, which a program with threads cannot
    // afford.
    x.set(CURLOPT_NOSIGNAL, 1L);
    // libcurl greets the server with the name in the address's path.
    if (account.security == MailSecurity::StartTls) {
        x.set(CURLOPT_PROTOCOLS_STR, "smtp");
        x.set(CURLOPT_URL, QByteArray("smtp://" + server + ':' + port + "/HelloName").constData());
        // STARTTLS or nothing: a server that does not offer it, or a reply
        // stripped of it on the way, ends the exchange before the login.
        x.set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    } else {
        // Implicit TLS: the connection is encrypted from its first byte.
        x.set(CURLOPT_PROTOCOLS_STR, "smtps");
        x.set(CURLOPT_URL, QByteArray("smtps://" + server + ':' + port + "/HelloName").constData());
    }
    if (m_options.loopbackPort > 0) {
        TextList to;
        to.append(server + ':' + port + ":127.0.0.1:" + QByteArray::number(m_options.loopbackPort));
        x.setList(CURLOPT_CONNECT_TO, std::move(to));
    }
    x.set(CURLOPT_USERNAME, oneLine(account.userName()).constData());
    x.set(CURLOPT_PASSWORD, account.password.toUtf8().constData());
    // Forces the LOGIN mechanism, whatever others the server offers.
    x.set(CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    x.set(CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    // Under 1 byte per second for kStallSeconds ends the exchange as timed out.
    x.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    x.set(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // A limit of 0 means no total limit to libcurl.
    x.set(CURLOPT_TIMEOUT_MS, long(m_options.totalLimitMs));
    // Bounds also the wait for the answer to QUIT, which no total limit covers.
    x.set(CURLOPT_SERVER_RESPONSE_TIMEOUT, kStallSeconds);
    // Must be 0, or libcurl never calls reportProgress, and a cancel would go unheard.
    x.set(CURLOPT_NOPROGRESS, 0L);
    x.set(CURLOPT_XFERINFOFUNCTION, &reportProgress);
    x.set(CURLOPT_XFERINFODATA, static_cast<void *>(&control));

    // The password goes only to a server that proves it is the one named.
    x.set(CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 requires the certificate to be made out for the server's name.
    x.set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.isEmpty()) {
        // Only the account's certificates: neither the built-in bundle nor folder.
        x.set(CURLOPT_CAINFO, static_cast<const char *>(nullptr));
        x.set(CURLOPT_CAPATH, static_cast<const char *>(nullptr));
        // CURL_BLOB_COPY makes libcurl keep its own copy of the certificates.
        curl_blob blob{trusted.data(), size_t(trusted.size()), CURL_BLOB_COPY};
        x.set(CURLOPT_CAINFO_BLOB, &blob);
    } else {
#ifdef Q_OS_WIN
        // On Windows the system's certificate store is trusted too.
        x.set(CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif
    }

    // The envelope sender is the account's address, while the From header below shows
    // message.from.
    x.set(CURLOPT_MAIL_FROM, QByteArray('<' + address + '>').constData());
    TextList recipients;
    for (const QString &r : message.to)
        recipients.append('<' + oneLine(r) + '>');
    x.setList(CURLOPT_MAIL_RCPT, std::move(recipients));

    TextList headers;
    headers.append("From: " + oneLine(message.from));
    headers.append("To: " + oneLine(message.to.join(QStringLiteral(", "))));
    headers.append("Subject: " + subjectHeaderValue(message.subject));
    headers.append("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    // A random UUID at the server's name gives each mail its own ID.
    headers.append("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + server +
                   '>');
    // With a MIME body, libcurl sends these lines as the mail's top-level headers.
    x.setList(CURLOPT_HTTPHEADER, std::move(headers));

    const QByteArray body = message.body.toUtf8();
    curl_mimepart *text = x.addEntity();
    // libcurl copies the data, so body need not outlive the part.
    x.check(curl_mime_data(text, body.constData(), size_t(body.size())));
    x.check(curl_mime_type(text, "text/plain; charset=UTF-8"));
    // The text is sent as quoted-printable; an attachment follows as a second, base64-encoded
    // part.
    x.check(curl_mime_encoder(text, "quoted-printable"));
    if (message.attachment) {
        curl_mimepart *file = x.addEntity();
        const QByteArray &data = message.attachment->data;
        x.check(curl_mime_data(file, data.constData(), size_t(data.size())));
        x.check(curl_mime_filename(file, message.attachment->name.toUtf8().constData()));
        x.check(curl_mime_type(file, message.attachment->type.constData()));
        x.check(curl_mime_encoder(file, "base64"));
    }
    // Connects, logs in, sends and ends the exchange; any failure throws from here.
    x.perform();
}

} // namespace brx
