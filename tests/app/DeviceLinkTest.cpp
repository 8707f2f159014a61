/*
 * Tests how the main window's keypad, settings grid and indicators are wired to the bench over a
 * fake HID device, with time under the test's hand. Each test sets hid.names to the bench's name
 * and calls change, which lets the window claim the device. The claimed fake records what is
 * written, and codesExceptKeepAlive reads the command codes from it. Keys send at once or repeat
 * while held, grid selections are sent by the next timed pass, and the USB indicator and mode
 * panel follow the frames delivered.
 */
#include "tests/support/FormMainHarness.h"
#include "view/KeypadPanel.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The main window's keys and grids wired to the bench session, with a scripted
// bench on USB and time under the test's hand. What the session itself does
// with keys and frames is tested on the session alone.
class DeviceLinkTest : public ::testing::Test, protected test::FormMainHarness {
protected:
    std::unique_ptr<FormMain> form;

    void SetUp() override
    {
        form = start();
        ASSERT_TRUE(form->startupError().isEmpty());
    }

    QWidget *key(const char *name) { return form->findChild<QWidget *>(QString::fromLatin1(name)); }
    // Gives an empty list when no device is claimed, so a test without a bench sees no codes
    // instead of a null access.
    std::vector<int> codesExceptKeepAlive() const
    {
        auto *d = hid.claimed();
        return d ? d->commandCodes() : std::vector<int>{};
    }
};

} // namespace

TEST_F(DeviceLinkTest, TheTwelveKeysSendTheirCodes)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    struct Case {
        const char *name;
        int code;
        const char *hint;
    };
    // The button names do not follow the codes: BitBtn0 sends 12 and BitBtn18 sends 8. Each row
    // pairs a button with its code and its tooltip, which is empty for four keys.
    const Case cases[] = {
        {"BitBtn3", 3, "Тест"},     {"BitBtn7", 7, "Расход"},    {"BitBtn11", 11, "Чистка"},
        {"BitBtn2", 2, "Размагничивание"}, {"BitBtn6", 6, "LPG"}, {"BitBtn10", 10, "Подрежим"},
        {"BitBtn1", 1, ""},         {"BitBtn5", 5, ""},          {"BitBtn9", 9, ""},
        {"BitBtn0", 12, "Настройка"}, {"BitBtn4", 4, ""},        {"BitBtn18", 8, "Пуск/Стоп"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *k = key(c.name);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->size(), QSize(75, 56));
        EXPECT_EQ(k->toolTip(), QString::fromUtf8(c.hint));
        // Cleared for each key, so that only this key's codes are compared.
        hid.claimed()->writes.clear();
        QTest::mousePress(k, Qt::RightButton); // any button presses a key
        QTest::mouseRelease(k, Qt::RightButton);
        EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{c.code});
    }
}

TEST_F(DeviceLinkTest, HoldingTheLeftArrowRepeatsUntilReleased)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    // Held for 1000 ms of the manual clock, the key sends three codes. The second after the
    // release adds none.
    QTest::mousePress(key("BitBtn1"), Qt::LeftButton);
    clock.advance(1000);
    QTest::mouseRelease(key("BitBtn1"), Qt::LeftButton);
    clock.advance(1000);
    EXPECT_EQ(codesExceptKeepAlive(), (std::vector<int>{1, 1, 1}));
}

TEST_F(DeviceLinkTest, ASettingsRowClickIsSentOnceByTheNextPass)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    auto *grid = form->findChild<QTableWidget *>(QStringLiteral("StringGridPrm"));
    // The grid is sized so that cell (3, 1) exists for the emitted click.
    grid->setRowCount(14);
    grid->setColumnCount(2);
    emit grid->cellClicked(3, 1);
    // The click itself sends nothing. The code 0x13 goes out only after the clock has run the next
    // passes.
    EXPECT_TRUE(codesExceptKeepAlive().empty());
    clock.advance(20);
    clock.advance(100);
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x13});
}

TEST_F(DeviceLinkTest, TheUsbIndicatorAndModePanelFollowTheFrames)
{
    auto *usb = form->findChild<QLabel *>(QStringLiteral("ImageUsb"));
    auto *mode = form->findChild<QWidget *>(QStringLiteral("PanelMode"));
    hid.names = {"BrovoX HID"};
    hid.change();
    EXPECT_FALSE(usb->isHidden());
    EXPECT_TRUE(mode->isHidden());
    // A 64-byte frame of zeros shows the mode panel. A second with no frames then hides both the
    // USB indicator and the panel, and the next frame shows both again.
    hid.claimed()->deliver(std::vector<std::uint8_t>(64, 0));
    EXPECT_FALSE(mode->isHidden());
    clock.advance(1000);
    EXPECT_TRUE(usb->isHidden());
    EXPECT_TRUE(mode->isHidden());
    hid.claimed()->deliver(std::vector<std::uint8_t>(64, 0));
    EXPECT_FALSE(usb->isHidden());
    EXPECT_FALSE(mode->isHidden());
}

TEST_F(DeviceLinkTest, InSettingsModeTheDownArrowMovesTheSelectionAndTheNextPassSendsIt)
{
    hid.names = {"BrovoX HID"};
    hid.change();
    form->show();
    // The mode is set directly. The 20 ms pass after it is what enables the grid for the key press
    // below.
    form->deviceState().mode = ModeSettings;
    clock.advance(20);
    auto *grid = form->findChild<QTableWidget *>(QStringLiteral("StringGridPrm"));
    ASSERT_TRUE(grid->isEnabled());
    grid->setFocus();
    grid->setCurrentCell(4, 1);
    clock.advance(20);
    hid.claimed()->writes.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 5);
    clock.advance(20);
    EXPECT_EQ(codesExceptKeepAlive(), std::vector<int>{0x15});

    // A click on a name selects nothing and sends nothing.
    hid.claimed()->writes.clear();
    const QRect name = grid->visualItemRect(grid->item(2, 0));
    // A click on the name column, column 0, leaves the selection alone and sends no code.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name.center());
    clock.advance(20);
    EXPECT_TRUE(codesExceptKeepAlive().empty());
}
