// The two mails: the report to the client and the update request to the
// workshop's own account, from the tables to a real mail server on loopback
// (TLS, login, MIME as a standard parser reads it), and every way they fail.

#include "../store/StoreTestSupport.h"
#include "MailErrorOf.h"
#include "SmtpTestServer.h"
#include "device/DeviceState.h"
#include "report/Mail.h"
#include "report/MailAccountStore.h"
#include "report/ReportMail.h"
#include "report/SmtpClient.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordedMessages.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace brx {
namespace {

using store::Table;

const QString kSender = QStringLiteral("service@brx.test");
// The password the loopback server accepts and the account files carry.
const QString kPassword = QStringLiteral("test-only-secret");
// The workshop's address as kept in the settings table; it names the workshop in subjects and
// bodies.
const QString kWorkshop = QStringLiteral("shop@brx.test");

using test::mailErrorOf;

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so paths such as program/mail.ini under the temporary
    // folder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Read on the sending thread too: the cursor is set before the send starts and
// put back after it has ended.
bool busyCursorShown()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    // Either busy shape counts; a null override means the normal cursor is showing.
    return c && (c->shape() == Qt::WaitCursor || c->shape() == Qt::BusyCursor);
}

// The box that shows a mail going out, while it is up.
QProgressDialog *mailProgressBox()
{
    // Found by object name among top-level widgets, and only while visible; nullptr once the box
    // is hidden or gone, which the tests use to check that it closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MailProgress") && w->isVisible())
            return qobject_cast<QProgressDialog *>(w);
    return nullptr;
}

// Takes notes instead of connecting; fails when told to.
struct RecordingTransport : MailTransport {
    // Every message passed to send, in order, including those whose send then fails.
    QList<MailMessage> sent;
    QList<bool> busy; // whether the busy cursor was up at each send
    // When not empty, each send throws this text after the message has been recorded.
    QString failure;
    void send(const MailAccount &, const MailMessage &m) override
    {
        sent << m;
        busy << busyCursorShown();
        if (!failure.isEmpty())
            throw MailError(failure);
    }
};

// Sends nothing until the user-interface thread has done `uiStep` while the
// send runs, or cancels; each bounded so that a window that waits on the send
// fails the test instead of hanging it.
struct WaitingTransport : MailTransport {
    // Set on the user-interface thread and read on the sending thread, hence atomic.
    std::atomic<bool> uiStepped{false};
    std::atomic<bool> sawCancel{false};
    // Set before the send starts; when true, the send ends only through a cancel or the time
    // limit.
    bool waitForCancel = false;
    // The operations must use the overload with a control; a call to this one fails the test.
    void send(const MailAccount &, const MailMessage &) override { ADD_FAILURE() << "sent without a control"; }
    void send(const MailAccount &, const MailMessage &, MailSendControl &control) override
    {
        QElapsedTimer clock;
        clock.start();
        // Polls every 5 ms for at most 5 s, so a user-interface thread blocked on the send ends in
        // an error instead of a hang.
        while (clock.elapsed() < 5000) {
            // Reports progress on each round, one step of two, so the box has something to show.
            if (control.progress)
                control.progress(1, 2);
            // A cancel from the box ends the send with a MailError, whose text the user then sees.
            if (control.cancelled) {
                sawCancel = true;
                throw MailError(QStringLiteral("cancelled"));
            }
            // Success once the window has run its step, unless this send waits for the cancel.
            if (uiStepped && !waitForCancel)
                return;
            QThread::msleep(5);
        }
        throw MailError(QStringLiteral("the window never ran while the mail went out"));
    }
};

// ---------------------------------------------------------------------------
// The account file, the recipient list and the subject header.

