/*
 * Drives the Terminal page's widgets through the same path a session uses: the device state goes
 * through applyUpdateRules, then describePage turns it and the scope model into a page model, and
 * TerminalPage::apply draws it. The fixture counts the chart's replotted signals and processes
 * events after each apply, so queued redraws are counted before the checks run. The tests check
 * that the scope redraws only when its traces, etalon, marks or time axis change. They also check
 * that a hidden scope defers its drawing until it is shown again. Further tests cover the page
 * layout at several sizes, the parameter and injector grids, the cleaning bars and the status
 * labels.
 */
#include "device/UpdateRules.h"
#include "view/IdlePass.h"
#include "view/TerminalPage.h"
#include "widgets/PageLayout.h"
#include "widgets/Chart.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace brx;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;

namespace {

// The Terminal page's widgets alone, fed by real passes over a device state.
class TerminalPageTest : public ::testing::Test {
protected:
    QWidget tab;
    ScopeModel scope;
    // The page is built on the tab with the scope model and two callbacks that do nothing here.
    TerminalPage page{&tab, scope, [](int) {}, [] {}};
    std::unique_ptr<DeviceState> state = std::make_unique<DeviceState>();
    // Handed to every describePage call and kept for the fixture's whole life.
    view::SampleBuffer work{};
    // Counts replotted signals; tests set it back to zero before the step they measure.
    int replots = 0;

    void SetUp() override
    {
        tab.resize(1051, 590);
        tab.show(); // a hidden scope draws nothing
        QObject::connect(page.ChartScope, &Chart::replotted, [this] { ++replots; });
        state->frame[5] = 0b11;
        state->frame[6] = 0b11;
        state->resistor = 10;
        // Three hundred samples per trace. A pulse width of 30 is what gives the 3.0 ms time-axis
        // end and the " 3.0 ms" grid value checked below, and 40 gives 4.0.
        state->traceLength = 300;
        state->pulseWidth = 30;
        // Channels 0 and 1 get the same ramp, 0 to 299.
        for (int i = 0; i < 300; ++i)
            state->samples[0][i] = state->samples[1][i] = std::int16_t(i);
    }

    view::PageModel describe()
    {
        applyUpdateRules(*state); // as the bench session leaves it after a frame
        return view::describePage(*state, scope, work);
    }

    void pass()
    {
        // The second argument says whether the Terminal page is the one on show; the hidden-page
        // tests pass false or the tab check instead.
        page.apply(describe(), true);
        QApplication::processEvents(); // queued replots happen here
    }
};

} // namespace

TEST_F(TerminalPageTest, APassOverAnUnchangedBenchDrawsNothingNewButUndoesAZoomOfTheTimeAxis)
{
    pass();
    // The first pass draws the ramp: one point per sample, up to the 3.0 ms axis end.
    ASSERT_GT(replots, 0);
    EXPECT_EQ(page.traces[0]->count(), 300);
    EXPECT_DOUBLE_EQ(page.ChartScope->axisRange(Chart::Axis::Bottom).upper, 3.0);

    replots = 0;
    pass();
    EXPECT_EQ(replots, 0) << "nothing changed: no redraw";

    // A zoomed time axis is set back by the next Test pass, as a full pass would.
    page.ChartScope->setAxisRange(Chart::Axis::Bottom, 1.0, 2.0);
    pass();
    EXPECT_GT(replots, 0);
    EXPECT_DOUBLE_EQ(page.ChartScope->axisRange(Chart::Axis::Bottom).upper, 3.0);

    // New samples are drawn.
    replots = 0;
    // A single changed sample on channel 1 is enough to redraw.
    state->samples[1][10] = 500;
    pass();
    EXPECT_GT(replots, 0);

    // Traces cleared between passes (the clear button) are drawn again by the next one.
    scope.clearTraces();
    pass();
    EXPECT_EQ(page.traces[0]->count(), 300);
}

