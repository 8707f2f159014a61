#pragma once

#include "report/Mail.h"

namespace brx {

// Sends each message over a connection of its own to the account's server and
// port, with TLS from the first byte (465) or after STARTTLS (587, never
// without it), logs in with AUTH LOGIN as the account's login and closes the
// connection when the message is taken.
// The server's certificate is checked against the system's certificates, or
// against the account's CA file when it names one. The calling thread waits:
// at most 15 s for the connection, TLS and the greeting, 15 s of silence at
// any later point, and a minute for the whole exchange, so that a server that
// answers a byte at a time cannot hold the mail for ever.
class SmtpClient : public MailTransport {
public:
    static constexpr int kTotalLimitMs = 60000;

    struct Options {
        // For tests only: reach the server at this port on 127.0.0.1. The
        // server keeps its name, so its certificate is still checked against it.
        int loopbackPort = 0;
        int totalLimitMs = kTotalLimitMs;
    };

    SmtpClient() = default;
    explicit SmtpClient(Options options) : m_options(options) {}

    // Throws MailError: with libcurl's text and the server's last reply line
    // when the exchange fails, or with our own text when the account cannot
    // send, the message has no recipient or a file cannot be read.
    // A failure of the exchange says first, in a sentence of its own, what the
    // user can do about it.
    void send(const MailAccount &account, const MailMessage &message) override;
    void send(const MailAccount &account, const MailMessage &message, MailSendControl &control) override;

private:
    Options m_options;
};

} // namespace brx