TEST(MailAccountTest, ReadsTheAccountFileAndFallsBackToThePlaceholder)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mail.ini"));
    // An absolute CA path in a folder that does not exist: it is kept exactly as written.
    const QString absoluteCa = QDir(dir.path()).absoluteFilePath(QStringLiteral("elsewhere/ca.pem"));
    // A relative cafile is resolved against the folder of mail.ini. Inside quotes a doubled
    // backslash reads as one and a backslash-quote as a quote, so the file's "a,b;c#d\\e \"f"
    // gives a,b;c#d\e "f. A bare a,b stays one string instead of a list. With no file, an empty
    // address or no [account] section the account is the placeholder, and a password in the file
    // is then not taken.
    struct Case {
        const char *name;
        std::optional<QString> content; // none: no file at all
        QString address, password, caFile;
        bool placeholder;
    } cases[] = {
        {"full", QStringLiteral("[account]\naddress=service@brx.test\npassword=pw\ncafile=certs/ca.pem\n"), kSender,
         QStringLiteral("pw"), QDir(dir.path()).absoluteFilePath(QStringLiteral("certs/ca.pem")), false},
        {"absolute ca, no password", QStringLiteral("[account]\naddress=service@brx.test\ncafile=%1\n").arg(absoluteCa),
         kSender, QString(), absoluteCa, false},
        {"characters with a meaning of their own in the file, in a quoted password",
         QStringLiteral("[account]\naddress=service@brx.test\npassword=\"a,b;c#d\\\\e \\\"f\"\n"), kSender,
         QStringLiteral("a,b;c#d\\e \"f"), QString(), false},
        {"commas in a bare password", QStringLiteral("[account]\naddress=service@brx.test\npassword=a,b\n"), kSender,
         QStringLiteral("a,b"), QString(), false},
        {"no file", std::nullopt, QString::fromLatin1(kPlaceholderMailAddress), QString(), QString(), true},
        {"empty address", QStringLiteral("[account]\naddress=\npassword=pw\n"),
         QString::fromLatin1(kPlaceholderMailAddress), QString(), QString(), true},
        {"other section", QStringLiteral("[other]\naddress=service@brx.test\n"),
         QString::fromLatin1(kPlaceholderMailAddress), QString(), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so the no-file case really has none and each case reads only its own
        // text.
        QFile::remove(ini);
        if (c.content)
            writeFile(ini, c.content->toUtf8());
        const MailAccount a = readMailAccount(ini);
        EXPECT_EQ(a.address, c.address);
        EXPECT_EQ(a.password, c.password);
        EXPECT_EQ(a.caFile, c.caFile);
        EXPECT_EQ(a.isPlaceholder(), c.placeholder);
        // configFile is the path asked for in every case, even when no file exists, so errors can
        // name it.
        EXPECT_EQ(a.configFile, ini);
    }
}

TEST(MailAccountTest, TheServerIsSmtpDotTheDomainAfterTheLastAt)
{
    MailAccount a;
    // The domain is taken after the last @, so the first of two @ signs does not split it.
    a.address = QStringLiteral("odd@name@brx.test");
    EXPECT_EQ(a.server(), QStringLiteral("smtp.brx.test"));
    a.address = kSender;
    EXPECT_EQ(a.server(), QStringLiteral("smtp.brx.test"));
}

TEST(MailAccountTest, AnAccountThatCannotSendNamesItsFile)
{
    MailAccount a;
    a.configFile = QStringLiteral("/program/mail.ini");
    // Each address is empty, the placeholder or without a usable domain, or would put angle
    // brackets, a comma, a parameter or a line break into the envelope.
    for (const QString &address :
         {QString::fromLatin1(kPlaceholderMailAddress), QString(), QStringLiteral("no-domain"),
          QStringLiteral("nobody@"),
          // What would put a second address or a parameter into the envelope's MAIL FROM.
          QStringLiteral("y@x.test>,<evil@x.test"), QStringLiteral("y@x.test,evil@x.test"),
          QStringLiteral("<y@x.test>"), QStringLiteral("y@x.test NOTIFY=NEVER"), QStringLiteral("y@x.test\r\nRSET")}) {
        SCOPED_TRACE(address.toStdString());
        a.address = address;
        // The refusal names mail.ini in the platform's separators, so the user knows which file to
        // correct.
        EXPECT_TRUE(mailErrorOf([&] { a.requireUsable(); }).contains(QDir::toNativeSeparators(a.configFile)));
    }
    a.address = kSender;
    EXPECT_NO_THROW(a.requireUsable());
}

