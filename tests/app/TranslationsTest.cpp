/*
 * Checks that the translations installed from the test binary's folder turn Qt's own strings and
 * the program's messages into Russian: a standard button, the bench link status, the help's answer
 * for a topic file that is not there, and the UDP link's message for a port in use.
 */
#include "app/LinkStatus.h"
#include "app/Translations.h"
#include "device/session/BenchSession.h"
#include "device/udp/UdpLink.h"
#include "platform/Help.h"
#include "platform/ManualClock.h"
#include "tests/support/FakeHid.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// True as soon as one character falls in U+0400..U+04FF, the basic Cyrillic block; an empty text
// gives false.
bool cyrillic(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

// The translations built beside the test programs, installed once for this binary.
class TranslationsTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests; the names it returns are translations that could not be
    // installed, and the test requires there to be none.
    static void SetUpTestSuite() { missing = installTranslations(QCoreApplication::applicationDirPath()); }
    static inline QStringList missing;
};

} // namespace

TEST_F(TranslationsTest, OurMessagesAndQtsOwnButtonsSpeakRussian)
{
    ASSERT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    // Qt's standard buttons and dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));

    // Our own messages, from several folders.
    EXPECT_EQ(linkStatusText(false, false, false, 0),
              QStringLiteral("Стенд не подключён: подключите стенд по USB; до тех пор клавиши не действуют"));
    EXPECT_TRUE(linkStatusText(true, true, false, 110).contains(QStringLiteral("BrX-LPG+FSI")));
    EXPECT_TRUE(cyrillic(linkStatusText(true, true, false, 110)));

    QTemporaryDir dir;
    const QString help = SystemHelp(dir.filePath(QStringLiteral("guide.html")))
                             .showTopic(dir.filePath(QStringLiteral("none.chm")), 100);
    EXPECT_TRUE(cyrillic(help)) << help.toStdString();

    QUdpSocket squatter;
    // Holding a free port without sharing makes the link's listen on that same port fail, so its
    // message, which must name the port, can be checked.
    ASSERT_TRUE(squatter.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    UdpLink link([](const std::uint8_t *, std::size_t) {});
    const QString busy = link.listen(squatter.localPort());
    EXPECT_TRUE(cyrillic(busy)) << busy.toStdString();
    EXPECT_TRUE(busy.contains(QString::number(squatter.localPort())));
}