TEST_F(TerminalPageTest, TheScopeDrawsTheEtalonAndMarksOfTheModelOnlyWhenTheyChange)
{
    state->mode = ModeFlow; // no traces to draw: only the model's other parts
    pass();
    // Flushes any redraw still queued from the first pass, so the count below measures only the
    // model change.
    QApplication::processEvents();
    replots = 0;
    scope.setEtalon(Curve{{0.0, 1.0, 2.0}, {0.5, 1.5, 1.0}}, "Эталон: Bosch 0280");
    scope.addPoint(1.25, 3.4);
    pass();
    // A new etalon and a new mark in one pass produce a single redraw, not one for each.
    EXPECT_EQ(replots, 1);
    EXPECT_EQ(page.SeriesEtalon->count(), 3);
    EXPECT_DOUBLE_EQ(page.SeriesEtalon->y(1), 1.5);
    EXPECT_EQ(page.LabelEtalonName->text(), QStringLiteral("Эталон: Bosch 0280"));
    // Series7 holds the model's marks.
    ASSERT_EQ(page.Series7->count(), 1);
    EXPECT_DOUBLE_EQ(page.Series7->x(0), 1.25);

    replots = 0;
    pass();
    EXPECT_EQ(replots, 0) << "nothing changed: no redraw";

    // Between passes, as the Etalon page shows another etalon.
    scope.setEtalon(Curve{}, std::string());
    // showScope redraws from the model outside a pass; the redraw is queued, so events are
    // processed before it is counted.
    page.showScope();
    QApplication::processEvents();
    EXPECT_EQ(replots, 1);
    EXPECT_EQ(page.SeriesEtalon->count(), 0);
    EXPECT_EQ(page.LabelEtalonName->text(), QString());
}

TEST_F(TerminalPageTest, AHiddenScopeDrawsNothingAndShownAgainDrawsTheCurrentStateAtOnce)
{
    // The page among others in a window, as the main window holds it.
    QTabWidget window;
    auto *terminal = new QWidget;
    window.addTab(terminal, QStringLiteral("Terminal"));
    window.addTab(new QWidget, QStringLiteral("Etalon"));
    // The Terminal page sits on tab 0 and another page on tab 1, so passOnWindow reports it shown
    // only while tab 0 is current. A minimised window keeps tab 0 current, so there the pass still
    // says "shown", and the page must hold back its drawing on its own.
    TerminalPage shown(terminal, scope, [](int) {}, [] {});
    int draws = 0;
    QObject::connect(shown.ChartScope, &Chart::replotted, [&draws] { ++draws; });
    window.show();
    const auto passOnWindow = [&] {
        shown.apply(describe(), window.currentIndex() == 0);
        QApplication::processEvents();
    };
    const struct {
        const char *what;
        std::function<void()> hide, show;
    } ways[] = {
        {"another page", [&] { window.setCurrentIndex(1); }, [&] { window.setCurrentIndex(0); }},
        {"window minimised", [&] { window.setWindowState(Qt::WindowMinimized); },
         [&] { window.setWindowState(Qt::WindowNoState); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        passOnWindow();
        // The drawn value at sample 10, to compare with after the hidden changes.
        const double before = shown.traces[0]->y(10);
        way.hide();
        draws = 0;
        // New samples, a longer pulse, an etalon and a mark: none of them drawn.
        state->samples[0][10] = std::int16_t(state->samples[0][10] + 100);
        state->pulseWidth += 10;
        // The axis end a pass with the longer pulse asks for; the chart must reach it once shown.
        const double axisEnd = describe().timeAxisMax;
        passOnWindow();
        scope.setEtalon(Curve{{0.0, 1.0}, {0.5, 1.5}}, "Etalon");
        scope.addPoint(1.25, 3.4);
        // Even an explicit showScope draws nothing while the page is hidden.
        shown.showScope();
        passOnWindow();
        EXPECT_EQ(draws, 0);
        EXPECT_DOUBLE_EQ(shown.traces[0]->y(10), before);

        way.show(); // drawn before the scope is painted, not at the next pass
        // Showing the page again draws everything held back, once, without waiting for a pass.
        EXPECT_EQ(draws, 1);
        EXPECT_DOUBLE_EQ(shown.traces[0]->y(10), scope.trace(0).y[10]);
        EXPECT_NE(shown.traces[0]->y(10), before);
        EXPECT_DOUBLE_EQ(shown.ChartScope->axisRange(Chart::Axis::Bottom).upper, axisEnd);
        EXPECT_EQ(shown.SeriesEtalon->count(), 2);
        EXPECT_EQ(shown.Series7->count(), scope.points().size());
        passOnWindow();
        EXPECT_EQ(draws, 1) << "nothing changed since";
        // Clears the marks between ways; the etalon stays set and the second way adds the mark
        // again.
        scope.clearPoints();
    }
}

TEST_F(TerminalPageTest, AnEmptyTimeAxisRequestKeepsTheChartStill)
{
    state->pulseWidth = 0; // no pulse width from the bench yet
    pass();
    replots = 0;
    // While the width stays zero, repeated passes ask for no axis change and cause no redraw.
    pass();
    pass();
    EXPECT_EQ(replots, 0);
}

TEST_F(TerminalPageTest, TheParameterGridLosesItsFixedRowAtTheFirstOneRowLayoutForGood)
{
    state->mode = ModeSettings;
    pass();
    // Settings mode shows 14 rows under one fixed heading row, and the grid takes clicks.
    EXPECT_EQ(page.StringGridPrm->rowCount(), 14);
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 1);
    EXPECT_TRUE(page.StringGridPrm->isEnabled());
    state->mode = ModeTest;
    pass();
    // Test mode shows a single row, the pulse at 3.0 ms from the width of 30. That layout drops
    // the fixed row and disables the grid.
    EXPECT_EQ(page.StringGridPrm->rowCount(), 1);
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 0);
    EXPECT_FALSE(page.StringGridPrm->isEnabled());
    EXPECT_EQ(page.StringGridPrm->cell(0, 0), QStringLiteral("Импульс"));
    EXPECT_EQ(page.StringGridPrm->cell(0, 1), QStringLiteral(" 3.0 ms"));
    state->mode = ModeSettings;
    pass();
    // Back in Settings the fixed row stays gone, so row 0 now holds a parameter name rather than
    // the heading.
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 0);
    EXPECT_EQ(page.StringGridPrm->cell(0, 0), QStringLiteral("Прошивка"));
}