TEST(RecipientListTest, TheAddressFieldIsSplitOnCommasAndSemicolons)
{
    // Spaces around each address go, commas and semicolons both split, empty pieces are dropped,
    // and text made only of separators gives an empty list; no @ is required.
    const struct {
        QString text;
        QStringList recipients;
    } cases[] = {
        {QStringLiteral("a@brx.test"), {QStringLiteral("a@brx.test")}},
        {QStringLiteral(" a@brx.test , b@brx.test;c@brx.test "),
         {QStringLiteral("a@brx.test"), QStringLiteral("b@brx.test"), QStringLiteral("c@brx.test")}},
        {QStringLiteral(";a@brx.test,, ;"), {QStringLiteral("a@brx.test")}},
        {QStringLiteral("abcdef"), {QStringLiteral("abcdef")}},
        {QStringLiteral(" ,; ,"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recipientList(c.text), c.recipients) << c.text.toStdString();
}

TEST(RecipientListTest, AnAddressThatWouldChangeTheEnvelopeIsRefusedNamingItsField)
{
    // Accepted: several plain addresses, and a word without @. Refused: angle brackets, a line
    // break, a space or a tab inside an address.
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QStringLiteral("client@brx.test; other@brx.test"), true},
        {QStringLiteral("abcdef"), true}, // no further form is asked for
        {QStringLiteral("a@x.test> NOTIFY=NEVER"), false},
        {QStringLiteral("<a@x.test>"), false},
        {QStringLiteral("a@x.test\r\nRCPT TO:<b@x.test>"), false},
        {QStringLiteral("a b@x.test"), false},
        {QStringLiteral("a@x.test\tb"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        try {
            // Email is the field name the caller passes; a refusal has to carry it.
            checkAddresses(recipientList(c.text), QStringLiteral("Email"));
        } catch (const MailError &e) {
            error = e.text();
        }
        // An empty error means accepted, since nothing was thrown.
        EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(error.contains(QStringLiteral("Email"))) << error.toStdString();
        }
    }
}

TEST(SubjectHeaderTest, PlainAsciiStaysAsItIsAndOtherTextBecomesWholeEncodedWords)
{
    // Quotes and the trailing space stay; plain ASCII is not encoded.
    EXPECT_EQ(subjectHeaderValue(QStringLiteral("\"BrovoX-Terminal\" report.pdf ")),
              QByteArray("\"BrovoX-Terminal\" report.pdf "));
    // CR and LF each become a space, so the text cannot begin a header line of its own.
    EXPECT_EQ(subjectHeaderValue(QStringLiteral("a\r\nBcc: x")), QByteArray("a  Bcc: x"));

    // Two-byte and three-byte characters at every offset against the word size.
    const QString text = QStringLiteral("Отчёт €€ ") + QString(70, QChar(0x0436)) + QStringLiteral(" x€");
    const QByteArray header = subjectHeaderValue(text);
    QString joined;
    // Folded lines are separated by LF here and begin with folding whitespace, which trimmed()
    // removes.
    for (const QByteArray &line : header.split('\n')) {
        const QByteArray word = line.trimmed();
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
        // 75 characters is the length limit of an encoded word under RFC 2047.
        EXPECT_LE(word.size(), 75);
        // Each word is whole UTF-8 on its own.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // Stateless, so a character split across two words shows as an error instead of being
        // completed by the next word.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString part = utf8(bytes);
        EXPECT_FALSE(utf8.hasError()) << word.constData();
        joined += part;
    }
    // More than two line breaks means at least four encoded words.
    EXPECT_GT(header.count('\n'), 2);
    EXPECT_EQ(joined, text);
}

// ---------------------------------------------------------------------------
// The update request code.

TEST(RequestCodeTest, TheInfoBlockWithItsSumAsHex)
{
    // info is the device block; code is the expected text, and low and high the sum expected in
    // slots 16 and 17.
    struct Case {
        const char *name;
        std::array<std::uint8_t, kInfoBlockSize> info;
        const char *code;
        std::uint8_t low, high;
    };
    std::array<std::uint8_t, kInfoBlockSize> counting{}, c8{}, stale{};
    // counting holds 1 to 15 in slots 0 to 14, c8 holds 0xC8 there; slot 15 stays 0 in both.
    for (int i = 0; i < 15; ++i) {
        counting[std::size_t(i)] = std::uint8_t(i + 1);
        c8[std::size_t(i)] = 0xC8;
    }
    // Slots 16 and 17 from an earlier request are not part of the sum.
    stale[0] = 1;
    stale[15] = 2;
    stale[16] = 0xAA;
    stale[17] = 0xBB;
    // The code is slots 0 to 15 in upper-case hex, then the sum with its low byte first. 1 + ... +
    // 15 = 120 = 0x78 gives 78 00; 15 x 0xC8 = 3000 = 0x0BB8 gives B8 0B; the stale block sums 1 +
    // 2 = 3, leaving out 0xAA and 0xBB.
    const Case cases[] = {
        {"1..15", counting, "0102030405060708090A0B0C0D0E0F007800", 0x78, 0x00},
        {"15 x C8", c8, "C8C8C8C8C8C8C8C8C8C8C8C8C8C8C800B80B", 0xB8, 0x0B},
        {"stale sum slots", stale, "010000000000000000000000000000020300", 0x03, 0x00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceState device;
        device.info = c.info;
        EXPECT_EQ(requestCode(device), QString::fromLatin1(c.code));
        // requestCode also writes the sum into slots 16 and 17, replacing what was there.
        EXPECT_EQ(device.info[16], c.low);
        EXPECT_EQ(device.info[17], c.high);
    }
}

TEST(RequestCodeTest, NoInfoBlockGivesNoCodeAndLeavesTheStateAlone)
{
    // With nothing in slots 0 to 15 there is no block: the code is empty and slot 16 keeps its 5.
    DeviceState device;
    device.info[16] = 5;
    EXPECT_EQ(requestCode(device), QString());
    EXPECT_EQ(device.info[16], 5);
    EXPECT_EQ(device.info[17], 0);
}

// ---------------------------------------------------------------------------
// The operations on a real store: a workshop row, a client and a visit.

class ReportMailTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        // The tables are opened before the rows are written: the workshop address, one client with
        // a plate and an address, and one visit on kVisitDay at 14:30 linked to that client by its
        // number.
        StoreTest::SetUp();
        settings.open();
        clients.open();
        visits.open();
        setWorkshop(kWorkshop);
        clients.insert();
        clients.setString(store::clients::NrAvto, QStringLiteral("A123BC"));
        clients.setString(store::clients::Email, QStringLiteral("client@brx.test"));
        clients.post();
        visits.insert();
        visits.setInteger(store::visits::Nr, clients.asInteger(store::clients::Nr));
        visits.setDateTime(store::visits::Date, QDateTime(kVisitDay, QTime(14, 30)));
        visits.post();
        // A report with every byte value, line ends and a lone dot on a line.
        for (int i = 0; i < 256; ++i)
            reportBytes += char(i);
        // After the 256 byte values: a PDF header, CRLF and LF line ends and lines holding a lone
        // dot, which the SMTP data phase must not alter; 281 bytes repeated 40 times, 11240 in
        // all.
        reportBytes += "%PDF-1.4\r\n.\r\nFrom here\n.\n";
        reportBytes = reportBytes.repeated(40);
        // Slots 0 to 15 hold 1 to 16, whose sum 136 is 0x88.
        for (int i = 0; i < 16; ++i)
            device.info[std::size_t(i)] = std::uint8_t(i + 1);
        // The password is in mail.ini, so the fake secret store is not asked.
        writeAccount(QStringLiteral("[account]\naddress=%1\npassword=%2\n").arg(kSender, kPassword));
    }

    void setWorkshop(const QString &email)
    {
        settings.edit();
        settings.setString(store::settings::Email, email);
        settings.post();
    }

    void setClientEmail(const QString &email)
    {
        clients.edit();
        clients.setString(store::clients::Email, email);
        clients.post();
    }

    void writeAccount(const QString &content) { writeFile(accountFile, content.toUtf8()); }

    // The operations as the main window wires them, sending through `transport`.
    std::unique_ptr<ReportMail> mail(MailTransport *transport)
    {
        // Each call builds a new ReportMail over the fixture's tables, messages and secrets, so
        // changes a case makes to them are seen.
        ReportMailContext ctx;
        ctx.messages = &messages;
        ctx.settings = &settings;
        ctx.clients = &clients;
        ctx.visits = &visits;
        // Counts calls and notes whether the busy cursor was up; throws when produceFailure is
        // set.
        ctx.produceReport = [this] {
            ++produced;
            producedBusy = busyCursorShown();
            if (produceFailure)
                throw std::runtime_error("the report failed");
            return reportBytes;
        };
        // Hands out the fixture's own state by reference, so the sum the request code writes shows
        // in device.info.
        ctx.device = [this]() -> DeviceState & { return device; };
        ctx.accountFile = accountFile;
        ctx.transport = transport;
        ctx.secrets = &secrets;
        return std::make_unique<ReportMail>(ctx);
    }

    // Shown in the mails as 05.03.2024.
    const QDate kVisitDay{2024, 3, 5};
    Table settings{db, store::settingsTable()};
    Table clients{db, store::clientTable()};
    Table visits{db, store::visitTable()};
    test::RecordedMessages messages;
    test::FakeSecretStore secrets; // never asked while mail.ini holds the password
    DeviceState device;
    QByteArray reportBytes;
    // Under a program subfolder of the store's temporary folder; writeFile creates it.
    QString accountFile = tmp.filePath(QStringLiteral("program/mail.ini"));
    int produced = 0;
    bool producedBusy = false;
    bool produceFailure = false;
    RecordingTransport recorder;
};

