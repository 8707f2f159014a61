// The mail account as it is kept: the settings in mail.ini, the password in
// the system's secret store (a fake here) or, where none answers and the user
// agrees, in the file readable by its owner alone; an older mail.ini with its
// password; and the two kinds of secured connection against a loopback server.

#include "MailErrorOf.h"
#include "SmtpTestServer.h"
#include "platform/ManualClock.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SecretStore.h"
#include "report/Mail.h"
#include "report/MailAccountStore.h"
#include "report/ReportMail.h"
#include "report/SmtpClient.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordedMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace brx {
namespace {

const QString kSender = QStringLiteral("service@brx.test");
// Holds a semicolon, a comma, a backslash and a double quote, each with a meaning of its own in an
// ini file, so any round trip through mail.ini has to quote and escape it.
const QString kPassword = QStringLiteral("Tq7;pass,w\\ord\"x");
// Read and write for the owner only: a file counts as owner-only when ownerGroupOther returns
// exactly this, so any group, other or execute bit fails the comparison.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Who may do what with the file: its owner, its group, everyone; not the
// "current user" bits Qt reports besides.
QFileDevice::Permissions ownerGroupOther(const QString &file)
{
    return grantedPermissions(file) & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                                QFileDevice::ExeUser);
}

using test::mailErrorOf;

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    // An ASSERT in a void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString readText(const QString &path)
{
    QFile f(path);
    // An empty string when the file cannot be opened, so a missing file reads as one holding no
    // text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---------------------------------------------------------------------------
// The bounded wait for the secret store.

TEST(SecretWaitTest, AnAnswerNowOrLaterIsTakenAndASilentStoreIsGivenUpAtTheLimit)
{
    ManualClock clock;
    test::FakeSecretStore store;
    store.kept[QStringLiteral("k")] = QStringLiteral("v");
    // Whether the fake answers inside the call or afterwards, the wait must hand back its Ok and
    // value.
    const SecretResult later =
        waitForSecret([&](SecretStore::Done done) { store.get(QStringLiteral("k"), std::move(done)); }, clock);
    EXPECT_EQ(later.status, SecretResult::Ok);
    EXPECT_EQ(later.secret, QStringLiteral("v"));

    // Here the answer arrives before the requesting function has even returned.
    const SecretResult now = waitForSecret(
        [](SecretStore::Done done) { done({SecretResult::NotFound, {}, {}}); }, clock);
    EXPECT_EQ(now.status, SecretResult::NotFound);

    // Nothing answers: the limit ends the wait, and an answer after it is dropped.
    SecretStore::Done held;
    // The zero-delay timer can only fire while the wait processes events; it moves the manual
    // clock by exactly the limit, so this wait ends on the limit, not on an answer.
    QTimer::singleShot(0, [&] { clock.advance(kSecretWaitMs); });
    const SecretResult silent = waitForSecret([&](SecretStore::Done done) { held = std::move(done); }, clock);
    EXPECT_EQ(silent.status, SecretResult::Failed);
    EXPECT_FALSE(silent.error.isEmpty());
    ASSERT_TRUE(held);
    // Calling the kept callback after its wait has returned must do no harm; the result already
    // returned stays Failed.
    held({SecretResult::Ok, QStringLiteral("late"), {}});
}

// ---------------------------------------------------------------------------
// The file's new keys.

TEST(MailAccountFileTest, ServerPortSecurityAndLoginDefaultToTheAddresssOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.ini"));
    // The expected server and login are the defaults taken from the address: smtp. plus its
    // domain, and the address itself. A port beyond 65535 falls back to the one of its security,
    // 465 for TLS, STARTTLS without a port takes 587, and the security value is read regardless of
    // case.
    const struct {
        const char *name;
        QString lines;
        QString server, login;
        int port;
        MailSecurity security;
    } cases[] = {
        {"an older file", QString(), QStringLiteral("smtp.brx.test"), kSender, 465, MailSecurity::Tls},
        {"starttls without a port", QStringLiteral("security=starttls\n"), QStringLiteral("smtp.brx.test"), kSender,
         587, MailSecurity::StartTls},
        {"a port of no use", QStringLiteral("port=99999\n"), QStringLiteral("smtp.brx.test"), kSender, 465,
         MailSecurity::Tls},
        {"everything named",
         QStringLiteral("server=mail.host.test\nport=2525\nsecurity=STARTTLS\nlogin=svc\n"),
         QStringLiteral("mail.host.test"), QStringLiteral("svc"), 2525, MailSecurity::StartTls},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every file names only the address; each case adds its lines under the same [account]
        // section.
        writeText(file, QStringLiteral("[account]\naddress=%1\n").arg(kSender) + c.lines);
        const MailAccount a = readMailAccount(file);
        EXPECT_EQ(a.server(), c.server);
        EXPECT_EQ(a.userName(), c.login);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.security, c.security);
        // None of these files has a password line.
        EXPECT_FALSE(a.passwordInFile);
    }
}

