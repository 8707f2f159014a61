/*
 * Drives the offscreen main window through its scope chart and buttons with simulated mouse
 * clicks, advancing the harness clock by 20 ms for each idle pass that redraws from the device
 * state. The fixture edits deviceState() directly, then reads back series counts, axis ranges and
 * the scope model's marked points. The tests cover marking and removing points, the clear, freeze
 * and opening-mark keys, which page shows those keys, legend toggling and rectangle zoom. One test
 * without the fixture checks that a colour written to the settings row reaches a newly added
 * etalon.
 */
#include "device/UpdateRules.h"
#include "tests/diagnosis/SyntheticCurves.h"
#include "tests/support/FormMainHarness.h"
#include "store/Table.h"
#include "view/ScopeInteraction.h"
#include "view/TerminalPage.h"
#include "etalon/EtalonPage.h"
#include "widgets/Chart.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The main window shown offscreen, in Test mode with a 4 ms time axis.
class ScopeTest : public ::testing::Test, protected test::FormMainHarness {
protected:
    // Owns the window for the whole test; scope points into it and is only valid while form lives.
    std::unique_ptr<FormMain> form;
    Chart *scope = nullptr;

    void SetUp() override
    {
        form = start();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Found by object name, as are the series below by names such as Series1 to Series7, so
        // renaming any of them breaks these lookups.
        scope = form->findChild<Chart *>(QStringLiteral("ChartScope"));
        setMode(0);
    }

    // Sets the mode and a pulse width of 40, then runs one pass so the window applies them; in
    // Test mode a width of 40 gives the 4.0 ms time-axis end asserted below, and 50 later gives
    // 5.0.
    void setMode(int mode)
    {
        auto &s = form->deviceState();
        s.mode = mode;
        s.pulseWidth = 40;
        clock.advance(20); // one idle pass
        // Replots so that toPixel in click maps through the ranges just set.
        scope->replot();
    }

    void click(Qt::MouseButton button, double t, double a)
    {
        // Maps a time in ms and an amplitude to the pixel under it, rounded to whole pixels, so
        // the click lands on that data point.
        const QPoint at = scope->toPixel({t, a}).toPoint();
        QTest::mouseClick(scope, button, {}, at);
    }

    // The marked points as the scope model holds them.
    const Curve &points() const { return form->scope().points(); }
    // Returns a copy of the marked times, in the order they were added.
    std::vector<double> times() const { return points().x; }
};

} // namespace

TEST_F(ScopeTest, ALeftClickInTestModeMarksTheTimeUnderIt)
{
    ASSERT_DOUBLE_EQ(scope->axisRange(Chart::Axis::Bottom).upper, 4.0);
    // Clicks at mid-height at 1.25 ms; pixel rounding keeps the mark within 0.01 ms of that time.
    click(Qt::LeftButton, 1.25, scope->axisRange(Chart::Axis::Left).center());
    ASSERT_EQ(points().size(), 1);
    EXPECT_NEAR(points().x[0], 1.25, 0.01);
    // Series7 is the series that draws the marks on the scope.
    auto *marks = scope->seriesByName(QStringLiteral("Series7"));
    EXPECT_EQ(marks->count(), 1) << "the scope shows the marked points";
    EXPECT_EQ(view::markText(1.25), "1.25");

    // Left of time 0, on the axis labels: nothing.
    QTest::mouseClick(scope, Qt::LeftButton, {}, QPoint(int(scope->toPixel({0, 0}).x()) - 10, 200));
    // A click 10 pixels left of time 0 lands on the axis labels and adds no mark.
    EXPECT_EQ(points().size(), 1);
}