TEST_F(ReportMailTest, AClientAddressOfFewerThanSixCharactersIsRefusedBeforeAnything)
{
    const struct {
        const char *email;
        bool accepted;
    } cases[] = {{"a@b.c", false}, {"", false}, {"abcdef", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        setClientEmail(QString::fromLatin1(c.email));
        recorder.sent.clear();
        messages.infos.clear();
        produced = 0;
        EXPECT_EQ(mail(&recorder)->mailReport(), c.accepted);
        // The refusal is shown as an info, not an error, and comes before the report is made.
        EXPECT_EQ(messages.infos, QStringList{c.accepted ? QStringLiteral("Report has been sent")
                                                         : QStringLiteral("Error Recipients email")});
        EXPECT_EQ(produced, c.accepted ? 1 : 0);
        ASSERT_EQ(recorder.sent.size(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(recorder.sent[0].to, QStringList{QString::fromLatin1(c.email)});
        }
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ReportMailTest, TheReportMailNamesTheWorkshopAndTheVisitDayUnderABusyCursor)
{
    // The program's language is Russian, whatever the system's: its short date.
    const QString day = QStringLiteral("05.03.2024");
    // Without a workshop address the subject keeps its trailing space and the body starts with
    // one.
    const struct {
        QString workshop;
        QString subject, body;
    } cases[] = {
        {kWorkshop, QStringLiteral("\"BrovoX-Terminal\" report.pdf shop@brx.test"),
         QStringLiteral("shop@brx.test Report.pdf ") + day},
        {QString(), QStringLiteral("\"BrovoX-Terminal\" report.pdf "), QStringLiteral(" Report.pdf ") + day},
    };
    setClientEmail(QStringLiteral("a@brx.test; b@brx.test"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.workshop.toStdString());
        setWorkshop(c.workshop);
        recorder.sent.clear();
        ASSERT_TRUE(mail(&recorder)->mailReport());
        ASSERT_EQ(recorder.sent.size(), 1);
        const MailMessage &m = recorder.sent[0];
        EXPECT_EQ(m.from, kSender);
        // The field's two addresses become two recipients.
        EXPECT_EQ(m.to, (QStringList{QStringLiteral("a@brx.test"), QStringLiteral("b@brx.test")}));
        EXPECT_EQ(m.subject, c.subject);
        EXPECT_EQ(m.body, c.body);
        ASSERT_TRUE(m.attachment);
        EXPECT_EQ(m.attachment->data, reportBytes);
        EXPECT_EQ(m.attachment->name, QStringLiteral("Report.pdf"));
        // The busy cursor is up while the report is made and while it is sent, and gone
        // afterwards.
        EXPECT_TRUE(producedBusy);
        EXPECT_TRUE(recorder.busy[0]);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReportMailTest, EachMailIsConfirmedOnceNamingItsRecipientAndAttachment)
{
    setClientEmail(QStringLiteral("a@brx.test; b@brx.test"));
    const struct {
        const char *name;
        bool request;
        QStringList named; // what the question names
    } cases[] = {
        {"report", false,
         {QStringLiteral("a@brx.test, b@brx.test"), QStringLiteral("Report.pdf"),
          QStringLiteral("05.03.2024")}},
        {"update request", true, {kSender, QStringLiteral("nothing attached")}},
    };
    for (const auto &c : cases) {
        // Each mail is refused once, then accepted.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " yes" : " no"));
            messages = {};
            messages.answer = yes;
            recorder.sent.clear();
            produced = 0;
            const auto m = mail(&recorder);
            // The result follows the answer to the question.
            EXPECT_EQ(c.request ? m->mailUpdateRequest() : m->mailReport(), yes);
            ASSERT_EQ(messages.questions.size(), 1);
            for (const QString &n : c.named)
                EXPECT_TRUE(messages.questions[0].contains(n)) << messages.questions[0].toStdString();
            EXPECT_EQ(recorder.sent.size(), yes ? 1 : 0);
            // The report is made only for the report mail and only after a yes, so the question
            // comes before the work.
            EXPECT_EQ(produced, !c.request && yes ? 1 : 0);
            EXPECT_TRUE(messages.errors.isEmpty());
            // A sent mail gets one info; a refusal gets neither info nor error.
            EXPECT_EQ(messages.infos.size(), yes ? 1 : 0);
        }
    }
}

TEST_F(ReportMailTest, AnAddressThatWouldChangeTheEnvelopeStopsTheMailBeforeAnything)
{
    setClientEmail(QStringLiteral("a@x.test> NOTIFY=NEVER"));
    // The address is refused before the question, the report and the send, and the one error names
    // the field.
    EXPECT_FALSE(mail(&recorder)->mailReport());
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Email"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(produced, 0);
    EXPECT_TRUE(recorder.sent.isEmpty());
}

TEST_F(ReportMailTest, TheWindowRunsWhileTheMailGoesOutAndItsBoxCancelsIt)
{
    // The send waits for the window to run a step of its own: a window that
    // waited on the send would never run it.
    WaitingTransport sending;
    // A zero-delay timer can only run if the user-interface thread keeps processing events while
    // the mail goes out; it checks that the box is up, then lets the send finish.
    QTimer::singleShot(0, [&] {
        EXPECT_NE(mailProgressBox(), nullptr);
        sending.uiStepped = true;
    });
    // Returns only after the send, having shown success.
    EXPECT_TRUE(mail(&sending)->mailReport());
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("Report has been sent")});
    EXPECT_TRUE(messages.errors.isEmpty());
    // The box is closed once the send ends.
    EXPECT_EQ(mailProgressBox(), nullptr);

    // The box's cancel ends the send, and its error is what the user sees.
    messages = {};
    WaitingTransport cancelled;
    // This send ends only through the cancel.
    cancelled.waitForCancel = true;
    QTimer::singleShot(0, [&] {
        QProgressDialog *box = mailProgressBox();
        ASSERT_NE(box, nullptr);
        // A QProgressDialog's push button is its cancel button; clicking it stands in for the
        // user.
        auto *button = box->findChild<QPushButton *>();
        ASSERT_NE(button, nullptr);
        button->click();
    });
    // The update request takes the same path as the report here.
    EXPECT_FALSE(mail(&cancelled)->mailUpdateRequest());
    EXPECT_TRUE(cancelled.sawCancel);
    // The user sees the send's own error text and no success message.
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("cancelled")});
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(mailProgressBox(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ReportMailTest, NoDeviceInfoStopsTheUpdateRequest)
{
    // An all-zero block counts as no device.
    device.info = {};
    EXPECT_FALSE(mail(&recorder)->mailUpdateRequest());
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("Device \"BrovoX\" not found")});
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(recorder.sent.isEmpty());
    // Nothing is written into the sum slots.
    EXPECT_EQ(device.info[16], 0);
}