// ---------------------------------------------------------------------------
// Keeping the account.

class MailAccountStoreTest : public ::testing::Test {
protected:
    // A new store on each call, so each step reads the file and the fake secret store afresh
    // rather than state kept in one object.
    MailAccountStore store() { return MailAccountStore(file, secrets, clock, messages); }

    static MailAccount account(const QString &password = kPassword)
    {
        MailAccount a;
        a.address = kSender;
        a.port = kStartTlsMailPort;
        a.security = MailSecurity::StartTls;
        a.password = password;
        return a;
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("mail.ini"));
    ManualClock clock;
    test::FakeSecretStore secrets;
    test::RecordedMessages messages;
};

TEST_F(MailAccountStoreTest, ThePasswordGoesToTheSecretStoreAndNeverIntoTheFile)
{
    EXPECT_EQ(store().save(account(), true), PasswordPlace::SecretStore);
    // The password is filed under the key mailPasswordKey derives from the address.
    EXPECT_EQ(secrets.kept.value(mailPasswordKey(kSender)), kPassword);
    const QString text = readText(file);
    EXPECT_FALSE(text.contains(QStringLiteral("password"))) << text.toStdString();
    // The proposals are not written: the file follows a changed address.
    EXPECT_FALSE(text.contains(QStringLiteral("server="))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("login="))) << text.toStdString();
    // Saving leaves mail.ini readable and writable by its owner alone.
    EXPECT_EQ(ownerGroupOther(file), kOwnerOnly);

    // Read back for sending, the password comes from the secret store with no question to the
    // user.
    const MailAccount mail = store().accountForMail();
    EXPECT_EQ(mail.password, kPassword);
    EXPECT_EQ(mail.security, MailSecurity::StartTls);
    EXPECT_EQ(mail.port, kStartTlsMailPort);
    EXPECT_TRUE(messages.questions.isEmpty());

    // Under another address the old key goes.
    MailAccount moved = account();
    moved.address = QStringLiteral("other@brx.test");
    // The third argument is the address saved before; afterwards the secret store holds the new
    // address's key alone, so no entry is left under the old one.
    EXPECT_EQ(store().save(moved, true, kSender), PasswordPlace::SecretStore);
    EXPECT_EQ(secrets.kept.keys(), QStringList{mailPasswordKey(moved.address)});
}

TEST_F(MailAccountStoreTest, WithoutASecretStoreTheUserChoosesTheOwnerOnlyFileOrNothing)
{
    // The fake store now fails every request with this text, and the recorded message box answers
    // yes to its question.
    secrets.failure = QStringLiteral("No secret service is running");
    messages.answer = true;
    EXPECT_EQ(store().save(account(), true), PasswordPlace::File);
    ASSERT_EQ(messages.questions.size(), 1);
    // The question quotes the store's failure, so the user sees why the file is offered.
    EXPECT_TRUE(messages.questions[0].contains(secrets.failure)) << messages.questions[0].toStdString();
    EXPECT_EQ(ownerGroupOther(file), kOwnerOnly);
    // A password with the file format's special characters comes back whole.
    const MailAccount kept = store().accountForMail();
    EXPECT_TRUE(kept.passwordInFile);
    EXPECT_EQ(kept.password, kPassword);

    // Refused: the password is kept nowhere, and the user is told.
    messages.answer = false;
    // A refusal also drops the password the previous save put in the file: no password line is
    // left.
    EXPECT_EQ(store().save(account(QStringLiteral("another")), true), PasswordPlace::Nowhere);
    EXPECT_FALSE(readText(file).contains(QStringLiteral("password")));
    EXPECT_EQ(messages.warnings.size(), 1);
    // Sending then fails with the store's failure text, so the user learns why there is no
    // password.
    const QString error = mailErrorOf([&] { store().accountForMail(); });
    EXPECT_TRUE(error.contains(secrets.failure)) << error.toStdString();

    // An emptied password is not offered the file: there is nothing to keep.
    messages = {};
    // After the counts are reset: with an empty password nothing is asked and nothing written, yet
    // the user still gets one warning.
    EXPECT_EQ(store().save(account(QString()), true), PasswordPlace::Nowhere);
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(messages.warnings.size(), 1);
    EXPECT_FALSE(readText(file).contains(QStringLiteral("password")));
}

