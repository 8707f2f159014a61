/*
 * Tests the idle pass that follows each frame: applyUpdateRules writes the derived fields into the
 * device state, then describePage builds the PageModel the window shows. That model holds the
 * labels, elapsed time, channel list, parameter grid by mode, cleaning bars and scope traces. The
 * pass helpers keep this order, and the first test checks that describing the page leaves the
 * state as the rules left it. Traces go into the ScopeModel passed in, which keeps them across
 * passes when a test reuses it. A field left nullopt in the model means the widget keeps what an
 * earlier pass set.
 */
#include "ViewTestSupport.h"

#include "device/UpdateRules.h"
#include "tests/device/DeviceTestSupport.h"
#include "view/IdlePass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brx;
using namespace brx::view;
using brx::test::ViewState;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// The state as the bench session leaves it after a frame, then the pass.
PageModel pass(DeviceState &s, ScopeModel &scope)
{
    applyUpdateRules(s);
    SampleBuffer work{};
    // Rules come before description because the description reads what the rules wrote in the same
    // pass, such as the info slot the stopped Settings test checks.
    return describePage(s, scope, work);
}

PageModel pass(ViewState &v)
{
    // A fresh ScopeModel per call, for tests that don't follow traces across passes.
    ScopeModel scope;
    return pass(v.s, scope);
}

std::vector<std::string> cellsOf(const InjGridModel &g)
{
    return {g.cells.begin(), g.cells.begin() + g.columns};
}

// ---- The two steps of a pass ----------------------------------------------------