TEST_F(ReportMailTest, AFailureShowsOnlyItsOwnTextAndRestoresTheCursor)
{
    const struct {
        const char *name;
        bool request;          // the update request, else the report
        bool reportFails;      // the report cannot be made
        QString expected;
    } cases[] = {
        {"report mail refused", false, false, QStringLiteral("The mail could not be sent: refused")},
        {"request refused", true, false, QStringLiteral("The mail could not be sent: refused")},
        {"report not made", false, true, QStringLiteral("the report failed")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.errors.clear();
        recorder.sent.clear();
        // Every send fails with this text.
        recorder.failure = QStringLiteral("The mail could not be sent: refused");
        // When the report throws, nothing is sent and the report's own text is the error.
        produceFailure = c.reportFails;
        const auto m = mail(&recorder);
        EXPECT_FALSE(c.request ? m->mailUpdateRequest() : m->mailReport());
        // Exactly the failing text, with nothing added around it.
        EXPECT_EQ(messages.errors, QStringList{c.expected});
        EXPECT_TRUE(messages.infos.isEmpty());
        EXPECT_EQ(recorder.sent.size(), c.reportFails ? 0 : 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReportMailTest, ASendingAddressThatWouldChangeTheEnvelopeStopsBothMailsBeforeAnything)
{
    // A sending address that would add a second address to MAIL FROM.
    writeAccount(QStringLiteral("[account]\naddress=y@x.test>,<evil@x.test\npassword=%1\n").arg(kPassword));
    // The errors name mail.ini in the platform's separators.
    const QString named = QDir::toNativeSeparators(accountFile);
    EXPECT_FALSE(mail(&recorder)->mailReport());
    EXPECT_FALSE(mail(&recorder)->mailUpdateRequest());
    ASSERT_EQ(messages.errors.size(), 2);
    for (const QString &error : messages.errors)
        EXPECT_TRUE(error.contains(named)) << error.toStdString();
    // Both operations stop before the question, the report and the send.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(produced, 0);
    EXPECT_TRUE(recorder.sent.isEmpty());
}

TEST_F(ReportMailTest, ThePlaceholderAccountNeverConnects)
{
    // Without mail.ini the account is the placeholder.
    QFile::remove(accountFile);
    const QString named = QDir::toNativeSeparators(accountFile);
    EXPECT_FALSE(mail(&recorder)->mailReport());
    EXPECT_FALSE(mail(&recorder)->mailUpdateRequest());
    ASSERT_EQ(messages.errors.size(), 2);
    EXPECT_TRUE(messages.errors[0].contains(named)) << messages.errors[0].toStdString();
    // Both operations give the same error.
    EXPECT_EQ(messages.errors[1], messages.errors[0]);
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(produced, 0);
    EXPECT_TRUE(recorder.sent.isEmpty());

    // The real client refuses it too, before any connection.
    QTcpServer listener;
    // A listener on loopback that shows whether the real client connects; nobody accepts from it.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    SmtpClient client({listener.serverPort()});
    const QString error = mailErrorOf([&] {
        // The placeholder account read from the missing file, sending an update request with code
        // 00.
        client.send(readMailAccount(accountFile), updateRequestMessage(kSender, kWorkshop, QStringLiteral("00")));
    });
    EXPECT_TRUE(error.contains(named)) << error.toStdString();
    // No connection is waiting, so the client refused before connecting.
    EXPECT_FALSE(listener.waitForNewConnection(0));
}

// ---------------------------------------------------------------------------
// Against the mail server.

class MailServerTest : public ReportMailTest {
protected:
    static void SetUpTestSuite()
    {
        // Two certificates for the same name with different keys, in separate folders so their
        // files do not collide; both write into one log.
        certificates = std::make_unique<QTemporaryDir>();
        QString log;
        serverCertificate = test::makeCertificate(certificates->path(), QStringLiteral("smtp.brx.test"), &log);
        const QDir other(certificates->filePath(QStringLiteral("other")));
        QDir().mkpath(other.path());
        // The same name, another key: a certificate the server does not have.
        strangerCertificate = test::makeCertificate(other.path(), QStringLiteral("smtp.brx.test"), &log);
        certificateLog = log;
    }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override
    {
        ReportMailTest::SetUp();
        // Each test fails with the generation log when either certificate is missing.
        ASSERT_FALSE(serverCertificate.cert.isEmpty()) << certificateLog.toStdString();
        ASSERT_FALSE(strangerCertificate.cert.isEmpty()) << certificateLog.toStdString();
        // A fresh server for each test, accepting kSender with kPassword; the account file is
        // rewritten to trust its certificate.
        ASSERT_TRUE(server.start(serverCertificate, kSender, kPassword)) << server.log().toStdString();
        client = std::make_unique<SmtpClient>(SmtpClient::Options{server.port()});
        writeAccount(QStringLiteral("[account]\naddress=%1\npassword=%2\ncafile=%3\n")
                         .arg(kSender, kPassword, serverCertificate.cert));
    }

    static QByteArray attachmentData(const QJsonObject &part)
    {
        // The test server reports attachment bytes as base64 text.
        return QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1());
    }

    // A JSON array of strings as a list; values that are not strings become empty strings.
    static QStringList strings(const QJsonValue &v)
    {
        QStringList out;
        for (const QJsonValue &s : v.toArray())
            out << s.toString();
        return out;
    }

    static inline std::unique_ptr<QTemporaryDir> certificates;
    static inline test::TestCertificate serverCertificate, strangerCertificate;
    static inline QString certificateLog;
    test::SmtpTestServer server;
    std::unique_ptr<SmtpClient> client;
};

TEST_F(MailServerTest, TheReportArrivesWithItsSubjectBodyAndAttachment)
{
    ASSERT_TRUE(mail(client.get())->mailReport()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("Report has been sent")});
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject &m = got[0];
    // The server's record of the session: greeting name, login mechanism, login, envelope and
    // headers.
    EXPECT_EQ(m[QStringLiteral("ehlo")].toString(), QStringLiteral("HelloName"));
    EXPECT_EQ(m[QStringLiteral("mechanism")].toString(), QStringLiteral("LOGIN"));
    EXPECT_EQ(m[QStringLiteral("login")].toString(), kSender);
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), kSender);
    // The fixture's client address alone.
    EXPECT_EQ(strings(m[QStringLiteral("rcpt_tos")]), QStringList{QStringLiteral("client@brx.test")});
    EXPECT_EQ(m[QStringLiteral("from")].toString(), kSender);
    EXPECT_EQ(m[QStringLiteral("to")].toString(), QStringLiteral("client@brx.test"));
    // Plain ASCII goes as it is, not as an encoded word.
    EXPECT_TRUE(m[QStringLiteral("raw")].toString().contains(
        QStringLiteral("\r\nSubject: \"BrovoX-Terminal\" report.pdf shop@brx.test\r\n")));
    // The parsed subject equals the raw one.
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("\"BrovoX-Terminal\" report.pdf shop@brx.test"));
    EXPECT_EQ(m[QStringLiteral("body")].toString(),
              QStringLiteral("shop@brx.test Report.pdf ") + QStringLiteral("05.03.2024"));
    const QJsonArray parts = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(parts.size(), 1);
    const QJsonObject pdf = parts[0].toObject();
    EXPECT_EQ(pdf[QStringLiteral("filename")].toString(), QStringLiteral("Report.pdf"));
    EXPECT_EQ(pdf[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(pdf[QStringLiteral("encoding")].toString(), QStringLiteral("base64"));
    // The bytes survive whole, lone dots and line ends included.
    EXPECT_EQ(attachmentData(pdf), reportBytes);
}

TEST_F(MailServerTest, TheUpdateRequestArrivesAtTheSendingAccount)
{
    ASSERT_TRUE(mail(client.get())->mailUpdateRequest()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("Request has been sent")});
    EXPECT_EQ(device.info[16], 0x88); // 1 + 2 + ... + 16
    EXPECT_EQ(device.info[17], 0x00);

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject &m = got[0];
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), kSender);
    // The request goes to the sending account itself.
    EXPECT_EQ(strings(m[QStringLiteral("rcpt_tos")]), QStringList{kSender});
    EXPECT_EQ(m[QStringLiteral("from")].toString(), kSender);
    EXPECT_EQ(m[QStringLiteral("to")].toString(), kSender);
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("\"BrovoX-Teminal\" request update"));
    // The body is the workshop address, then the code: slots 0 to 15 as 01 to 10 and the sum as 88
    // 00.
    EXPECT_EQ(m[QStringLiteral("body")].toString(),
              QStringLiteral("shop@brx.test 0102030405060708090A0B0C0D0E0F108800"));
    EXPECT_TRUE(m[QStringLiteral("attachments")].toArray().isEmpty());
}

