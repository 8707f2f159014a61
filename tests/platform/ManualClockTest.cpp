/*
 * Tests ManualClock, whose time moves only through advance(): timers made by create fire their
 * onTimeout callbacks in deadline order as advance passes each deadline, and a callback may change
 * its timer partway through an advance.
 */
#include "platform/ManualClock.h"

#include <gtest/gtest.h>
#include <vector>

using brx::ManualClock;

TEST(ManualClock, FiresRepeatedlyAtItsIntervalUntilSwitchedOff)
{
    ManualClock clock;
    auto t = clock.create("T", 200, true);
    std::vector<long long> fired;
    t->onTimeout = [&] {
        fired.push_back(clock.now());
        if (fired.size() == 3)
            t->setEnabled(false);
    };
    // One advance of 1000 still fires at each 200 step, with now() reporting the deadline; the
    // timer is switched off in the third callback, so 800 and 1000 never fire.
    clock.advance(1000);
    EXPECT_EQ(fired, (std::vector<long long>{200, 400, 600}));
}

TEST(ManualClock, SwitchingOnARunningTimerKeepsItsDeadlineButRestartMovesIt)
{
    ManualClock clock;
    auto t = clock.create("T", 1000, true);
    int count = 0;
    t->onTimeout = [&] { ++count; };
    clock.advance(600);
    // The deadline stays at 1000, so the advance to 1000 fires it once.
    t->setEnabled(true); // no restart
    clock.advance(400);
    EXPECT_EQ(count, 1);
    clock.advance(600);
    t->restart(); // deadline now 1600 + 1000
    clock.advance(999);
    EXPECT_EQ(count, 1);
    clock.advance(1);
    EXPECT_EQ(count, 2);
}

TEST(ManualClock, TimersFireInDeadlineOrderAndAChangedIntervalTakesEffectFromNow)
{
    ManualClock clock;
    auto slow = clock.create("slow", 700, true);
    auto fast = clock.create("fast", 300, true);
    std::vector<std::string> order;
    slow->onTimeout = [&] {
        order.push_back("slow@" + std::to_string(clock.now()));
        // The new interval counts from 700, so slow fires again at 900 and 1100; fast switched
        // itself off after 300.
        slow->setInterval(200);
    };
    fast->onTimeout = [&] {
        order.push_back("fast@" + std::to_string(clock.now()));
        fast->setEnabled(false);
    };
    clock.advance(1100);
    EXPECT_EQ(order, (std::vector<std::string>{"fast@300", "slow@700", "slow@900", "slow@1100"}));
    EXPECT_EQ(clock.find("fast"), fast.get());
    EXPECT_EQ(clock.find("none"), nullptr);
}
