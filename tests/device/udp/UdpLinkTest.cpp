#include "tests/support/FormMainHarness.h"
#include "device/UdpLink.h"

#include <QLabel>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The main window listening on the bench's port 8080, with a store and no USB bench.
class UdpTest : public ::testing::Test, protected test::FormMainHarness {
protected:
    std::unique_ptr<FormMain> start() { return FormMainHarness::start(8080); }

    // Sends a datagram to port 8080 and waits until the window has handled it.
    static void send(FormMain &form, const QHostAddress &to, const QByteArray &bytes)
    {
        const long long before = form.udpLink().received();
        QUdpSocket out;
        ASSERT_EQ(out.writeDatagram(bytes, to, 8080), bytes.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.udpLink().received() > before; }, 5000));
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
    auto form = start();
    ASSERT_TRUE(messages.warnings.isEmpty()) << messages.warnings.join('\n').toStdString();
    auto &s = form->deviceState();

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
            s.runFlag = 1, s.presentMask = 5;
            const auto image = s.frame;
            send(*form, to, c.bytes);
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
    auto form = start();
    auto *wifi = form->findChild<QLabel *>(QStringLiteral("ImageWiFi"));
    ASSERT_NE(wifi, nullptr);
    EXPECT_TRUE(wifi->isHidden());
    send(*form, QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102")); // short: no
    EXPECT_TRUE(wifi->isHidden());
    send(*form, QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102030000"));
    EXPECT_FALSE(wifi->isHidden());
    clock.advance(2000);
    send(*form, QHostAddress(QHostAddress::LocalHost), QByteArray::fromHex("e55e0102030000"));
    clock.advance(2499);
    EXPECT_FALSE(wifi->isHidden());
    clock.advance(1);
    EXPECT_TRUE(wifi->isHidden());
}

TEST_F(UdpTest, APortTakenByAnotherProgramSwitchesTheWiFiLinkOffWithOneWarning)
{
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(QHostAddress::AnyIPv4, 8080, QAbstractSocket::DontShareAddress));
    auto form = start();
    ASSERT_EQ(messages.warnings.size(), 1);
    EXPECT_TRUE(messages.warnings[0].contains(QStringLiteral("8080")));
    EXPECT_TRUE(messages.warnings[0].contains(QStringLiteral("WiFi")));
    EXPECT_EQ(form->udpLink().listenerCount(), 0);
    // The rest of the program runs on.
    EXPECT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    EXPECT_TRUE(form->store().TableKl.isActive());
    EXPECT_TRUE(messages.errors.isEmpty());
}