TEST_F(MailServerTest, APasswordKeptInTheSecretStoreLogsIn)
{
    // mail.ini without a password, so it has to come from the secret store.
    writeAccount(QStringLiteral("[account]\naddress=%1\ncafile=%2\n").arg(kSender, serverCertificate.cert));
    secrets.kept[mailPasswordKey(kSender)] = kPassword;
    ASSERT_TRUE(mail(client.get())->mailUpdateRequest()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(server.messages().size(), 1);
    // Exactly one request to the store: a get for the address's key.
    EXPECT_EQ(secrets.requests, QStringList{QStringLiteral("get ") + mailPasswordKey(kSender)});
}

TEST_F(MailServerTest, ACyrillicWorkshopAndSeveralRecipientsArriveIntact)
{
    const QString workshop = QStringLiteral("Мастерская «Форсунка» ул. Заводская 12, Новосибирск");
    setWorkshop(workshop);
    // Mixed separators, with and without spaces.
    setClientEmail(QStringLiteral("a@x.test;b@x.test, c@x.test"));
    ASSERT_TRUE(mail(client.get())->mailReport()) << messages.errors.join('\n').toStdString();

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject &m = got[0];
    EXPECT_EQ(strings(m[QStringLiteral("rcpt_tos")]),
              (QStringList{QStringLiteral("a@x.test"), QStringLiteral("b@x.test"), QStringLiteral("c@x.test")}));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("\"BrovoX-Terminal\" report.pdf ") + workshop);
    EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(workshop + QStringLiteral(" Report.pdf ")));
    // The encoded subject is folded into lines a mail reader takes whole.
    const QStringList lines = m[QStringLiteral("raw")].toString().split(QStringLiteral("\r\n"));
    // indexOf with a regular expression matches whole lines, so this finds the Subject header
    // line.
    qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("Subject: .*")));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(lines[at].startsWith(QStringLiteral("Subject: =?UTF-8?B?"))) << lines[at].toStdString();
    // The Subject line and each continuation line after it, those starting with a space, stay
    // within 76 characters.
    do {
        EXPECT_LE(lines[at].size(), 76) << lines[at].toStdString();
    } while (lines[++at].startsWith(QLatin1Char(' ')));
}

