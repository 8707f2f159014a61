/*
 * Checks the bench status-message path: messageRule maps a code to hiding, a "Connect" notice or a
 * text, modelName maps model codes to names, and BenchMessage applies the rule to a view through a
 * 2000 ms timer. The fixture wires a recording FakeView and a ManualClock timer into one
 * BenchMessage, so tests call apply() or feed page-2 frames, then advance the clock by hand to see
 * when the view hides.
 */
#include "DeviceTestSupport.h"

#include "device/BenchMessage.h"
#include "device/BenchTexts.h"
#include "device/FrameDecoder.h"
#include "platform/ManualClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace brx;
using brx::test::FrameBytes;

namespace {

TEST(MessageRule, OddCodesConnectEvenCodesShowTheirTextOrHide)
{
    struct Case {
        int code;
        MessageAction action;
        const char *text;
    };
    // Codes 0 to 15 cover every value a page-2 high nibble can carry: odd codes show Connect, 0, 6
    // and 12 hide, and the other even codes show the table text, with 8, 10 and 14 giving an empty
    // string.
    const Case cases[] = {
        {0, MessageAction::Hide, ""},
        {1, MessageAction::ShowConnect, "Connect"},
        {2, MessageAction::ShowText, "Нет подключенных форсунок"},
        {3, MessageAction::ShowConnect, "Connect"},
        {4, MessageAction::ShowText, "Rx < 3 Om"},
        {5, MessageAction::ShowConnect, "Connect"},
        {6, MessageAction::Hide, ""},
        {7, MessageAction::ShowConnect, "Connect"},
        {8, MessageAction::ShowText, ""}, // even, not a multiple of 3, past the table
        {9, MessageAction::ShowConnect, "Connect"},
        {10, MessageAction::ShowText, ""},
        {11, MessageAction::ShowConnect, "Connect"},
        {12, MessageAction::Hide, ""},
        {13, MessageAction::ShowConnect, "Connect"},
        {14, MessageAction::ShowText, ""},
        {15, MessageAction::ShowConnect, "Connect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const MessageDecision d = messageRule(c.code);
        EXPECT_EQ(d.action, c.action);
        // A Hide decision carries no text to check, so the pointer is read only for the two
        // showing actions.
        if (c.action != MessageAction::Hide) {
            ASSERT_NE(d.text, nullptr);
            EXPECT_STREQ(d.text, c.text);
        }
    }
}

TEST(ModelName, NamedCodesAndTheRest)
{
    struct Case {
        int code;
        const char *name; // nullptr: no model
    };
    // 25 shares the name of 20 while 5, 15, 101 and 254 give nullptr, so both named codes and gaps
    // are pinned.
    const Case cases[] = {
        {0, "BrovoX"},        {10, "BrovoZ"},        {20, "BrovoX-FSI"},   {25, "BrovoX-FSI"},
        {30, "BrovoZ-FSI"},   {40, "BrovoX-CDI"},    {50, "BrovoZ-CDI"},   {60, "BrovoX-PIEZO"},
        {70, "BrovoZ-PIEZO"}, {100, "BrovoX-LPG"},   {110, "BrX-LPG+FSI"}, {255, "BrovoX-Test"},
        {5, nullptr},         {15, nullptr},         {101, nullptr},       {254, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const char *name = modelName(c.code);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
    }
}

// PanelMessage as the message rule sees it.
class FakeView : public MessageView {
public:
    void showMessage(const std::string &utf8) override
    {
        visible = true;
        text = utf8;
        ++shows;
    }
    void hideMessage() override
    {
        visible = false;
        ++hides;
    }
    bool visible = false;
    std::string text;
    int shows = 0;
    int hides = 0;
};

// The timer comes from the clock, so clock.advance is what fires it; message must be declared
// after view and timer because it is built from both.
class BenchMessageTest : public ::testing::Test {
protected:
    ManualClock clock;
    std::unique_ptr<Timer> timer = clock.create("TimerMessage", 2000);
    FakeView view;
    BenchMessage message{view, *timer};
};

TEST_F(BenchMessageTest, ConnectIsHiddenTwoSecondsAfterTheTimerStartedNotAfterTheLastOddCode)
{
    message.apply(3);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.text, "Connect");

    clock.advance(700);
    // Odd codes at 700 and 1500 ms do not restart the running timer, so the hide still lands 2000
    // ms after code 3.
    message.apply(1); // the running timer keeps its deadline
    clock.advance(800);
    message.apply(15);
    clock.advance(499); // 1999 ms
    EXPECT_TRUE(view.visible);
    clock.advance(1); // 2000 ms
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(timer->enabled());

    // After firing the timer stays disabled, so ten more seconds bring no second hide.
    clock.advance(10000); // fires once only
    EXPECT_EQ(view.hides, 1);

    message.apply(5); // at 12000 ms: shown again, for another 2000 ms
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.text, "Connect");
    clock.advance(1999);
    EXPECT_TRUE(view.visible);
    clock.advance(1);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(view.hides, 2);
}

TEST_F(BenchMessageTest, EvenTextStaysUntilAnotherCodeChangesIt)
{
    message.apply(2);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.text, "Нет подключенных форсунок");
    // Even-code text starts no timer, so it outlives any clock advance.
    EXPECT_FALSE(timer->enabled());
    clock.advance(60000);
    EXPECT_TRUE(view.visible);

    message.apply(4);
    EXPECT_EQ(view.text, "Rx < 3 Om");
    message.apply(10);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.text, "");

    // Applying 2 first makes each hide code start from a visible panel.
    for (int code : {0, 6, 12}) {
        SCOPED_TRACE("code " + std::to_string(code));
        message.apply(2);
        message.apply(code);
        EXPECT_FALSE(view.visible);
    }
    EXPECT_FALSE(timer->enabled());
}

// The decoder's page-2 hook feeding the message rule, as the main window wires them.
class MessageHooks : public brx::test::RecordingHooks {
public:
    explicit MessageHooks(BenchMessage &m) : message(m) {}
    void benchMessage(int code) override
    {
        RecordingHooks::benchMessage(code);
        message.apply(code);
    }
    BenchMessage &message;
};

TEST_F(BenchMessageTest, Page2FramesDriveThePanelAndTheInjectorType)
{
    DeviceState state;
    MessageHooks hooks(message);
    // Byte 2 of a Test-mode page-2 frame packs the message code in its high nibble and the
    // injector type in its low one: 0x21 gives code 2, type 1.
    auto page2 = [&](int byte2) { brx::test::decode(state, FrameBytes::header(0, ModeTest, 2).set(2, byte2), hooks); };

    page2(0x21);
    EXPECT_EQ(state.messageCode, 2);
    EXPECT_EQ(state.injectorType, 1);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.text, "Нет подключенных форсунок");
    clock.advance(5000);
    page2(0x21); // the bench repeats its status in every page-2 frame
    EXPECT_TRUE(view.visible);

    page2(0x01);
    EXPECT_EQ(state.messageCode, 0);
    EXPECT_EQ(state.injectorType, 1);
    EXPECT_FALSE(view.visible);

    page2(0x34);
    EXPECT_EQ(state.injectorType, 4);
    EXPECT_EQ(view.text, "Connect");
    // The repeated 0x34 at 1000 ms keeps the first deadline, so the panel hides at 2000 ms;
    // messages records every page-2 call, repeats included.
    clock.advance(1000);
    page2(0x34);
    clock.advance(1000);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(hooks.messages, (std::vector<int>{2, 2, 0, 3, 3}));
}

} // namespace
