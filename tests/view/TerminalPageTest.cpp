#include "view/IdlePass.h"
#include "view/TerminalPage.h"
#include "widgets/Chart.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The Terminal page's widgets alone, fed by real passes over a device state.
class TerminalPageTest : public ::testing::Test {
protected:
    QWidget tab;
    TerminalPage page{&tab, [](int) {}, [] {}};
    std::unique_ptr<DeviceState> state = std::make_unique<DeviceState>();
    view::TraceSet traces;
    int replots = 0;

    void SetUp() override
    {
        tab.resize(1051, 590);
        QObject::connect(page.ChartScope, &QCustomPlot::afterReplot, [this] { ++replots; });
        state->frame[5] = 0b11;
        state->frame[6] = 0b11;
        state->resistor = 10;
        state->traceLength = 300;
        state->pulseWidth = 30;
        for (int i = 0; i < 300; ++i)
            state->samples[0][i] = state->samples[1][i] = std::int16_t(i);
    }

    view::PageModel describe()
    {
        view::applyUpdateRules(*state);
        return view::describePage(*state, traces);
    }

    void pass()
    {
        page.apply(describe(), traces, true);
        QApplication::processEvents(); // queued replots happen here
    }
};

} // namespace

TEST_F(TerminalPageTest, APassOverAnUnchangedBenchDrawsNothingNewButUndoesAZoomOfTheTimeAxis)
{
    pass();
    ASSERT_GT(replots, 0);
    EXPECT_EQ(page.traces[0]->count(), 300);
    EXPECT_DOUBLE_EQ(page.ChartScope->xAxis->range().upper, 3.0);

    replots = 0;
    pass();
    EXPECT_EQ(replots, 0) << "nothing changed: no redraw";

    // A zoomed time axis is set back by the next Test pass, as a full pass would.
    page.ChartScope->xAxis->setRange(1.0, 2.0);
    pass();
    EXPECT_GT(replots, 0);
    EXPECT_DOUBLE_EQ(page.ChartScope->xAxis->range().upper, 3.0);

    // New samples are drawn.
    replots = 0;
    state->samples[1][10] = 500;
    pass();
    EXPECT_GT(replots, 0);

    // Traces cleared behind the pass's back are drawn again by the next one.
    page.traces[0]->clear();
    page.invalidateTraces();
    pass();
    EXPECT_EQ(page.traces[0]->count(), 300);
}

TEST_F(TerminalPageTest, AnEmptyTimeAxisRequestKeepsTheChartStill)
{
    state->pulseWidth = 0; // no pulse width from the bench yet
    pass();
    replots = 0;
    pass();
    pass();
    EXPECT_EQ(replots, 0);
}

TEST_F(TerminalPageTest, TheParameterGridLosesItsFixedRowAtTheFirstOneRowLayoutForGood)
{
    state->mode = ModeSettings;
    pass();
    EXPECT_EQ(page.StringGridPrm->rowCount(), 14);
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 1);
    EXPECT_TRUE(page.StringGridPrm->isEnabled());
    state->mode = ModeTest;
    pass();
    EXPECT_EQ(page.StringGridPrm->rowCount(), 1);
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 0);
    EXPECT_FALSE(page.StringGridPrm->isEnabled());
    EXPECT_EQ(page.StringGridPrm->cell(0, 0), QStringLiteral("Импульс"));
    EXPECT_EQ(page.StringGridPrm->cell(0, 1), QStringLiteral(" 3.0 ms"));
    state->mode = ModeSettings;
    pass();
    EXPECT_EQ(page.StringGridPrm->fixedRows(), 0);
    EXPECT_EQ(page.StringGridPrm->cell(0, 0), QStringLiteral("Прошивка"));
}

TEST_F(TerminalPageTest, CleaningBarsTakeTheTraceColoursAndStayWhenTheModeChanges)
{
    state->mode = ModeCleaning;
    state->frame[5] = 0b000110;
    state->frame[6] = 0b10;
    state->cleaningTimes = {1200, 1850, 0, 0, 0, 0};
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
    state->frame[3] = 0x3D;
    state->frame[4] = 0x02;
    pass();
    EXPECT_EQ(page.lbTime->text(), QStringLiteral("09:33"));
    EXPECT_EQ(page.lbState->text(), QStringLiteral("ПУСК"));
    EXPECT_EQ(page.lbMode->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(page.lbInj->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));

    state->runFlag = 0;
    state->info[12] = 110;
    state->frame[3] = 12, state->frame[4] = 110;
    page.apply(describe(), traces, false);
    EXPECT_TRUE(page.BitBtn6->isHidden()) << "not touched while another page is shown";
    pass();
    EXPECT_FALSE(page.BitBtn6->isHidden());
}