TEST_F(MailAccountStoreTest, AnOlderFilesPasswordIsReadAndMovedIntoTheSecretStore)
{
    // The older layout: a quoted password holding a semicolon, and a CA file named relative to
    // mail.ini.
    writeText(file, QStringLiteral("[account]\naddress=%1\npassword=\"plain;secret\"\ncafile=ca.pem\n").arg(kSender));
    // Group and others may read it, as an older file might allow; moving the password must narrow
    // this to owner-only again.
    QFile::setPermissions(file, kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    secrets.failure = QStringLiteral("No secret service is running");
    // Read as it is, without the secret store.
    EXPECT_EQ(store().accountForMail().password, QStringLiteral("plain;secret"));
    // Reading an older file's password never asks the secret store.
    EXPECT_TRUE(secrets.requests.isEmpty());

    // No store to move to: the file stays as it was, and the user is told.
    const QString before = readText(file);
    // The move fails while the store fails; the file stays byte for byte as it was, and exactly
    // one warning is shown.
    EXPECT_FALSE(store().movePasswordToStore());
    EXPECT_EQ(readText(file), before);
    ASSERT_EQ(messages.warnings.size(), 1);

    secrets.failure.clear();
    // With the store working, the password moves into it, its line leaves the file, the other keys
    // stay, and later reads take it from the store.
    EXPECT_TRUE(store().movePasswordToStore());
    EXPECT_EQ(secrets.kept.value(mailPasswordKey(kSender)), QStringLiteral("plain;secret"));
    const MailAccount after = readMailAccount(file);
    EXPECT_FALSE(after.passwordInFile);
    // Only the file name is compared, because the CA path is resolved against the folder of
    // mail.ini.
    EXPECT_EQ(QFileInfo(after.caFile).fileName(), QStringLiteral("ca.pem"));
    EXPECT_EQ(ownerGroupOther(file), kOwnerOnly);
    EXPECT_EQ(store().accountForMail().password, QStringLiteral("plain;secret"));
}

TEST_F(MailAccountStoreTest, AMailWithoutItsPasswordSaysWhatToDo)
{
    writeText(file, QStringLiteral("[account]\naddress=%1\n").arg(kSender));
    const QString missing = mailErrorOf([&] { store().accountForMail(); });
    // With neither the file nor the store holding a password, the error starts with advice.
    EXPECT_TRUE(missing.startsWith(QStringLiteral("No password is kept for the mail account"))) << missing.toStdString();
    // The fake now never calls back; the timer advances the clock to the limit while the read
    // waits.
    secrets.silent = true;
    QTimer::singleShot(0, [&] { clock.advance(kSecretWaitMs); });
    const QString silent = mailErrorOf([&] { store().accountForMail(); });
    EXPECT_TRUE(silent.contains(QStringLiteral("did not answer"))) << silent.toStdString();
}

// ---------------------------------------------------------------------------
// The two kinds of secured connection, against the loopback server.

class SecuredMailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One certificate for the whole suite, named for the server the address implies; `log`
        // keeps the output of making it.
        certificates = std::make_unique<QTemporaryDir>();
        certificate = test::makeCertificate(certificates->path(), QStringLiteral("smtp.brx.test"), &log);
    }
    // Deleting the folder removes the certificate files with it.
    static void TearDownTestSuite() { certificates.reset(); }

    static MailAccount account(MailSecurity security, const QString &password = kPassword)
    {
        MailAccount a;
        a.address = kSender;
        a.security = security;
        // The standard port of the chosen security; the advice texts name 465 for TLS and 587 for
        // STARTTLS.
        a.port = standardMailPort(security);
        a.password = password;
        // The test certificate as the trusted CA, so the client accepts the loopback server that
        // presents it; the config file is only a name for messages.
        a.caFile = certificate.cert;
        a.configFile = QStringLiteral("mail.ini");
        return a;
    }

    static MailMessage message()
    {
        MailMessage m;
        m.from = kSender;
        m.to = {kSender};
        m.subject = QStringLiteral("test");
        m.body = QStringLiteral("body");
        return m;
    }

    static inline std::unique_ptr<QTemporaryDir> certificates;
    static inline test::TestCertificate certificate;
    static inline QString log;
};

