// The mail account page: what it proposes while the address is typed, the
// test message to the sending address in both kinds of secured connection
// against a loopback server, saving into mail.ini and a secret store in
// memory, the move of an older file's password, and a password that never
// shows: not in a message, not in another field or label, not in the log.

#include "app/SetupMail.h"
#include "platform/ManualClock.h"
#include "platform/OwnerOnlyFile.h"
#include "report/SmtpClient.h"
#include "tests/report/SmtpTestServer.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordedMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brx {
namespace {

// The address the loopback server takes as its login and the test message's recipient, and the
// only password it accepts; later checks search every shown text and log line for this password.
const QString kSender = QStringLiteral("service@brx.test");
const QString kPassword = QStringLiteral("Pg8-never-shown");

// Every log line while it lives.
class LogCapture {
public:
    // The handler is a lambda without captures so that it converts to a plain QtMessageHandler; it
    // reaches this object's list only through the static pointer, which is set before installing
    // so no line is lost.
    LogCapture()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (s_lines)
                *s_lines << text;
        });
    }
    // The earlier handler comes back first and the pointer is cleared after, so a message arriving
    // once this object is gone is not appended to a destroyed list.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
};

class MailAccountPageTest : public ::testing::Test {
protected:
    // One certificate for the whole suite; whatever its maker reports goes into log, which the
    // sending test prints when the certificate path is empty.
    static void SetUpTestSuite()
    {
        certificates = std::make_unique<QTemporaryDir>();
        certificate = test::makeCertificate(certificates->path(), QStringLiteral("smtp.brx.test"), &log);
    }
    static void TearDownTestSuite() { certificates.reset(); }

    // Each page shares the fixture's file, secret store, clock and recorded messages, so a second
    // page in the same test reads what the first saved; with no transport given the page has
    // nothing to send through.
    std::unique_ptr<MailAccountPage> page(MailTransport *transport = nullptr)
    {
        MailAccountPageContext ctx;
        ctx.accountFile = file;
        ctx.secrets = &secrets;
        ctx.timers = &clock;
        ctx.messages = &messages;
        ctx.transport = transport;
        auto p = std::make_unique<MailAccountPage>(ctx);
        // Loading here means the fields already hold what mail.ini and the secret store contain
        // when a test starts typing.
        p->load();
        return p;
    }

