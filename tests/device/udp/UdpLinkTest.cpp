#include "device/session/BenchSession.h"
#include "device/udp/UdpLink.h"
#include "platform/ManualClock.h"
#include "tests/support/FakeHid.h"

#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The bench session listening on a free port, with time under the test's hand
// and no USB bench unless a test plugs one in.
class UdpTest : public ::testing::Test {
protected:
    ManualClock clock;
    test::FakeHidAccess hid;
    std::unique_ptr<BenchSession> session;
    QString problem;
    std::vector<bool> wifi; // each change of the WiFi indicator

    void SetUp() override
    {
        BenchSessionContext ctx;
        ctx.timers = &clock;
        ctx.hid = &hid;
        session = std::make_unique<BenchSession>(ctx);
        QObject::connect(session.get(), &BenchSession::wifiIndicatorChanged, [this](bool on) { wifi.push_back(on); });
        problem = session->listenUdp(0);
    }

    quint16 port() const { return session->udp().port(); }

    // Sends a datagram and waits until the session has taken it.
    void send(const QHostAddress &to, const QByteArray &bytes)
    {
        const long long before = session->udp().received();
        QUdpSocket out;
        ASSERT_EQ(out.writeDatagram(bytes, to, port()), bytes.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->udp().received() > before; }, 5000));
    }
};

bool ipv6Loopback()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHostIPv6, 0);
}

} // namespace

TEST_F(UdpTest, DatagramsOnBothAddressFamiliesSetModeSubModeAndInjectorType)
{
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_NE(port(), 0);
    auto &s = session->state();

    struct Case {
        QByteArray bytes;
        int mode, subMode, type;
    };
    QByteArray big(9000, '\x07'); // longer than a datagram is read: cut, then handled
    big[0] = char(0xE5), big[1] = char(0x5E), big[2] = 3, big[3] = 1, big[4] = 4;
    const Case cases[] = {
        {QByteArray::fromHex("e55e0102030000"), 1, 2, 3},
        {QByteArray::fromHex("e55f0f0f0f0000"), 9, 9, 9}, // wrong signature: ignored
        {QByteArray(), 9, 9, 9},
        {QByteArray::fromHex("e5"), 9, 9, 9},
        {QByteArray::fromHex("e55e02"), 2, 9, 9}, // stops after the mode
        {QByteArray::fromHex("e55e2000010000"), 32, 0, 1},
        {big, 3, 1, 4},
    };
    QList<QHostAddress> targets{QHostAddress(QHostAddress::LocalHost)};
    if (ipv6Loopback())
        targets << QHostAddress(QHostAddress::LocalHostIPv6);
    else
        ADD_FAILURE() << "no IPv6 loopback here: only IPv4 was tried";
    for (const QHostAddress &to : targets) {
        SCOPED_TRACE(to.toString().toStdString());
        for (const auto &c : cases) {
            SCOPED_TRACE(c.bytes.left(8).toHex().toStdString());
            s.mode = s.subMode = s.injectorType = 9;
            s.runFlag = 1, s.presentMask = s.frame[5] = 5; // as the last frame left them
            const auto image = s.frame;
            send(to, c.bytes);
            EXPECT_EQ(s.mode, c.mode);
            EXPECT_EQ(s.subMode, c.subMode);
            EXPECT_EQ(s.injectorType, c.type);
            EXPECT_EQ(s.runFlag, 1);
            EXPECT_EQ(s.presentMask, 5);
            EXPECT_EQ(s.frame, image);
        }
    }
}

TEST_F(UdpTest, TheWiFiIndicatorShowsWithEachValidDatagramAndHidesWhenItsTimerExpires)
{
    EXPECT_FALSE(session->wifiVisible());
    send(QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102")); // short: no
    EXPECT_FALSE(session->wifiVisible());
    send(QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102030000"));
    EXPECT_TRUE(session->wifiVisible());
    clock.advance(2000);
    send(QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102030000"));
    clock.advance(2499);
    EXPECT_TRUE(session->wifiVisible());
    clock.advance(1);
    EXPECT_FALSE(session->wifiVisible());
    EXPECT_EQ(wifi, (std::vector<bool>{true, false})) << "the screens hear of changes only";
}

TEST_F(UdpTest, WhileABenchIsClaimedOnUsbDatagramsAreIgnored)
{
    auto &s = session->state();
    hid.names = {"BrovoX HID"};
    hid.change();
    ASSERT_TRUE(session->usbClaimed());
    // A stranger on the network claims Settings mode: the page must not switch,
    // or a click on it would send a real command to the bench on USB.
    send(QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0f00000000"));
    EXPECT_EQ(s.mode, 0);
    EXPECT_FALSE(session->wifiVisible());
    EXPECT_EQ(session->datagramsIgnored(), 1);

    // The bench is unplugged: the WiFi link serves again.
    hid.names.clear();
    hid.change();
    ASSERT_FALSE(session->usbClaimed());
    send(QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0201000000"));
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.subMode, 1);
    EXPECT_TRUE(session->wifiVisible());
}

TEST_F(UdpTest, APortTakenByAnotherProgramSwitchesTheWiFiLinkOffAndTheSessionWorksOn)
{
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    test::FakeHidAccess otherHid;
    BenchSessionContext ctx;
    ctx.timers = &clock;
    ctx.hid = &otherHid;
    BenchSession second(ctx);
    const QString why = second.listenUdp(squatter.localPort());
    EXPECT_TRUE(why.contains(QString::number(squatter.localPort()))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("WiFi"))) << why.toStdString();
    EXPECT_EQ(second.udp().listenerCount(), 0);
    EXPECT_EQ(second.udp().port(), 0);
    // The USB side runs on.
    otherHid.names = {"BrovoX HID"};
    otherHid.change();
    EXPECT_TRUE(second.usbClaimed());
}