TEST_F(MailServerTest, FailuresEndWithTheirOwnTextAndNothingArrives)
{
    const QString account = QStringLiteral("[account]\naddress=%1\npassword=%2\ncafile=%3\n");
    // A wrong password ends with the server's last reply after the advice. The stranger
    // certificate has the right name but a key the server does not hold. An address on other.test
    // makes the client expect smtp.other.test, which the server's certificate does not name.
    const struct {
        const char *name;
        QString account;
        QString expected;
        QString advice; // what the user is told to do, first
    } cases[] = {
        {"wrong password", account.arg(kSender, QStringLiteral("wrong"), serverCertificate.cert),
         QStringLiteral("\nThe mail server's last reply: 535 5.7.8 Authentication credentials invalid"),
         QStringLiteral("The mail server smtp.brx.test refused the login.")},
        {"certificate of another server", account.arg(kSender, kPassword, strangerCertificate.cert),
         QStringLiteral("certificate"), QStringLiteral("The mail server smtp.brx.test could not prove who it is")},
        // The same server reached under another name.
        {"certificate for another name",
         account.arg(QStringLiteral("service@other.test"), kPassword, serverCertificate.cert),
         QStringLiteral("smtp.other.test"), QStringLiteral("The mail server smtp.other.test could not prove who it is")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.errors.clear();
        // Each case rewrites mail.ini; the server keeps running between cases.
        writeAccount(c.account);
        EXPECT_FALSE(mail(client.get())->mailReport());
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains(c.expected)) << messages.errors[0].toStdString();
        EXPECT_TRUE(messages.errors[0].startsWith(c.advice)) << messages.errors[0].toStdString();
        EXPECT_TRUE(messages.infos.isEmpty());
        // The server accepted no message.
        EXPECT_TRUE(server.messages().isEmpty());
    }
}