    void writeAccount(const QString &text)
    {
        QFile f(file);
        // A failed ASSERT in a void helper returns only from this helper, and the calling test
        // goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QString fileText() const
    {
        QFile f(file);
        // A missing file reads as an empty string, so checks that something is absent still pass
        // before anything was written.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Every text the page shows, but the password box's own.
    static QStringList shownTexts(const MailAccountPage &p)
    {
        // Every other edit adds its real text and its displayed text; the password box adds only
        // its displayed text, which in Password echo mode is masked, so a password found here has
        // leaked.
        QStringList out{p.windowTitle()};
        for (const QLineEdit *e : p.findChildren<QLineEdit *>())
            if (e != p.EditMailPassword)
                out << e->text() << e->displayText();
        out << p.EditMailPassword->displayText();
        for (const QLabel *l : p.findChildren<QLabel *>())
            out << l->text();
        for (const QAbstractButton *b : p.findChildren<QAbstractButton *>())
            out << b->text();
        return out;
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        // Selecting all first makes the keys replace the box's text instead of adding to it; key
        // clicks make the page react as it would to the user typing.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static inline std::unique_ptr<QTemporaryDir> certificates;
    static inline test::TestCertificate certificate;
    static inline QString log;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("mail.ini"));
    ManualClock clock;
    test::FakeSecretStore secrets;
    test::RecordedMessages messages;
};

// A typed address proposes smtp.<domain> as the server and the whole address as the login until
// either of them is typed by hand; choosing the second security kind moves the port from 465 to
// 587.
TEST_F(MailAccountPageTest, TheServerAndLoginFollowTheAddressUntilTypedAndThePortTheSecurity)
{
    auto p = page();
    EXPECT_TRUE(p->EditMailAddress->text().isEmpty());
    EXPECT_EQ(p->EditMailPassword->echoMode(), QLineEdit::Password);
    type(p->EditMailAddress, QStringLiteral("box@shop.test"));
    EXPECT_EQ(p->EditMailServer->text(), QStringLiteral("smtp.shop.test"));
    EXPECT_EQ(p->EditMailLogin->text(), QStringLiteral("box@shop.test"));

    type(p->EditMailServer, QStringLiteral("mail.provider.test"));
    type(p->EditMailLogin, QStringLiteral("box"));
    type(p->EditMailAddress, QStringLiteral("box@other.test"));
    EXPECT_EQ(p->EditMailServer->text(), QStringLiteral("mail.provider.test"));
    EXPECT_EQ(p->EditMailLogin->text(), QStringLiteral("box"));

    EXPECT_EQ(p->SpinMailPort->value(), 465);
    // setCurrentIndex does not emit activated, which Qt only emits for a choice the user makes, so
    // the signal is emitted by hand.
    p->ComboMailSecurity->setCurrentIndex(1);
    emit p->ComboMailSecurity->activated(1);
    EXPECT_EQ(p->SpinMailPort->value(), 587);
    const MailAccount typed = p->typedAccount();
    EXPECT_EQ(typed.security, MailSecurity::StartTls);
    EXPECT_EQ(typed.server(), QStringLiteral("mail.provider.test"));
    EXPECT_EQ(typed.userName(), QStringLiteral("box"));
}

TEST_F(MailAccountPageTest, TheTestMessageGoesToTheSenderInBothKindsAndThePasswordNeverShows)
{
    ASSERT_FALSE(certificate.cert.isEmpty()) << log.toStdString();
    // The cafile entry makes the client accept the generated certificate for smtp.brx.test.
    writeAccount(QStringLiteral("[account]\ncafile=%1\n").arg(certificate.cert));
    const struct {
        const char *name;
        test::TestSecurity server;
        int securityIndex;
        QString password;
        QString outcome; // how the message starts
    } cases[] = {
        {"TLS", test::TestSecurity::Tls, 0, kPassword, QStringLiteral("The test message was sent to service@brx.test")},
        {"STARTTLS", test::TestSecurity::StartTls, 1, kPassword,
         QStringLiteral("The test message was sent to service@brx.test")},
        {"STARTTLS, wrong password", test::TestSecurity::StartTls, 1, QStringLiteral("Wr0ng-never-shown"),
         QStringLiteral("The mail server smtp.brx.test refused the login.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::SmtpTestServer server;
        // The server accepts only kSender with kPassword, so the third case's password gets the
        // login refused.
        ASSERT_TRUE(server.start(certificate, kSender, kPassword, false, c.server)) << server.log().toStdString();
        SmtpClient client(SmtpClient::Options{server.port()});
        auto p = page(&client);
        type(p->EditMailAddress, kSender);
        p->ComboMailSecurity->setCurrentIndex(c.securityIndex);
        emit p->ComboMailSecurity->activated(c.securityIndex);
        type(p->EditMailPassword, c.password);
        // Messages left over from the previous case are dropped, so exactly one message must come
        // from this click.
        messages = {};
        LogCapture logged;
        p->ButtonMailTest->click();

        const QStringList said = messages.all();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(c.outcome)) << said[0].toStdString();
        // A message reaches the server only when the typed password is the one it accepts.
        const bool delivered = c.password == kPassword;
        ASSERT_EQ(server.messages().size(), delivered ? 1 : 0);
        if (delivered) {
            EXPECT_EQ(server.messages()[0][QStringLiteral("rcpt_tos")].toArray().first().toString(), kSender);
        }
        for (const QString &text : said + shownTexts(*p) + logged.lines)
            EXPECT_FALSE(text.contains(c.password)) << text.toStdString();
        // Tried, not saved.
        EXPECT_TRUE(secrets.kept.isEmpty());
        // Testing writes nothing: the file still holds only its cafile line.
        EXPECT_FALSE(fileText().contains(QStringLiteral("address")));
    }
}

TEST_F(MailAccountPageTest, SavingKeepsThePasswordInTheSecretStoreOrWhereNoneRunsInTheOwnerOnlyFile)
{
    {
        auto p = page();
        type(p->EditMailAddress, kSender);
        type(p->EditMailPassword, kPassword);
        p->ButtonMailSaveClick();
        // The password is kept under the key made from the sending address, and the file never
        // holds it.
        EXPECT_EQ(secrets.kept.value(mailPasswordKey(kSender)), kPassword);
        EXPECT_FALSE(fileText().contains(kPassword));
        EXPECT_FALSE(p->ButtonMailMove->isVisibleTo(p.get()));
        ASSERT_EQ(messages.infos.size(), 1);
        EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("secret store")));
    }
    // Read back: the password is in its box again, for a save under another address.
    {
        auto p = page();
        EXPECT_EQ(p->EditMailAddress->text(), kSender);
        EXPECT_EQ(p->EditMailPassword->text(), kPassword);
    }
    // Without a secret store, and the user agrees to the file.
    secrets.failure = QStringLiteral("No secret service is running");
    messages = {};
    auto p = page();
    EXPECT_TRUE(p->EditMailPassword->text().isEmpty());
    EXPECT_TRUE(p->findChild<QLabel *>(QStringLiteral("LabelMailPassword"))->text().contains(secrets.failure));
    type(p->EditMailPassword, kPassword);
    p->ButtonMailSaveClick();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(readMailAccount(file).password, kPassword);
    // The file holding the password may be neither readable nor writable by group or others; the
    // masked permissions must come out empty.
    EXPECT_EQ(grantedPermissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                          QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(p->ButtonMailMove->isVisibleTo(p.get()));
    for (const QString &text : messages.questions + messages.all() + shownTexts(*p))
        EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
}

TEST_F(MailAccountPageTest, AnAddressThatWouldAddASecondOneIsRefusedAndNothingIsSaved)
{
    writeAccount(QStringLiteral("[account]\naddress=%1\n").arg(kSender));
    const QString before = fileText();
    // Each address tries to add a second recipient: by a comma, by a semicolon, or by closing one
    // angle bracket and opening another.
    for (const QString &address : {QStringLiteral("y@brx.test,evil@brx.test"), QStringLiteral("y@brx.test;evil@brx.test"),
                                   QStringLiteral("y@brx.test>,<evil@brx.test")}) {
        SCOPED_TRACE(address.toStdString());
        messages = {};
        auto p = page();
        type(p->EditMailAddress, address);
        type(p->EditMailPassword, kPassword);
        p->ButtonMailSaveClick();
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Sending address"))) << messages.errors[0].toStdString();
        // The refused save leaves mail.ini byte for byte as it was.
        EXPECT_EQ(fileText(), before);
        EXPECT_TRUE(secrets.kept.isEmpty());
    }
}

TEST_F(MailAccountPageTest, AnOlderFilesPasswordIsOfferedAMoveIntoTheSecretStore)
{
    // A password left in plain text in the file, as an older file holds it.
    writeAccount(QStringLiteral("[account]\naddress=%1\npassword=%2\n").arg(kSender, kPassword));
    auto p = page();
    EXPECT_TRUE(p->ButtonMailMove->isVisibleTo(p.get()));
    EXPECT_TRUE(p->LabelMailPassword->text().contains(QStringLiteral("mail.ini")));
    p->ButtonMailMove->click();
    EXPECT_EQ(secrets.kept.value(mailPasswordKey(kSender)), kPassword);
    EXPECT_FALSE(fileText().contains(kPassword));
    EXPECT_FALSE(p->ButtonMailMove->isVisibleTo(p.get()));
    EXPECT_EQ(p->EditMailPassword->text(), kPassword);
    EXPECT_EQ(messages.infos.size(), 1);
}

} // namespace
} // namespace brx