// Which fields the rules write, by mode, from a state in which any write shows;
// describing the page afterwards writes none.
TEST(IdlePassSteps, TheRulesWriteTheirFieldsByModeAndTheDescriptionWritesNothing)
{
    struct Case {
        const char *what;
        int mode, subMode, run;
        std::vector<std::string> written;
    };
    const std::vector<std::string> masks = {"presentMask", "enabledMask", "presentCount"};
    // Every case writes the three mask fields; the lambda appends the fields that depend on mode,
    // sub-mode and run flag.
    auto with = [&masks](std::vector<std::string> more) {
        std::vector<std::string> all = masks;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        {"Test, stopped", ModeTest, 0, 0, with({"channelMap", "info"})},
        {"Test, running: no info slot", ModeTest, 0, 1, with({"channelMap"})},
        {"Flow Dynamic, stopped", ModeFlow, FlowDynamic, 0,
         with({"cursorRow", "channelMap", "flowCycles", "flowPulse", "flowVoltage", "info"})},
        {"Flow Auto, running: cycles kept", ModeFlow, FlowAuto, 1,
         with({"cursorRow", "channelMap", "flowPulse", "flowVoltage"})},
        {"Flow Static: no Flow values", ModeFlow, FlowStatic, 0, with({"channelMap", "info"})},
        {"Settings: no channel map", ModeSettings, 0, 0, with({"info"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<DeviceState>();
        test::prime(*s);
        s->mode = c.mode;
        s->subMode = c.subMode;
        s->runFlag = c.run;
        s->injectorType = 0;
        s->frame[5] = 0b000110;
        s->frame[6] = 0b01;
        s->frame[14] = 1;
        for (auto &buffer : s->samples)
            buffer.fill(300);
        // This copy, taken before the rules, is the baseline for what they write.
        const auto primed = std::make_unique<DeviceState>(*s);
        applyUpdateRules(*s);
        EXPECT_THAT(test::changedFields(*primed, *s), UnorderedElementsAreArray(c.written));

        // The Test pass smooths six channels, in a buffer of its own.
        const auto ruled = std::make_unique<DeviceState>(*s);
        ScopeModel scope;
        SampleBuffer work{};
        describePage(*s, scope, work);
        EXPECT_THAT(test::changedFields(*ruled, *s), IsEmpty());
    }
}

// ---- Mode panel labels --------------------------------------------------------

TEST(IdlePassLabels, ModeTextByModeSubModeAndCleaningStep)
{
    struct Case {
        int mode, subMode, step;
        const char *text;
    };
    // cleaningStep shows as hundredths of a millisecond, 25 giving '+0.25 ms' and 255 giving
    // '+2.55 ms'; modes 5 to 13 and modes 16 and above have no text.
    const Case cases[] = {
        {0, 0, 0, "Тест "},
        {1, 0, 0, "Расход. Статич. "},
        {1, 1, 0, "Расход. Динамич."},
        {1, 2, 0, "Расход. \x41вто    "}, // Latin A, four trailing blanks
        {1, 3, 0, "Расход. Течь    "},
        {1, 4, 0, "Расход. "},   // no sub-mode name past the table
        {1, 255, 0, "Расход. "}, // a datagram's whole byte
        {2, 0, 25, "Чистка   +0.25 ms"},
        {2, 0, 0, "Чистка   +0.00 ms"},
        {2, 0, 255, "Чистка   +2.55 ms"},
        {3, 0, 0, "Размагничивание"},
        {4, 0, 0, "LPG"},
        {5, 0, 0, ""},
        {13, 0, 0, ""},
        {14, 0, 0, "Разрешение каналов"},
        {15, 0, 0, "Настройки"},
        {16, 0, 0, ""},
        {255, 7, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + "." + std::to_string(c.subMode));
        ViewState v;
        v.mode(c.mode, c.subMode);
        v.s.cleaningStep = c.step;
        EXPECT_EQ(pass(v).lbMode.text, c.text);
    }
}

TEST(IdlePassLabels, RunStateAndInjectorTypeWithTheirColours)
{
    struct Case {
        int run, type;
        const char *state;
        TextColour runColour;
        const char *inj;
        TextColour injColour;
    };
    // Running paints the state and mode labels red and the injector label blue; types 5 and 255
    // have no name but still take the run's colour.
    const Case cases[] = {
        {0, 0, "СТОП", TextColour::WindowText, "CLASSIC", TextColour::WindowText},
        {1, 1, "ПУСК", TextColour::Red, "  LPG  ", TextColour::Blue},
        {0, 2, "СТОП", TextColour::WindowText, "  FSI  ", TextColour::WindowText},
        {1, 3, "ПУСК", TextColour::Red, "  CDI  ", TextColour::Blue},
        {1, 4, "ПУСК", TextColour::Red, " PIEZO ", TextColour::Blue},
        {0, 5, "СТОП", TextColour::WindowText, "", TextColour::WindowText},
        {1, 255, "ПУСК", TextColour::Red, "", TextColour::Blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.run) + ", type " + std::to_string(c.type));
        ViewState v;
        v.mode(ModeLpg);
        v.s.runFlag = c.run;
        v.s.injectorType = c.type;
        const PageModel m = pass(v);
        EXPECT_EQ(m.lbState, (LabelText{c.state, c.runColour}));
        EXPECT_EQ(m.lbMode, (LabelText{"LPG", c.runColour}));
        EXPECT_EQ(m.lbInj, (LabelText{c.inj, c.injColour}));
        EXPECT_EQ(m.lbTime.colour, TextColour::WindowText);
        // labelInj is the plain heading here; channel-enable mode replaces it.
        EXPECT_EQ(m.labelInj, "Форсунки");
    }
}

TEST(IdlePassLabels, ElapsedTimeWhileRunningHasUnboundedMinutes)
{
    // Minutes are seconds / 60 with no wrap into hours: 65535 s is 1092 min and 15 s.
    const std::pair<int, const char *> cases[] = {
        {573, "09:33"}, {6000, "100:00"}, {0, "00:00"}, {59, "00:59"}, {65535, "1092:15"}};
    for (const auto &[seconds, text] : cases) {
        ViewState v;
        v.running(seconds);
        // info is filled with 0x77 so that any write to a slot would show.
        v.s.info.fill(0x77);
        EXPECT_EQ(pass(v).lbTime.text, text) << seconds;
        EXPECT_THAT(v.s.info, Each(0x77)) << "no info slot is written while running";
    }
}

TEST(IdlePassLabels, StoppedShowsZeroAndTheInfoSlotFeedsTheSamePassModel)
{
    // Byte 3 = 27 is slot 12 (27 mod 15), the model code: the Settings label
    // and the LPG key of this very pass already see the new model.
    ViewState v;
    v.mode(ModeSettings).byte(3, 27).byte(4, 110);
    const PageModel m = pass(v);
    // Stopped Settings shows no time, while stopped Test shows 00:00 below.
    EXPECT_EQ(m.lbTime.text, "");
    EXPECT_EQ(v.s.info[12], 110);
    EXPECT_EQ(m.lbInj.text, "Настройки BrX-LPG+FSI");
    EXPECT_TRUE(m.lpgKeyVisible);

    ViewState t;
    t.mode(ModeTest).byte(3, 27).byte(4, 5);
    const PageModel mt = pass(t);
    EXPECT_EQ(mt.lbTime.text, "00:00");
    // modelCode reads the 5 that this same frame's byte 4 wrote into slot 12.
    EXPECT_EQ(t.s.modelCode(), 5);
    EXPECT_FALSE(mt.lpgKeyVisible);
}

TEST(IdlePassLabels, SettingsShowsTheModelNameAtLeft5AndTheLpgKeyFollowsTheModel)
{
    struct Case {
        int mode, model;
        const char *inj;
        int left;
        bool lpgKey;
    };
    // lbInjLeft is 5 only in Settings and 64 elsewhere. The LPG key follows the model code, not
    // the mode: 110 and 100 show it in any mode, while 0, 5 and 255 hide it.
    const Case cases[] = {
        {ModeSettings, 110, "Настройки BrX-LPG+FSI", 5, true},
        {ModeSettings, 100, "Настройки BrovoX-LPG", 5, true},
        {ModeSettings, 0, "Настройки BrovoX", 5, false},
        {ModeSettings, 5, "Настройки ", 5, false}, // no model of that code
        {ModeTest, 110, "CLASSIC", 64, true},
        {ModeChannelEnable, 100, "", 64, true},
        {ModeFlow, 255, "CLASSIC", 64, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", model " + std::to_string(c.model));
        ViewState v;
        v.mode(c.mode).model(c.model).running(75);
        const PageModel m = pass(v);
        EXPECT_EQ(m.lbInj.text, c.inj);
        EXPECT_EQ(m.lbInjLeft, c.left);
        EXPECT_EQ(m.lpgKeyVisible, c.lpgKey);
    }
}

// ---- Channel list -------------------------------------------------------------

TEST(IdlePassChannelList, EveryModeBelow14RebuildsTheMapAndTheCells)
{
    for (int mode : {0, 1, 2, 3, 4, 5, 9, 13}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ViewState v;
        // Present 0b101101 is channel indexes 0, 2, 3 and 5; the map lists them in order and
        // zero-fills the rest, and both masks pass through unchanged.
        v.mode(mode).channels(0b101101, 0b0101);
        v.s.resistor = 10;
        const PageModel m = pass(v);
        ASSERT_TRUE(m.inj.has_value());
        EXPECT_EQ(m.inj->columns, 4);
        EXPECT_THAT(cellsOf(*m.inj), ElementsAre(" 1", "-3", " 4", "-6"));
        EXPECT_THAT(v.s.channelMap, ElementsAre(0, 2, 3, 5, 0, 0));
        EXPECT_EQ(v.s.presentCount, 4);
        EXPECT_EQ(v.s.presentMask, 0b101101);
        EXPECT_EQ(v.s.enabledMask, 0b0101);
    }
}

TEST(IdlePassChannelList, NoPresentChannelKeepsTheInjectorGrid)
{
    ViewState v;
    v.mode(ModeTest).channels(0b110000, 0b11);
    ASSERT_TRUE(pass(v).inj.has_value());

    // With nothing present, inj is nullopt so the grid keeps its earlier cells, injVisible stays
    // true, and channelMap keeps the 4 and 5 written by the first pass.
    v.channels(0, 0b11);
    const PageModel m = pass(v);
    EXPECT_FALSE(m.inj.has_value());
    EXPECT_EQ(m.injVisible, true);
    EXPECT_EQ(v.s.presentCount, 0);
    EXPECT_THAT(v.s.channelMap, ElementsAre(4, 5, 0, 0, 0, 0));
}

TEST(IdlePassChannelList, Modes14AndAboveLeaveTheMapAndZeroTheCount)
{
    for (int mode : {14, 15, 16, 255}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ViewState v;
        v.mode(mode).channels(0b000111, 0b111);
        // A preset map and count show what modes 14 and above do: the map is left alone and the
        // count drops to 0.
        v.s.channelMap = {5, 4, 3, 2, 1, 0};
        v.s.presentCount = 3;
        const PageModel m = pass(v);
        EXPECT_THAT(v.s.channelMap, ElementsAre(5, 4, 3, 2, 1, 0));
        EXPECT_EQ(v.s.presentCount, 0);
        // Only mode 14 builds cells, which are its own six channel-enable cells.
        EXPECT_EQ(m.inj.has_value(), mode == ModeChannelEnable); // its own six cells
    }
}

// ---- Mode-specific work ---------------------------------------------------------

// What each mode sets, and what it leaves as an earlier pass left it (nullopt).
TEST(IdlePassModes, EachModeSetsItsElementsAndLeavesTheRest)
{
    using B = std::optional<bool>;
    using L = std::optional<PrmLayout>;
    // keep is an empty optional, meaning the element is left as an earlier pass left it; nullopt
    // in the layout column means no grid at all.
    const B keep;
    struct Case {
        int mode, subMode;
        B panelClean, prmVisible, prmEnabled;
        L layout;
        B injVisible;
        bool injCells, bars, plot, channelEnable;
    };
    // Only Test hides the cleaning panel, and only Cleaning shows it and its bars. Modes 4 to 13
    // set nothing but the injector cells, and modes 16 and above set nothing.
    const Case cases[] = {
        {0, 0, false, true, false, PrmLayout::OneRow, true, true, false, true, false},
        {1, 0, keep, true, false, PrmLayout::OneRow, true, true, false, false, false},
        {1, 1, keep, true, false, PrmLayout::ThreeRow, true, true, false, false, false},
        {1, 2, keep, true, false, PrmLayout::ThreeRow, true, true, false, false, false},
        {1, 3, keep, true, false, PrmLayout::OneRow, true, true, false, false, false},
        {2, 0, true, true, false, PrmLayout::OneRow, true, true, true, false, false},
        {3, 0, keep, true, false, PrmLayout::OneRow, true, true, false, false, false},
        {4, 0, keep, keep, keep, std::nullopt, keep, true, false, false, false},
        {5, 0, keep, keep, keep, std::nullopt, keep, true, false, false, false},
        {13, 0, keep, keep, keep, std::nullopt, keep, true, false, false, false},
        {14, 0, keep, false, keep, std::nullopt, true, true, false, false, true},
        {15, 0, keep, true, true, PrmLayout::Settings, false, false, false, false, false},
        {16, 0, keep, keep, keep, std::nullopt, keep, false, false, false, false},
        {255, 0, keep, keep, keep, std::nullopt, keep, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + "." + std::to_string(c.subMode));
        ViewState v;
        v.mode(c.mode, c.subMode).channels(0b11, 0b11);
        const PageModel m = pass(v);
        EXPECT_EQ(m.panelCleanVisible, c.panelClean);
        EXPECT_EQ(m.prmVisible, c.prmVisible);
        EXPECT_EQ(m.prmEnabled, c.prmEnabled);
        EXPECT_EQ(m.prm ? L(m.prm->layout) : L(), c.layout);
        EXPECT_EQ(m.injVisible, c.injVisible);
        EXPECT_EQ(m.inj.has_value(), c.injCells);
        EXPECT_EQ(m.bars.has_value(), c.bars);
        EXPECT_EQ(m.plotTraces, c.plot);
        EXPECT_EQ(m.channelEnable, c.channelEnable);
        if (m.prm) {
            // The row count follows the layout: 1, 3, or 14 for Settings.
            const std::size_t rows = m.prm->layout == PrmLayout::OneRow     ? 1
                                     : m.prm->layout == PrmLayout::ThreeRow ? 3
                                                                            : 14;
            EXPECT_EQ(m.prm->rows.size(), rows);
        }
    }
}

namespace {

// Test mode with these channels present and enabled, a 2.5 ms pulse and
// channel 1's samples at 800.
ViewState testBench(int channels)
{
    ViewState v;
    // The present and enabled masks are the same, so every present channel is enabled.
    v.mode(ModeTest).channels(channels, channels);
    // 25 tenths become the pass's 2.5 ms time axis, and traceLength 30 gives the traces their
    // points.
    v.s.pulseWidth = 25;
    v.s.resistor = 10;
    v.s.traceLength = 30;
    v.s.samples[0].fill(800);
    return v;
}

} // namespace

TEST(IdlePassModes, TestPassSetsTheTimeAxisAndReplotsOnlyInTestMode)
{
    ViewState v = testBench(0b1);
    ScopeModel scope;
    // A trace on channel index 3, which is not present here, must come back empty rather than left
    // over from before.
    scope.rewriteTrace(3, [](Curve &t) { // left over from an earlier pass
        t = Curve{{1.0}, {2.0}};
        return true;
    });
    const PageModel m = pass(v.s, scope);
    EXPECT_TRUE(m.plotTraces);
    EXPECT_DOUBLE_EQ(m.timeAxisMax, 2.5);
    EXPECT_EQ(m.prm->rows, (std::vector<PrmRow>{{"Импульс", " 2.5 ms"}}));
    EXPECT_EQ(scope.trace(0).x.size(), 30u);
    EXPECT_TRUE(scope.trace(3).x.empty());
    EXPECT_TRUE(scope.trace(3).y.empty());

    // Any other mode leaves the traces as the last Test pass drew them.
    const CurveSet before = scope.curveSet();
    for (int mode : {1, 2, 3, 4, 14, 15, 16}) {
        v.mode(mode);
        EXPECT_FALSE(pass(v.s, scope).plotTraces);
        EXPECT_EQ(scope.curveSet().traces, before.traces) << "mode " << mode;
    }
}

TEST(IdlePassModes, AHeldScopeKeepsItsTracesAndAxisWhileTheRestOfThePageFollowsTheBench)
{
    ViewState v = testBench(0b11);
    ScopeModel scope;
    pass(v.s, scope);
    const CurveSet frozen = scope.curveSet();
    // Revision counts before holding; an unchanged count means no trace was rewritten.
    const ScopeModel::Revisions counts = scope.revisions();

    // The bench streams on: new samples, a longer trace, another pulse width.
    scope.setHeld(true);
    v.s.samples[0].fill(1600);
    v.s.samples[1].fill(400);
    v.s.traceLength = 40;
    v.s.pulseWidth = 35;
    const PageModel held = pass(v.s, scope);
    EXPECT_FALSE(held.plotTraces) << "the time axis (and a zoom of it) stays";
    EXPECT_EQ(scope.curveSet().traces, frozen.traces);
    EXPECT_EQ(scope.revisions(), counts) << "nothing to redraw";
    ASSERT_TRUE(held.prm);
    EXPECT_EQ(held.prm->rows, (std::vector<PrmRow>{{"Импульс", " 3.5 ms"}})) << "the grid follows the bench";
    EXPECT_TRUE(held.inj.has_value());

    // Releasing replots from the current bench: 35 tenths give a 3.5 ms axis, and the trace has
    // the 40 points now set.
    scope.setHeld(false);
    const PageModel released = pass(v.s, scope);
    EXPECT_TRUE(released.plotTraces);
    EXPECT_DOUBLE_EQ(released.timeAxisMax, 3.5);
    EXPECT_EQ(scope.trace(0).size(), 40);
    EXPECT_NE(scope.curveSet().traces, frozen.traces);
}

TEST(IdlePassModes, FlowDynamicAndAutoRowsAndCursor)
{
    ViewState v;
    // The u16 at 8 gives the first row, the u16 at 10 the cycles with byte 17's percent, and the
    // u16 at 12 the pulse in µs with byte 15's voltage; byte 14 is 1.
    v.mode(ModeFlow, FlowDynamic).u16(8, 1500).u16(10, 250).u16(12, 2500).byte(14, 1).u16(15, 14).byte(17, 45);
    PageModel m = pass(v);
    ASSERT_TRUE(m.prm);
    EXPECT_EQ(m.prm->rows, (std::vector<PrmRow>{
                               {"Об./мин.", "  1500"}, {"Циклов", " 250 45%"}, {"Импульс", " 2.5ms  14V"}}));
    EXPECT_EQ(m.cursorRow, 1);
    // Dynamic also stores cycles, pulse and voltage in the state for later passes.
    EXPECT_EQ(v.s.flowCycles, 250);
    EXPECT_EQ(v.s.flowPulse, 2500);
    EXPECT_EQ(v.s.flowVoltage, 14);

    // Auto highlights the row after byte 14: with 1, the pulse row.
    v.mode(ModeFlow, FlowAuto);
    m = pass(v);
    EXPECT_EQ(m.cursorRow, 2);
    EXPECT_EQ(m.prm->rows[2].name, "Импульс");
}

TEST(IdlePassModes, FlowOtherSubModesShowTheEmptyTimeRowAndKeepTheCursor)
{
    for (int sub : {int(FlowStatic), int(FlowLeak), 5, 200}) {
        SCOPED_TRACE("sub-mode " + std::to_string(sub));
        ViewState v;
        // The frame holds 250 cycles and a 2500 µs pulse, yet these sub-modes show one empty time
        // row, keep cursorRow 9 and zero the stored cycles and pulse.
        v.mode(ModeFlow, sub).u16(10, 250).byte(14, 1).u16(12, 2500);
        v.s.cursorRow = 9;
        const PageModel m = pass(v);
        ASSERT_TRUE(m.prm);
        EXPECT_EQ(m.prm->rows, (std::vector<PrmRow>{{" Время", ""}}));
        EXPECT_EQ(m.cursorRow, 9);
        EXPECT_EQ(v.s.flowCycles, 0);
        EXPECT_EQ(v.s.flowPulse, 0);
    }
}

TEST(IdlePassModes, CleaningShowsStepBarsAndMaximumPulse)
{
    ViewState v;
    v.mode(ModeCleaning).channels(0b000110, 0b10);
    v.s.cleaningStep = 25;
    // 12 tenths print as ' 1.2 ms' in the maximum pulse row.
    v.s.pulseWidth = 12;
    // Times are read by ordinal: channel 3 is the only enabled ordinal (1), so times[1] = 1850
    // gives the 1.85 bar.
    v.s.cleaningTimes = {1200, 1850, 0, 0, 0, 0};
    const PageModel m = pass(v);
    EXPECT_EQ(m.lbMode.text, "Чистка   +0.25 ms");
    EXPECT_EQ(m.panelCleanVisible, true);
    EXPECT_EQ(m.bars, (std::vector<CleaningBar>{{1.85, "3", 2}}));
    EXPECT_EQ(m.prm->rows, (std::vector<PrmRow>{{"Макс.имп.", " 1.2 ms"}}));

    // With nothing present, bars is an empty list rather than nullopt, because Cleaning still sets
    // them.
    v.channels(0, 0);
    const PageModel empty = pass(v);
    ASSERT_TRUE(empty.bars.has_value());
    EXPECT_TRUE(empty.bars->empty());
}

TEST(IdlePassModes, DemagnetisationPulseInMilliseconds)
{
    const std::pair<int, const char *> cases[] = {
        {1234, "1.234 ms"}, {0, "0.000 ms"}, {5, "0.005 ms"}, {65535, "65.535 ms"}};
    for (const auto &[us, text] : cases) {
        ViewState v;
        // The u16 at 8 is in microseconds, printed with three decimals: 5 gives 0.005 ms and 65535
        // gives 65.535 ms.
        v.mode(ModeDemagnetisation).u16(8, us);
        EXPECT_EQ(pass(v).prm->rows, (std::vector<PrmRow>{{" Импульс", text}})) << us;
    }
}

TEST(IdlePassModes, ChannelEnableShowsAllSixChannelsAndEmptiesTheLabels)
{
    ViewState v;
    // The bench is running for 90 s, yet the time, state and injector labels come back empty in
    // this mode.
    v.mode(ModeChannelEnable).channels(0b001001, 0b11).running(90);
    v.s.cursorChannel = 3;
    const PageModel m = pass(v);
    ASSERT_TRUE(m.inj);
    EXPECT_EQ(m.inj->columns, 6);
    EXPECT_THAT(cellsOf(*m.inj), ElementsAre("+1", "-2", "-3", "+4", "-5", "-6"));
    EXPECT_TRUE(m.channelEnable);
    // cursorChannel passes through from the state unchanged.
    EXPECT_EQ(m.cursorChannel, 3);
    EXPECT_EQ(m.labelInj, "Форсунки. +разрешена -отключена");
    EXPECT_EQ(m.lbInj.text, "");
    EXPECT_EQ(m.lbTime.text, "");
    EXPECT_EQ(m.lbState.text, "");
    EXPECT_EQ(m.lbMode, (LabelText{"Разрешение каналов", TextColour::Red}));
}

TEST(IdlePassModes, SettingsPassEnablesTheGridWithTheCurrentPageAndHidesInjectors)
{
    ViewState v;
    // The u16 at 8 = 105 prints '  1.05' in the first row; the password row is nullopt because
    // page 0 carries rows 0..9 only.
    v.mode(ModeSettings).running(3600).u16(8, 105);
    v.s.page = 0;
    v.s.cursorRow = 6;
    const PageModel m = pass(v);
    EXPECT_EQ(m.lbTime.text, "");
    EXPECT_EQ(m.lbState.text, "");
    EXPECT_EQ(m.labelInj, "Форсунки");
    EXPECT_EQ(m.prmEnabled, true);
    EXPECT_EQ(m.injVisible, false);
    // The cursor row is passed through, not reset.
    EXPECT_EQ(m.cursorRow, 6);
    ASSERT_TRUE(m.prm);
    EXPECT_EQ(m.prm->rows[0], (PrmRow{"Прошивка", "  1.05"}));
    EXPECT_EQ(m.prm->rows[13], (PrmRow{"WiFi Пароль", std::nullopt}));
}

} // namespace