TEST_F(TerminalPageTest, CleaningBarsTakeTheTraceColoursAndStayWhenTheModeChanges)
{
    state->mode = ModeCleaning;
    state->frame[5] = 0b000110;
    state->frame[6] = 0b10;
    // Only one bar appears, labelled "3". Its value 1850 shows as 1.85, which is consistent with
    // the times being read as thousandths.
    state->cleaningTimes = {1200, 1850, 0, 0, 0, 0};
    // The bar's colour comes from trace 3's current colour at the pass, as the recoloured check
    // below confirms.
    page.traces[2]->setColor(QColor(0, 0, 255));
    pass();
    EXPECT_FALSE(page.PanelClean->isHidden());
    ASSERT_EQ(page.SeriesClean->count(), 1);
    EXPECT_EQ(page.SeriesClean->label(0), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(page.SeriesClean->value(0), 1.85);
    EXPECT_EQ(page.SeriesClean->colour(0), QColor(0, 0, 255));

    // A new colour of trace 3 shows on its bar at the next Cleaning pass.
    page.traces[2]->setColor(QColor(0, 128, 0));
    pass();
    EXPECT_EQ(page.SeriesClean->colour(0), QColor(0, 128, 0));

    // Flow mode keeps the cleaning panel and its bar; only Test mode hides it.
    state->mode = ModeFlow;
    pass();
    EXPECT_FALSE(page.PanelClean->isHidden());
    EXPECT_EQ(page.SeriesClean->count(), 1);
    state->mode = ModeTest;
    pass();
    EXPECT_TRUE(page.PanelClean->isHidden());
}

TEST_F(TerminalPageTest, LabelsTakeTheRunColoursAndTheLpgKeyFollowsTheModelOnlyOnThisPage)
{
    state->runFlag = 1;
    // The expected 09:33 matches these two bytes read low byte first as 573 minutes: 0x3D + 2 ×
    // 256 = 573 = 9 h 33 min.
    state->frame[3] = 0x3D;
    state->frame[4] = 0x02;
    pass();
    EXPECT_EQ(page.lbTime->text(), QStringLiteral("09:33"));
    // With the run flag set, the state reads "ПУСК", the mode label turns red and the injector
    // label blue.
    EXPECT_EQ(page.lbState->text(), QStringLiteral("ПУСК"));
    EXPECT_EQ(page.lbMode->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(page.lbInj->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));

    state->runFlag = 0;
    state->info[12] = 110;
    state->frame[3] = 12, state->frame[4] = 110;
    // A pass that says the page is not on show leaves BitBtn6 as it was; only the next pass with
    // the page shown brings it out for model 110.
    page.apply(describe(), false);
    EXPECT_TRUE(page.BitBtn6->isHidden()) << "not touched while another page is shown";
    pass();
    EXPECT_FALSE(page.BitBtn6->isHidden());
}

// ---- The page as a user meets it -----------------------------------------------------

namespace {

// The page the design window gives the Terminal page.
const QSize kDesignPage(1047, 564);

// Formats a rectangle as "x,y wxh" for failure messages.
std::string text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

} // namespace

TEST_F(TerminalPageTest, TheScopeFollowsThePageAndTheRightColumnKeepsItsSizeAtTheRightEdge)
{
    tab.show();
    const QSize sizes[] = {kDesignPage, {1600, 1000}, {1200, 700}, kDesignPage, kPageSmallest, {900, 500}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        tab.resize(size);
        // Narrower than the design the scope gives up the width; smaller than
        // the smallest page (only while the window is being built): its places.
        const int dx = std::max(size.width(), kPageSmallest.width()) - kDesignPage.width();
        const int dy = std::max(size.height(), kPageSmallest.height()) - kDesignPage.height();
        EXPECT_EQ(page.PanelRx->geometry(), QRect(0, 3, 802 + dx, 550 + dy)) << text(page.PanelRx->geometry());
        EXPECT_EQ(page.ChartScope->geometry(), QRect(1, 0, 800 + dx, 550 + dy)) << text(page.ChartScope->geometry());
        EXPECT_EQ(page.PanelClean->geometry(), page.ChartScope->geometry());
        // The bar chart sits 6 px inside the cleaning panel on every side.
        EXPECT_EQ(page.ChartBarClean->geometry(), page.PanelClean->rect().adjusted(6, 6, -6, -6));
        EXPECT_EQ(page.PanelTouch->geometry(), QRect(805 + dx, 3, 236, 274)) << text(page.PanelTouch->geometry());
        EXPECT_EQ(page.PanelMode->geometry(), QRect(803 + dx, 282, 240, 255)) << text(page.PanelMode->geometry());
        EXPECT_LT(page.PanelRx->geometry().right(), page.PanelMode->x());

        // The message panel stays over the middle of the scope.
        const QPoint message = page.PanelMessage->geometry().center();
        // The middle third of the scope panel in each direction.
        const QRect middle(page.PanelRx->width() / 3, page.PanelRx->height() / 3, page.PanelRx->width() / 3,
                           page.PanelRx->height() / 3);
        EXPECT_TRUE(middle.contains(message)) << text(page.PanelMessage->geometry());
    }
}

TEST_F(TerminalPageTest, TheLegendStandsAboveThePlotAndTheTimeAxisIsLabelledEveryHalfMillisecond)
{
    tab.show();
    // A width of 40 takes the axis to 4.0 ms, giving nine ticks from 0 to 4.0 half a millisecond
    // apart.
    state->pulseWidth = 40;
    for (const QSize size : {kDesignPage, QSize(1600, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        tab.resize(size);
        pass();
        // Replots so the plot and legend rectangles reflect the new size before they are read.
        page.ChartScope->replot();
        const QRect plot = page.ChartScope->plotRect();
        const QRect legend = page.ChartScope->legendRect();
        EXPECT_FALSE(legend.intersects(plot)) << text(legend) << " over " << text(plot);
        EXPECT_LE(legend.bottom(), plot.top());
        // Six legend entries, and none of them may overlap the plot area.
        ASSERT_EQ(page.ChartScope->legendEntryCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(page.ChartScope->legendEntryRect(i).intersects(plot)) << "entry " << i;

        const QVector<double> expected = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0};
        EXPECT_EQ(page.ChartScope->ticks(Chart::Axis::Bottom), expected);
        // Tick labels carry two decimals, so the fourth tick reads "1.50".
        EXPECT_EQ(page.ChartScope->tickLabels(Chart::Axis::Bottom).value(3), QStringLiteral("1.50"));
    }
}

TEST_F(TerminalPageTest, EveryParameterNameFitsItsColumnAndTheGridNeverScrollsSideways)
{
    tab.show();
    page.setModePanelVisible(true);
    struct Step {
        int mode, subMode, page, cursorRow;
    };
    // The steps cover each mode, both Flow sub-modes, and Settings on its second page with the
    // cursor on row 13 and again on row 7.
    const Step steps[] = {
        {ModeSettings, 0, 0, 0}, {ModeSettings, 0, 1, 13}, {ModeTest, 0, 0, 0},     {ModeCleaning, 0, 0, 0},
        {ModeFlow, 1, 0, 0},     {ModeFlow, 0, 0, 0},      {ModeDemagnetisation, 0, 0, 0}, {ModeSettings, 0, 0, 7},
    };
    StringGrid *grid = page.StringGridPrm;
    for (const Step &step : steps) {
        SCOPED_TRACE("mode " + std::to_string(step.mode) + "." + std::to_string(step.subMode) + ", cursor row " +
                     std::to_string(step.cursorRow));
        state->mode = step.mode;
        state->subMode = step.subMode;
        state->page = step.page;
        state->cursorRow = step.cursorRow;
        state->frame[14] = 0;
        pass();
        const QFontMetrics fm(grid->font());
        // The cells draw their text three pixels in from each side, left of the grid line.
        const int room = grid->columnWidth(0) - 2 * 3 - 1;
        for (int r = 0; r < grid->rowCount(); ++r)
            EXPECT_LE(fm.horizontalAdvance(grid->cell(r, 0)), room) << grid->cell(r, 0).toStdString();
        // A scrolled grid would hide the name column's start, so the scroll bar must stay at zero
        // while the value column keeps a width above zero.
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        EXPECT_GT(grid->columnWidth(1), 0);
    }
}

TEST_F(TerminalPageTest, TheSettingsHeadingIsWholeAndClearOfTheGrid)
{
    tab.show();
    page.setModePanelVisible(true);
    state->mode = ModeSettings;
    // Three model values from info[12] in Settings mode. For each, the heading must start at x =
    // 5, fit its text, stay inside the mode panel and stay clear of the grid.
    for (int model : {0, 100, 110}) {
        SCOPED_TRACE(model);
        state->info[12] = std::uint8_t(model);
        pass();
        QLabel *heading = page.lbInj;
        ASSERT_TRUE(heading->text().startsWith(QStringLiteral("Настройки ")));
        EXPECT_EQ(heading->x(), 5);
        EXPECT_LE(QFontMetrics(heading->font()).horizontalAdvance(heading->text()), heading->contentsRect().width());
        EXPECT_TRUE(page.PanelMode->rect().contains(heading->geometry())) << text(heading->geometry());
        EXPECT_FALSE(heading->geometry().intersects(page.StringGridPrm->geometry()))
            << text(heading->geometry()) << " under " << text(page.StringGridPrm->geometry());
    }
}

TEST_F(TerminalPageTest, InjectorColumnsKeepTheirDesignWidthUntilTheCountChangesOrChannelEnableSpreadsThem)
{
    StringGrid *grid = page.StringGridInj;
    ASSERT_EQ(grid->columnCount(), 6) << "the design grid has six columns already";
    // Spreading gives each of six columns an equal share of the grid width less 2 px.
    const int spread6 = grid->width() / 6 - 2;
    // The steps run in order, and the order matters. The first Test pass keeps the 35 px design
    // width because the count is already six. Channel enable spreads the columns, and every later
    // change of count spreads them again.
    const struct {
        const char *what;
        int mode, present;
        int columns, width;
    } steps[] = {
        {"six present at start: the design width", ModeTest, 0b111111, 6, 35},
        {"Channel enable spreads its six over the grid", ModeChannelEnable, 0b111111, 6, spread6},
        {"four present: a new count, spread", ModeTest, 0b001111, 4, grid->width() / 4 - 2},
        {"six again: a new count, spread", ModeTest, 0b111111, 6, spread6},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        state->mode = step.mode;
        // Byte 5's set bits give the column count: 0b001111 gives four columns, 0b111111 six.
        state->frame[5] = std::uint8_t(step.present);
        pass();
        ASSERT_EQ(grid->columnCount(), step.columns);
        for (int c = 0; c < step.columns; ++c)
            EXPECT_EQ(grid->columnWidth(c), step.width) << "column " << c;
    }
}

TEST_F(TerminalPageTest, TheFixedHeadingRowTakesNoClick)
{
    tab.show();
    page.setModePanelVisible(true);
    // Records every parameterChosen signal with its row and column.
    std::vector<std::pair<int, int>> chosen;
    QObject::connect(&page, &TerminalPage::parameterChosen,
                     [&chosen](int row, int column) { chosen.emplace_back(row, column); });
    state->mode = ModeSettings;
    pass();
    StringGrid *grid = page.StringGridPrm;
    ASSERT_EQ(grid->fixedRows(), 1);
    ASSERT_TRUE(grid->isEnabled());
    auto click = [grid](int row, int column) {
        // Clicks the centre of the cell's on-screen rectangle, as a user would.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
    };
    click(0, 1);
    click(0, 0);
    click(2, 0);
    // Clicks on the heading row and on a name cell in row 2 emit nothing.
    EXPECT_THAT(chosen, IsEmpty());
    // A value cell below the heading row: chosen (as the click and as the new current cell).
    click(3, 1);
    // The value cell may report more than once, so every recorded signal must be (3, 1) and there
    // must be at least one.
    EXPECT_THAT(chosen, AllOf(Not(IsEmpty()), Each(Pair(3, 1))));
}