TEST_F(SecuredMailTest, BothKindsDeliverAfterTheLoginAndAMismatchSendsNothing)
{
    // An empty certificate path means it could not be made; the log says why.
    ASSERT_FALSE(certificate.cert.isEmpty()) << log.toStdString();
    const struct {
        const char *name;
        test::TestSecurity server;
        MailSecurity client;
        QString advice; // empty: delivered
    } cases[] = {
        {"TLS", test::TestSecurity::Tls, MailSecurity::Tls, {}},
        {"STARTTLS", test::TestSecurity::StartTls, MailSecurity::StartTls, {}},
        // A server that offers no STARTTLS gets nothing, the login least of all.
        {"no STARTTLS offered", test::TestSecurity::Plain, MailSecurity::StartTls,
         QStringLiteral("The mail server smtp.brx.test does not offer STARTTLS on port 587")},
        {"TLS to a STARTTLS server", test::TestSecurity::StartTls, MailSecurity::Tls,
         QStringLiteral("No secure connection to the mail server smtp.brx.test could be made. Check that the server "
                        "takes mail on port 465 with TLS.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::SmtpTestServer server;
        // Each case starts its own server, accepting kSender with kPassword and speaking the
        // case's kind of connection.
        ASSERT_TRUE(server.start(certificate, kSender, kPassword, false, c.server)) << server.log().toStdString();
        // The client reaches the loopback server by port, while the account still names
        // smtp.brx.test, the name on the certificate.
        SmtpClient client(SmtpClient::Options{server.port()});
        if (c.advice.isEmpty()) {
            client.send(account(c.client), message());
            const QList<QJsonObject> got = server.messages();
            ASSERT_EQ(got.size(), 1);
            // The login is the address itself, and the greeting name is fixed.
            EXPECT_EQ(got[0][QStringLiteral("login")].toString(), kSender);
            EXPECT_EQ(got[0][QStringLiteral("ehlo")].toString(), QStringLiteral("HelloName"));
        } else {
            const QString error = mailErrorOf([&] { client.send(account(c.client), message()); });
            EXPECT_TRUE(error.startsWith(c.advice)) << error.toStdString();
            // In a mismatch the server records no message at all.
            EXPECT_TRUE(server.messages().isEmpty());
        }
    }
}

TEST_F(SecuredMailTest, ARefusedPasswordNeverShowsInTheFailure)
{
    ASSERT_FALSE(certificate.cert.isEmpty()) << log.toStdString();
    const QString wrong = QStringLiteral("Wr0ng-Secret-42");
    for (const MailSecurity security : {MailSecurity::Tls, MailSecurity::StartTls}) {
        test::SmtpTestServer server;
        ASSERT_TRUE(server.start(certificate, kSender, kPassword, false,
                                 security == MailSecurity::Tls ? test::TestSecurity::Tls
                                                               : test::TestSecurity::StartTls));
        SmtpClient client(SmtpClient::Options{server.port()});
        // Each kind of connection gets as far as the login and has it refused.
        const QString error = mailErrorOf([&] { client.send(account(security, wrong), message()); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("The mail server smtp.brx.test refused the login.")))
            << error.toStdString();
        // Neither the password nor its encoding on the wire.
        EXPECT_FALSE(error.contains(wrong)) << error.toStdString();
        EXPECT_FALSE(error.contains(QString::fromLatin1(wrong.toUtf8().toBase64()))) << error.toStdString();
        // Twelve base64 characters encode exactly nine bytes, so this prefix does not depend on
        // what follows; it catches an echo of the encoded password cut short.
        EXPECT_FALSE(error.contains(QString::fromLatin1(wrong.toUtf8().toBase64().left(12))))
            << error.toStdString();
    }
}

} // namespace
} // namespace brx