TEST_F(MailServerTest, AServerThatTricklesItsAnswerIsGivenUpAtTheTotalLimit)
{
    test::SmtpTestServer trickling;
    ASSERT_TRUE(trickling.start(serverCertificate, kSender, kPassword, true)) << trickling.log().toStdString();
    // This client gets 3000 as its second option, the limit the whole send must keep to.
    SmtpClient limited(SmtpClient::Options{trickling.port(), 3000});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(mail(&limited)->mailUpdateRequest());
    // The send ends within 10 s, although the trickling server has not finished its answer.
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_EQ(messages.errors.size(), 1);
    // The error starts with the advice that the server did not answer in time.
    EXPECT_TRUE(messages.errors[0].startsWith(QStringLiteral("The mail server smtp.brx.test did not answer in time.")))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.infos.isEmpty());
}

// ---------------------------------------------------------------------------
// Servers that do not talk.

MailAccount loopbackAccount()
{
    // An account with an address and password but no CA file; these servers never get as far as a
    // login.
    MailAccount a;
    a.address = kSender;
    a.password = kPassword;
    a.configFile = QStringLiteral("mail.ini");
    return a;
}

TEST(SmtpClientTest, NoServerListeningGivesAClearError)
{
    // Listening and then closing at once gives a loopback port where nothing listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    SmtpClient client({port});
    const QString error = mailErrorOf(
        [&] { client.send(loopbackAccount(), updateRequestMessage(kSender, kWorkshop, QStringLiteral("00"))); });
    // Advice first, then the underlying failure on a line of its own.
    EXPECT_TRUE(error.startsWith(QStringLiteral("The mail server smtp.brx.test cannot be reached.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\nThe mail could not be sent: Couldn't connect to server")))
        << error.toStdString();
}

TEST(SmtpClientTest, AServerThatNeverAnswersEndsInATimeOut)
{
    // The kernel completes the connection from the backlog; nobody ever reads.
    QTcpServer silent;
    // The listener never accepts nor reads, so the connection stands but no greeting ever comes.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    SmtpClient client({silent.serverPort()});
    QElapsedTimer clock;
    clock.start();
    const QString error = mailErrorOf(
        [&] { client.send(loopbackAccount(), updateRequestMessage(kSender, kWorkshop, QStringLiteral("00"))); });
    const qint64 waited = clock.elapsed();
    // The client gives up with a timeout between 10 s and 60 s after starting.
    EXPECT_TRUE(error.contains(QStringLiteral("Timeout"))) << error.toStdString();
    EXPECT_GE(waited, 10000);
    EXPECT_LE(waited, 60000);
}

} // namespace
} // namespace brx