TEST_F(ScopeTest, TheRightButtonTakesBackTheLastMarkInAnyModeAndOtherModesMarkNothing)
{
    // Marks are added out of time order, so the order of removal can be told apart from position
    // on the time axis.
    for (double t : {2.0, 1.0, 3.0})
        click(Qt::LeftButton, t, 1.0);
    ASSERT_EQ(points().size(), 3);

    setMode(1); // Flow
    click(Qt::LeftButton, 2.5, 1.0);
    // In Flow mode a left click adds no mark.
    EXPECT_EQ(points().size(), 3);
    // The right button removes the last mark added, 3.0, wherever it is clicked.
    click(Qt::RightButton, 0.5, 1.0);
    ASSERT_EQ(points().size(), 2);
    EXPECT_NEAR(times()[0], 2.0, 0.01);
    EXPECT_NEAR(times()[1], 1.0, 0.01) << "the last added goes, not the right-most";
    click(Qt::RightButton, 0.5, 1.0);
    click(Qt::RightButton, 0.5, 1.0);
    click(Qt::RightButton, 0.5, 1.0); // on an empty list: nothing
    // Two of the three clicks empty the list; the third finds it empty.
    EXPECT_EQ(points().size(), 0);
}

TEST_F(ScopeTest, TheClearButtonZeroesBuffersTracesAndMarksButKeepsEtalonAndBars)
{
    auto &s = form->deviceState();
    // Fills the third channel's buffer, index 2, with a nonzero level so that zeroing can be seen.
    s.samples[2].fill(123);
    s.frame[5] = 0b100; // channel 3 present
    s.frame[6] = 0b1;   // and enabled
    applyUpdateRules(s); // as the bench session does with each frame
    s.resistor = 10;
    s.traceLength = 100;
    clock.advance(20);
    auto *etalon = scope->seriesByName(QStringLiteral("SeriesEtalon"));
    // A one-point etalon, so a count of 1 after the clear shows it was kept.
    form->scope().setEtalon(Curve{{1.0}, {1.0}}, "Эталон: A");
    clock.advance(20);
    ASSERT_EQ(etalon->count(), 1);
    // Adds one mark so the clear has a mark to remove.
    click(Qt::LeftButton, 1.0, 1.0);
    // The trace length of 100 set above gives Series3 its 100 points.
    ASSERT_EQ(scope->seriesByName(QStringLiteral("Series3"))->count(), 100);
    auto *bars = form->findChild<Chart *>(QStringLiteral("ChartBarClean"));
    ASSERT_NE(bars, nullptr);

    // The clear acts at once, without an idle pass: buffers, traces 1 to 6 and marks are all
    // checked before the clock moves.
    form->findChild<QPushButton *>(QStringLiteral("ClearButton"))->click();
    for (const auto &buffer : s.samples)
        for (auto v : buffer)
            ASSERT_EQ(v, 0);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(scope->seriesByName(QStringLiteral("Series%1").arg(c))->count(), 0) << c;
    EXPECT_EQ(points().size(), 0);
    EXPECT_EQ(etalon->count(), 1);

    // The next Test pass draws the enabled channel as a flat line at zero.
    clock.advance(20);
    auto *third = scope->seriesByName(QStringLiteral("Series3"));
    ASSERT_EQ(third->count(), 100);
    // Index 50 is mid-trace; the zeroed buffer draws 0.0 there.
    EXPECT_EQ(third->y(50), 0.0);
}

