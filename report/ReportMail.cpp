/*
 * Carries out the two mail operations. Each reads the account through a fresh MailAccountStore,
 * builds its message with reportMessage or updateRequestMessage, checks the addresses, asks for
 * confirmation and sends through sendWhileWaiting under a busy cursor. When the context lacks an
 * account file, secret store or timer factory, the constructor fills it in, keeping ownership of
 * any objects it makes. transport() likewise makes an SmtpClient on first use only when none was
 * injected. Inside each guarded lambda, `sent` becomes true only after sendWhileWaiting has
 * returned without throwing.
 */
#include "report/ReportMail.h"

#include "platform/SystemSecretStore.h"
#include "platform/QtTimer.h"
#include "report/MailAccountStore.h"
#include "report/MailWait.h"
#include "report/ReportTemplate.h"
#include "report/VisitReport.h"

#include "device/DeviceState.h"
#include "report/SmtpClient.h"
#include "store/Table.h"
#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>

#include <cstdint>

namespace brx {

namespace {

// The window takes no input while the operation runs; the cursor says so. While
// the mail goes out the pointer still works the box's cancel.
class BusyCursor {
public:
    // Qt stacks override cursors; the destructor pops the one set here, also when the scope is
    // left by an exception, and copying is deleted so each push is popped exactly once.
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

ReportMail::ReportMail(ReportMailContext context) : m_ctx(std::move(context))
{
    if (m_ctx.accountFile.isEmpty())
        m_ctx.accountFile = defaultMailConfigFile();
    if (!m_ctx.secrets) {
        // The context holds only a raw pointer; m_ownSecrets keeps the store alive as long as this
        // object.
        m_ownSecrets = makeSystemSecretStore();
        m_ctx.secrets = m_ownSecrets.get();
    }
    if (!m_ctx.timers) {
        m_ownTimers = std::make_unique<QtTimerFactory>(nullptr);
        m_ctx.timers = m_ownTimers.get();
    }
}

MailAccount ReportMail::account() const
{
    // The secret store may take a moment to answer (or to be unlocked).
    const BusyCursor busy;
    // Made anew on each call, so a changed account file takes effect at the next mail.
    return MailAccountStore(m_ctx.accountFile, *m_ctx.secrets, *m_ctx.timers, *m_ctx.messages).accountForMail();
}

ReportMail::~ReportMail() = default;

MailTransport &ReportMail::transport()
{
    // An injected transport always wins; otherwise one SmtpClient is made on first use and reused
    // for later sends.
    if (m_ctx.transport)
        return *m_ctx.transport;
    if (!m_client)
        m_client = std::make_unique<SmtpClient>();
    return *m_client;
}

bool ReportMail::mailReport()
{
    bool sent = false;
    guarded(*m_ctx.messages, [&] {
        const QString workshop = m_ctx.settings->asString(store::settings::Email);
        const QString client = m_ctx.clients->asString(store::clients::Email);
        if (client.length() < kMinRecipientLength) {
            m_ctx.messages->information(QStringLiteral("Error Recipients email"));
            return;
        }
        if (!m_ctx.visits->isActive() || m_ctx.visits->isEmpty()) {
            m_ctx.messages->information(report::noVisitToReport());
            return;
        }
        const MailAccount account = this->account();
        const QDate visit = m_ctx.visits->asDateTime(store::visits::Date).date();
        // The attachment starts empty, so the addresses are checked and the user is asked before
        // the PDF is produced; the report is made only after the user agrees.
        MailMessage message = reportMessage(account.address, workshop, client, visit, QByteArray());
        checkAddresses(message.to, QStringLiteral("Email"));
        if (!m_ctx.messages->confirm(
                QCoreApplication::translate("Mail", "Send the report of the visit of %1 (Report.pdf) to %2?")
                    .arg(report::shortDate(visit), message.to.join(QStringLiteral(", ")))))
            return;
        {
            const BusyCursor busy;
            // The wait cursor's scope closes here, so sending shows the busy cursor instead.
            message.attachment->data = m_ctx.produceReport();
        }
        {
            const BusyCursor sending(Qt::BusyCursor);
            // Throws on a failed or cancelled send, so the success lines below run only once the
            // mail went out.
            sendWhileWaiting(transport(), account, message, m_ctx.window);
        }
        sent = true;
        m_ctx.messages->information(QStringLiteral("Report has been sent"));
    });
    return sent;
}

bool ReportMail::mailUpdateRequest()
{
    bool sent = false;
    guarded(*m_ctx.messages, [&] {
        const QString workshop = m_ctx.settings->asString(store::settings::Email);
        // Also writes the checksum into the device state's slots 16 and 17.
        const QString code = requestCode(m_ctx.device());
        if (code.isEmpty()) {
            m_ctx.messages->information(QStringLiteral("Device \"BrovoX\" not found"));
            return;
        }
        const MailAccount account = this->account();
        const MailMessage message = updateRequestMessage(account.address, workshop, code);
        // The recipient is the account's own address, so an invalid one points at the account
        // file, named with native separators.
        checkAddresses(message.to, QStringLiteral("address (%1)").arg(QDir::toNativeSeparators(account.configFile)));
        if (!m_ctx.messages->confirm(
                QCoreApplication::translate("Mail", "Send the bench's update request (nothing attached) to %1?")
                    .arg(message.to.join(QStringLiteral(", ")))))
            return;
        {
            const BusyCursor sending(Qt::BusyCursor);
            sendWhileWaiting(transport(), account, message, m_ctx.window);
        }
        sent = true;
        m_ctx.messages->information(QStringLiteral("Request has been sent"));
    });
    return sent;
}

QString requestCode(DeviceState &device)
{
    // The uint16_t wraps, so the sum is taken modulo 65536. Example: slots of 0x10 and 0x20 with
    // the rest 0 give 0x30, stored as 0x30 in slot 16 and 0x00 in slot 17.
    std::uint16_t sum = 0;
    for (int i = 0; i < 16; ++i)
        sum = std::uint16_t(sum + device.info[std::size_t(i)]);
    if (sum == 0)
        return {};
    device.info[16] = std::uint8_t(sum & 0xFF);
    device.info[17] = std::uint8_t(sum >> 8);
    // The block includes the two checksum slots just written, so they appear in the hex code.
    const QByteArray block(reinterpret_cast<const char *>(device.info.data()), kInfoBlockSize);
    return QString::fromLatin1(block.toHex().toUpper());
}

MailMessage reportMessage(const QString &sender, const QString &workshopEmail, const QString &clientEmail,
                          const QDate &visitDate, const QByteArray &report)
{
    MailMessage m;
    m.from = sender;
    m.to = recipientList(clientEmail);
    m.subject = QStringLiteral("\"BrovoX-Terminal\" report.pdf ") + workshopEmail;
    m.body = workshopEmail + QStringLiteral(" Report.pdf ") + report::shortDate(visitDate);
    // mailReport passes an empty array here and fills in the bytes after confirmation.
    m.attachment = MailAttachment{report, QStringLiteral("Report.pdf"), "application/pdf"};
    return m;
}

MailMessage updateRequestMessage(const QString &sender, const QString &workshopEmail, const QString &code)
{
    MailMessage m;
    m.from = sender;
    // Sent to the sending account itself; the workshop's address travels only in the body.
    m.to = QStringList{sender};
    m.subject = QStringLiteral("\"BrovoX-Teminal\" request update");
    m.body = workshopEmail + QLatin1Char(' ') + code;
    return m;
}

} // namespace brx