TEST_F(ScopeTest, TheFreezeKeyHoldsTracesAndZoomWhileTheBenchStreamsAndReleasedDrawsItAgain)
{
    auto &s = form->deviceState();
    // Bit 0 in both frame bytes makes channel 1 present and enabled.
    s.frame[5] = 0b1;
    s.frame[6] = 0b1;
    applyUpdateRules(s);
    s.resistor = 10;
    s.traceLength = 100;
    s.samples[0].fill(300);
    clock.advance(20);
    auto *first = scope->seriesByName(QStringLiteral("Series1"));
    ASSERT_EQ(first->count(), 100);
    // The level at sample 90, drawn from the 300 fill, kept for comparison while held.
    const double frozenLevel = first->y(90);

    auto *hold = form->findChild<QPushButton *>(QStringLiteral("ButtonHold"));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->focusPolicy(), Qt::NoFocus) << "the keyboard stays the bench's";
    QTest::mouseClick(hold, Qt::LeftButton);
    ASSERT_TRUE(hold->isChecked());
    // Zooms to 1 to 2 ms while held.
    scope->setAxisRange(Chart::Axis::Bottom, 1.0, 2.0); // the user zooms in
    // Changes samples, trace length and pulse width, all of which a normal pass would redraw; two
    // passes then run.
    s.samples[0].fill(900);
    s.traceLength = 120;
    s.pulseWidth = 50;
    clock.advance(20);
    clock.advance(20);
    EXPECT_EQ(first->count(), 100);
    EXPECT_DOUBLE_EQ(first->y(90), frozenLevel);
    EXPECT_DOUBLE_EQ(scope->axisRange(Chart::Axis::Bottom).upper, 2.0) << "the zoom stays";
    click(Qt::LeftButton, 1.5, 1.0);
    EXPECT_EQ(points().size(), 1) << "marks are made on the held picture";

    QTest::mouseClick(hold, Qt::LeftButton);
    EXPECT_FALSE(hold->isChecked());
    // One pass after release redraws with the new length of 120 and the higher 900 fill, and
    // resets the time axis to 5.0 from pulse width 50, dropping the zoom.
    clock.advance(20);
    EXPECT_EQ(first->count(), 120);
    EXPECT_GT(first->y(90), frozenLevel);
    EXPECT_DOUBLE_EQ(scope->axisRange(Chart::Axis::Bottom).upper, 5.0) << "the zoom is undone";
}

TEST_F(ScopeTest, TheOpeningPointsKeyMarksEachTraceInItsColourWhileOn)
{
    setMode(1); // no Test pass rewrites the traces laid in here
    // A synthetic trace with the default shape, in ms and A.
    const diagnosis::Curve curve = diagnosis::test::trace({});
    // Index 2 is the third trace, drawn as Series3 with its opening mark in SeriesOpening3.
    form->scope().rewriteTrace(2, [&](Curve &t) {
        t.x = curve.timeMs;
        t.y = curve.currentA;
        return true;
    });
    clock.advance(20);
    auto *marks = scope->seriesByName(QStringLiteral("SeriesOpening3"));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->count(), 0) << "off at first";

    auto *key = form->findChild<QPushButton *>(QStringLiteral("ButtonOpeningMarks"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << "the keyboard stays the bench's";
    QTest::mouseClick(key, Qt::LeftButton);
    // The mark appears on the click itself, before any pass.
    ASSERT_EQ(marks->count(), 1);
    // Where the drawn trace shows the stop: the display's smoothing delays it by nine samples.
    EXPECT_NEAR(marks->x(0), diagnosis::test::Shape{}.openingMs() + 9 * diagnosis::test::kPeriodMs, 0.03);
    // The mark takes the colour of its trace.
    EXPECT_EQ(marks->color(), scope->seriesByName(QStringLiteral("Series3"))->color());
    // Traces 1, 2, 4, 5 and 6 hold no data here, so their mark series stay empty.
    for (int c : {1, 2, 4, 5, 6})
        EXPECT_EQ(scope->seriesByName(QStringLiteral("SeriesOpening%1").arg(c))->count(), 0) << c;

    form->scope().clearTrace(2); // the trace goes: so does its mark, at the next pass
    clock.advance(20);
    EXPECT_EQ(marks->count(), 0);
    // Laying the trace back in brings its mark back at the next pass while the key is on.
    form->scope().rewriteTrace(2, [&](Curve &t) {
        t.x = curve.timeMs;
        t.y = curve.currentA;
        return true;
    });
    clock.advance(20);
    EXPECT_EQ(marks->count(), 1);

    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(marks->count(), 0) << "off: no marks";
}

TEST_F(ScopeTest, TheClearButtonShowsOnlyOnTheTerminalPageAndTheEtalonAxisFollowsThePulse)
{
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *clear = form->findChild<QPushButton *>(QStringLiteral("ClearButton"));
    auto *etalonChart = form->findChild<Chart *>(QStringLiteral("ChartEtalon"));
    const auto axisEnd = [etalonChart] { return etalonChart->axisRange(Chart::Axis::Bottom).upper; };
    // No pulse width from the bench: the axis keeps what it shows.
    form->deviceState().pulseWidth = 0;
    // With pulse width 0 the etalon axis end stays the same across the switch to page 1.
    const double before = axisEnd();
    pages->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(axisEnd(), before);
    pages->setCurrentIndex(0);
    // Set while page 0 shows; the etalon axis takes it when page 1 is shown, a width of 25 giving
    // an end of 3.5.
    form->deviceState().pulseWidth = 25;
    pages->setCurrentIndex(1);
    // The clear, freeze and opening-mark keys are hidden on page 1 and the clear key on page 2.
    EXPECT_FALSE(clear->isVisible());
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("ButtonHold"))->isVisible());
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("ButtonOpeningMarks"))->isVisible());
    EXPECT_DOUBLE_EQ(axisEnd(), 3.5);
    pages->setCurrentIndex(2);
    EXPECT_FALSE(clear->isVisible());
    pages->setCurrentIndex(0);
    EXPECT_TRUE(clear->isVisible());
}

TEST_F(ScopeTest, ALegendCheckBoxHidesItsTraceWithoutMarkingAPoint)
{
    // At least six legend entries are expected, one per trace; entry 0 belongs to Series1.
    ASSERT_GE(scope->legendEntryCount(), 6);
    auto *first = scope->seriesByName(QStringLiteral("Series1"));
    const QPoint box = scope->legendEntryRect(0).center();
    // A left click on the legend in Test mode toggles visibility instead of marking a point.
    QTest::mouseClick(scope, Qt::LeftButton, {}, box);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(points().size(), 0);
    QTest::mouseClick(scope, Qt::LeftButton, {}, box);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ScopeTest, DraggingARectangleZoomsAndDraggingBackUndoesIt)
{
    setMode(1); // a mode whose passes leave the time axis alone
    const Chart::Range x = scope->axisRange(Chart::Axis::Bottom);
    // The drag runs from a quarter to half of the time range, left to right and downward.
    const QPoint from(int(scope->toPixel({x.lower + x.size() * 0.25, 0}).x()), 200);
    const QPoint to(int(scope->toPixel({x.lower + x.size() * 0.5, 0}).x()), 300);
    QTest::mousePress(scope, Qt::LeftButton, {}, from);
    QTest::mouseMove(scope, to);
    QTest::mouseRelease(scope, Qt::LeftButton, {}, to);
    EXPECT_TRUE(scope->zoomed());
    // The new range is about a quarter of the old one; the 0.3 limit allows for pixel rounding.
    EXPECT_LT(scope->axisRange(Chart::Axis::Bottom).size(), x.size() * 0.3);
    // Dragging back from right to left, here also upward, restores the unzoomed ranges.
    QTest::mousePress(scope, Qt::LeftButton, {}, to);
    QTest::mouseMove(scope, from - QPoint(0, 50));
    QTest::mouseRelease(scope, Qt::LeftButton, {}, from - QPoint(0, 50));
    EXPECT_FALSE(scope->zoomed());
}

// The etalon colour changed in the settings (the dialog writes the settings
// row; no activation of the main window need follow): a new etalon is drawn
// in it at once, on the scope as on the Etalon page.
TEST(ScopeEtalonColour, ANewEtalonIsDrawnInTheSettingsColourAtOnce)
{
    // An empty subclass gives access to the harness without the fixture's Test-mode setup.
    struct Harness : test::FormMainHarness {
    } h;
    std::unique_ptr<FormMain> form = h.start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    h.clock.advance(20);
    // TableBrovo holds the settings row; edit, set and post write ColorEt without activating the
    // main window.
    store::Table &row = form->store().TableBrovo;
    row.edit();
    row.setInteger(store::settings::ColorEt, 0x0000FF); // 0x00BBGGRR: red
    row.post();
    // An etalon added after the change, followed by one pass, must be drawn red on both the Etalon
    // page and the scope.
    form->etalonPage().AddEtalon->click();
    h.clock.advance(20);
    EXPECT_EQ(form->etalonPage().SeriesExamleEtalon->color(), QColor(Qt::red));
    EXPECT_EQ(form->terminalPage().SeriesEtalon->color(), QColor(Qt::red));
}
