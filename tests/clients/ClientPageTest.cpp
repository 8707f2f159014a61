// The Client page on a real store: new clients and visits, the visits of the
// current client, and the curve set a visit keeps of the scope.

#include "../store/StoreTestSupport.h"
#include "clients/ClientPage.h"
#include "clients/DiagnosisGrid.h"
#include "clients/FlowGrid.h"
#include "clients/VisitCurves.h"
#include "device/DeviceState.h"
#include "etalon/Waveform.h"
#include "scope/ScopeModel.h"
#include "store/Record.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/DBFind.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/PageLayout.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QTest>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace brx {
namespace {

using store::Table;
using store::TableState;
using Button = DBNavigator::Button;

// A trace of channel c: 50 points whose values name the channel.
Curve traceOf(int c)
{
    // Channel c's values start at c + 1 and rise by 0.001 a point, so each channel's trace differs
    // from every other. For example, channel 2 at point 10 is x 1.0, y 3.01, and a stored curve
    // can be matched back to its channel.
    Curve t;
    for (int i = 0; i < 50; ++i) {
        t.x.push_back(i * 0.1);
        t.y.push_back(c + 1 + i * 0.001);
    }
    return t;
}

// Builds a ClientPage on the real client and visit tables of the test store and hands it callbacks
// that read the fixture's fields. Each test steers the bench state, permissions, tolerances and
// export answers by changing those fields.
class ClientPageTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Every callback below captures this, so the page reads the field's value at the moment it
        // asks, not its value at set-up.
        ClientPageContext ctx;
        ctx.clients = &clients;
        ctx.visits = &visits;
        ctx.messages = &messages;
        ctx.scope = &scope;
        // The device state is read through the pointer on each call, so a test can change
        // presentMask and presentCount between clicks.
        ctx.device = [this]() -> const DeviceState & { return *state; };
        ctx.pastDatesAllowed = [this] { return pastDates; };
        ctx.db = &db;
        ctx.tolerances = [this] { return tolerances; };
        // Records the name the page proposed and answers with whatever exportTo holds, so a test
        // picks the written file by setting exportTo before it clicks.
        ctx.chooseExportFile = [this](const QString &proposed) {
            proposedName = proposed;
            return exportTo;
        };
        // Records which visit key was asked for and returns a fixed 40 by 30 dark cyan picture,
        // which the picture test checks for size and colour.
        ctx.visitCurvesImage = [this](qint64 visitKey) {
            drawnVisit = visitKey;
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            return picture;
        };
        // The page is made before the table hooks are set, because those hooks call into it.
        page = std::make_unique<ClientPage>(&pageWidget, ctx);
        // These hooks forward each table's insert and scroll events to the page. Without them the
        // visit list and flow grid would not follow the current client or visit.
        clients.afterInsert = [this](Table &) { page->clientInsert(); };
        clients.afterScroll = [this](Table &) { page->clientSelection(); };
        visits.afterInsert = [this](Table &) { page->visitInsert(); };
        visits.afterScroll = [this](Table &) { page->visitSelection(); };
        // Both tables are opened before the explicit clientSelection, so the page starts out in
        // line with an empty client table.
        clients.open();
        visits.open();
        page->clientSelection();
    }

    // The scope as the bench has drawn it: every channel has a trace.
    void drawAllTraces()
    {
        // Six channels, 0 to 5, each with its own distinct trace.
        for (int c = 0; c < 6; ++c)
            drawTrace(c, traceOf(c));
    }
    // Replaces the scope's trace of that channel with the given curve as a whole.
    void drawTrace(int channel, const Curve &curve)
    {
        scope.rewriteTrace(channel, [&curve](Curve &t) {
            t = curve;
            return true;
        });
    }
    // Points are added in the order given; the visit test expects them stored in that same order,
    // unsorted by time.
    void markPoints(const Curve &marks)
    {
        scope.clearPoints();
        for (int i = 0; i < marks.size(); ++i)
            scope.addPoint(marks.x[std::size_t(i)], marks.y[std::size_t(i)]);
    }
    // The curve set the current visit keeps, read as a report reads it.
    CurveSet storedSet()
    {
        // Read from the store by the current visit's key, not through the table, so the result is
        // what was actually persisted; with no such record the set is empty.
        const auto visit = store::readRecord(db, store::visitTable(), visits.recordKey());
        return visit ? readCurveSet(*visit) : CurveSet{};
    }

    void addClient(const QString &number)
    {
        // Goes through the client navigator as the user does, so the page's insert handling fills
        // the new record before the number is set.
        page->DBNavigator1->click(Button::Insert);
        clients.setString(store::clients::NrAvto, number);
        page->DBNavigator1->click(Button::Post);
    }

    // A raw SQL count straight from the store, bypassing the tables.
    int storedCount(const QString &sql) { return store::test::rawValue(db, sql).toInt(); }
    Curve stored(int channel)
    {
        // Channels are numbered from 1 in the store fields, hence channel + 1; the curve is read
        // from the visit table's current record.
        const store::CurveFields fields = store::visits::channelCurve(channel + 1);
        return readCurve(visits, fields.x, fields.y);
    }

    // Held by pointer and dereferenced on every device call, so the tests mutate this one object.
    std::unique_ptr<DeviceState> state = std::make_unique<DeviceState>();
    bool pastDates = false; // the settings dialog's permission
    diagnosis::Tolerances tolerances;
    QString proposedName, exportTo; // the export's dialog: what it proposed, what the user chose
    qint64 drawnVisit = 0; // the visit whose curves were last drawn as a picture
    // Declared after the store from the base fixture, so they are built on its database.
    Table clients{db, store::clientTable()};
    Table visits{db, store::visitTable()};
    test::RecordedMessages messages;
    ScopeModel scope;
    QWidget pageWidget;
    // Declared last so it is destroyed first, before the tables, scope and widget it points into;
    // keep it after them.
    std::unique_ptr<ClientPage> page;
};

// Checks the layout at three window sizes: the buttons move with the lower right corner, and only
// width beyond the design size is shared among the client columns.
TEST_F(ClientPageTest, TheReportButtonsStandAtTheLowerRightAndTheClientColumnsShareWhatALargerWindowAdds)
{
    pageWidget.show();
    const QHeaderView &header = *page->DBGridKlient->horizontalHeader();
    // The client columns' design widths, which sum to 781.
    const int own[] = {89, 94, 118, 199, 281};
    // The design size, the smallest page, a maximised window.
    for (const QSize size : {kPageDesign, kPageSmallest, QSize(1900, 960)}) {
        SCOPED_TRACE(size.width());
        pageWidget.resize(size);
        // Lets the resize and layout events run before geometry is read.
        QApplication::processEvents();
        // The lower right corner's offset from the design size. It is zero at the design size and
        // negative for a smaller page, so the expected rectangles move with it.
        const QPoint shift(size.width() - kPageDesign.width(), size.height() - kPageDesign.height());
        EXPECT_EQ(page->BitBtnReport->geometry(), QRect(QPoint(771, 509) + shift, QSize(105, 38)));
        EXPECT_EQ(page->BitBtnEmail->geometry(), QRect(QPoint(898, 509) + shift, QSize(105, 38)));
        EXPECT_EQ(page->BitBtnKeptReport->geometry(), QRect(QPoint(771, 465) + shift, QSize(105, 38)));
        EXPECT_EQ(page->BitBtnReportsFolder->geometry(), QRect(QPoint(898, 465) + shift, QSize(105, 38)));
        // Clear of the flow grid.
        EXPECT_FALSE(page->BitBtnKeptReport->geometry().intersects(page->Flows->StringGrid1->geometry()));

        // Their own widths up to the design size; what a larger window adds
        // is shared among them, each in proportion to its own width.
        const int added = std::max(0, size.width() - kPageDesign.width());
        // The header's total is 781 plus the extra width, clamped at zero, so a page narrower than
        // the design size keeps the design widths.
        EXPECT_EQ(header.length(), 89 + 94 + 118 + 199 + 281 + added);
        for (int c = 0; c < 5; ++c) {
            // With no extra width each column keeps its design width exactly; with extra width
            // every column must grow.
            if (added == 0) {
                EXPECT_EQ(header.sectionSize(c), own[c]) << c;
            } else {
                EXPECT_GT(header.sectionSize(c), own[c]) << c;
            }
        }
        // Compares size ratios without division: |s4·89 − s0·281| < 562. If column 0 grows to 99,
        // column 4 must land within about ±6.3 of 281·99/89 ≈ 312.6, which allows rounding.
        EXPECT_LT(std::abs(header.sectionSize(4) * own[0] - header.sectionSize(0) * own[4]), 2 * own[4])
            << "each in proportion to its design width";
    }
}

// A new client starts with an empty number and today's date, and reaches the store only on Post.
TEST_F(ClientPageTest, ANewClientHasAnEmptyNumberAndTodayAndIsStoredOnlyWhenPosted)
{
    // Insert alone puts the client table into insert state without writing a row.
    page->DBNavigator1->click(Button::Insert);
    EXPECT_EQ(clients.state(), TableState::Insert);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QString());
    EXPECT_EQ(clients.asDateTime(store::clients::Date).date(), QDate::currentDate());
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_klient")), 0);
    // No number yet: no visits are listed for it.
    EXPECT_EQ(page->DBGridData->model()->rowCount(), 0);
    clients.setString(store::clients::NrAvto, QStringLiteral("A123BC"));
    page->DBNavigator1->click(Button::Post);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_klient")), 1);
    // The client's Nr is only assigned once the record is posted.
    EXPECT_GT(clients.asInteger(store::clients::Nr), 0);
}

// Posting a second client with a number already in use raises one error and stores nothing.
TEST_F(ClientPageTest, ASecondClientWithAUsedNumberIsRefusedAndStaysInInsert)
{
    addClient(QStringLiteral("A123BC"));
    page->DBNavigator1->click(Button::Insert);
    clients.setString(store::clients::NrAvto, QStringLiteral("A123BC"));
    page->DBNavigator1->click(Button::Post);
    // Exactly one error is shown, and the record is left in insert state so the user can change
    // the number.
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(messages.errors[0].isEmpty());
    EXPECT_EQ(clients.state(), TableState::Insert);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_klient")), 1);
}

// Inserting a visit writes it at once, with the client's Nr and the scope's curves, without a
// separate Post.
TEST_F(ClientPageTest, AVisitIsStoredWithTheClientsNumberAndItsCurvesTheMomentInsertIsPressed)
{
    addClient(QStringLiteral("A123BC"));
    EXPECT_EQ(page->DBGridData->model()->rowCount(), 0) << "a client without visits";
    const int nr = clients.asInteger(store::clients::Nr);
    drawAllTraces();
    // Mask 0x0F with count 4 marks channels 0 to 3 as present, so only their traces should be
    // kept; channels 4 and 5 are left null.
    state->presentMask = 0x0F;
    state->presentCount = 4;
    // An etalon curve set on the scope is stored with the visit and compared back as is.
    scope.setEtalon(Curve{{0.0, 1.0}, {0.5, 0.7}}, "Эталон: A");
    markPoints(Curve{{3.5, 1.25}, {0.9, 1.1}}); // marked later in time first

    // The visits navigator's Insert stores the visit right away. The table is back in Browse with
    // one row for this client, and the message list must stay empty.
    page->DBNavigator3->click(Button::Insert);
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(visits.state(), TableState::Browse);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data WHERE Nr=%1").arg(nr)), 1);
    EXPECT_EQ(page->DBGridData->model()->rowCount(), 1);
    EXPECT_EQ(visits.asDateTime(store::visits::Date).date(), QDate::currentDate());
    // The stored time has no milliseconds: it is kept to the whole second.
    EXPECT_EQ(visits.asDateTime(store::visits::Date).time().msec(), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(stored(c), traceOf(c)) << "channel " << c + 1;
    // Channels not present keep null curve fields, which read back as empty curves.
    for (int c = 4; c < 6; ++c) {
        EXPECT_TRUE(visits.isNull(store::visits::channelCurve(c + 1).x)) << "channel " << c + 1;
        EXPECT_EQ(stored(c).size(), 0);
    }
    EXPECT_EQ(readCurve(visits, store::visits::etalonCurve.x, store::visits::etalonCurve.y), scope.etalon());
    EXPECT_EQ(readCurve(visits, store::visits::pointsCurve.x, store::visits::pointsCurve.y),
              (Curve{{3.5, 1.25}, {0.9, 1.1}}));

    // Cancel afterwards: the visit is stored already and stays.
    page->DBNavigator3->click(Button::Edit);
    // Edit followed by Cancel leaves the already stored visit in place.
    page->DBNavigator3->click(Button::Cancel);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data")), 1);
}

TEST_F(ClientPageTest, AVisitStoredWithoutCurvesSaysSoInALineOnThePageUntilTheNextVisitIsChosen)
{
    addClient(QStringLiteral("A123BC"));
    QLabel *line = page->LabelNoCurves;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    const struct {
        const char *what;
        bool traces; // the scope shows the bench's traces
        int mask, count;
        bool told;
    } cases[] = {
        {"no trace since the start, or the traces cleared", false, 0x0F, 4, true},
        {"the traces of the present channels", true, 0x0F, 4, false},
        {"traces, but the bench counts no channel", true, 0x0F, 0, true},
        {"a trace of a channel no longer present only", true, 0x20, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round clears the traces and inserts a fresh visit, so one case's traces never carry
        // into the next.
        scope.clearTraces();
        if (c.traces)
            drawAllTraces();
        // In the last case, mask 0x20 with count 1 marks only channel 5 present, while traces of
        // all six are drawn.
        state->presentMask = c.mask;
        state->presentCount = c.count;
        // Each insert is stored even when no curve is kept, and no question box is raised.
        page->DBNavigator3->click(Button::Insert);
        ASSERT_EQ(visits.state(), TableState::Browse);
        // Stored all the same, and no box to answer.
        EXPECT_TRUE(store::readRecord(db, store::visitTable(), visits.recordKey()).has_value());
        EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
        // The line shows exactly when the case expects the visit to be marked as stored without
        // curves.
        EXPECT_EQ(!line->isHidden(), c.told);
        if (c.told) {
            EXPECT_FALSE(line->text().isEmpty());
            EXPECT_EQ(line->text().count(QLatin1Char('\n')), 0);
            // Whole, in the room it has at the design size, and clear of the buttons beside it.
            EXPECT_LE(line->heightForWidth(line->width()), line->height());
            // The line's rectangle must not overlap any of the four buttons beside it.
            for (const QWidget *button : std::initializer_list<const QWidget *>{
                     page->BitBtnPng, page->BitBtnExport, page->BitBtnReport, page->BitBtnEmail})
                EXPECT_FALSE(line->geometry().intersects(button->geometry())) << button->objectName().toStdString();
        }
    }
    // Told, then another visit chosen: the line goes.
    scope.clearTraces();
    page->DBNavigator3->click(Button::Insert);
    ASSERT_FALSE(line->isHidden());
    // Moving to another visit runs the page's visit selection, which hides the line again.
    visits.first();
    EXPECT_TRUE(line->isHidden());
}

TEST_F(ClientPageTest, EachPresentChannelKeepsItsOwnTraceAndNoChannelWhileNoneIsCounted)
{
    addClient(QStringLiteral("A123BC"));
    drawAllTraces();
    // Each case stores a new visit from the same six drawn traces, varying only which channels the
    // device reports.
    const struct {
        int mask, count;
        std::vector<int> kept; // channels 0..5 with a stored trace
    } cases[] = {
        {0x0F, 4, {0, 1, 2, 3}},
        {0x0B, 3, {0, 1, 3}}, // channels 1, 2 and 4: channel 4's trace is not lost
        {0x3F, 6, {0, 1, 2, 3, 4, 5}},
        {0x0F, 0, {}}, // a mode in which the bench counts no channels
        {0x00, 0, {}},
    };
    // The mask's bits pick the channels. For example, 0x0B is binary 1011, so channels 0, 1 and 3
    // are kept even though channel 2 is skipped. A count of 0 keeps nothing, whatever the mask.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " count " << c.count);
        state->presentMask = c.mask;
        state->presentCount = c.count;
        page->DBNavigator3->click(Button::Insert);
        ASSERT_EQ(visits.state(), TableState::Browse);
        for (int ch = 0; ch < 6; ++ch) {
            // Channels outside the kept list must read back as empty curves, not as another
            // channel's trace.
            const bool kept = std::find(c.kept.begin(), c.kept.end(), ch) != c.kept.end();
            EXPECT_EQ(stored(ch), kept ? traceOf(ch) : Curve{}) << "channel " << ch + 1;
        }
    }
}

// Deleting a client leaves its visit rows in dt_data, but they are no longer listed once another
// client becomes current.
TEST_F(ClientPageTest, DeletingAClientKeepsItsVisitsNoLongerListed)
{
    addClient(QStringLiteral("A111AA"));
    page->DBNavigator3->click(Button::Insert);
    page->DBNavigator3->click(Button::Insert);
    addClient(QStringLiteral("B222BB"));
    clients.first();
    ASSERT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("A111AA"));
    ASSERT_EQ(page->DBGridData->model()->rowCount(), 2);
    // The recorded messages answer yes to any question the delete asks.
    messages.answer = true;
    page->DBNavigator1->click(Button::Delete);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_klient")), 1);
    // Both visits of the deleted client remain stored.
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data")), 2);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("B222BB"));
    EXPECT_EQ(page->DBGridData->model()->rowCount(), 0);
}

TEST_F(ClientPageTest, EachVisitKeepsItsOwnCurvesWhateverTheBenchShowsNow)
{
    addClient(QStringLiteral("A123BC"));
    // The first visit keeps channel 0 and one marked point; the second keeps channels 1 and 2 with
    // the points cleared.
    state->presentMask = 0x01;
    state->presentCount = 1;
    drawAllTraces();
    markPoints(Curve{{1.0}, {2.0}});
    page->DBNavigator3->click(Button::Insert); // visit 1: channel 1 and a mark
    state->presentMask = 0x06;
    state->presentCount = 2;
    scope.clearPoints();
    page->DBNavigator3->click(Button::Insert); // visit 2: channels 2 and 3
    // The bench goes on and shows other curves.
    for (int c = 0; c < 6; ++c)
        drawTrace(c, Curve{{0.0}, {9.0}});

    // The scope now shows other curves, so storedSet, read from the store, proves each visit kept
    // its own copy.
    visits.first();
    CurveSet set = storedSet();
    EXPECT_EQ(set.traces.at(0), traceOf(0));
    EXPECT_EQ(set.traces.at(1).size(), 0);
    EXPECT_EQ(set.points, (Curve{{1.0}, {2.0}}));
    visits.next();
    set = storedSet();
    EXPECT_EQ(set.traces.at(0).size(), 0);
    EXPECT_EQ(set.traces.at(1), traceOf(1));
    EXPECT_EQ(set.traces.at(2), traceOf(2));
    EXPECT_EQ(set.points.size(), 0);
}

// Flows of a visit from an earlier day may be typed only if past dates were allowed when the visit
// was moved to.
TEST_F(ClientPageTest, FlowsOfAnEarlierDaysVisitTakeTypingOnlyWithThePermissionAtTheMoveToIt)
{
    addClient(QStringLiteral("A123BC"));
    page->DBNavigator3->click(Button::Insert);
    page->DBNavigator3->click(Button::Insert);
    // The first visit was made yesterday.
    visits.first();
    // Moves the first visit back a day by editing its date through the table and posting it.
    visits.edit();
    visits.setDateTime(store::visits::Date, QDateTime::currentDateTime().addDays(-1));
    visits.post();
    visits.last();
    // The last visit is today's, so its flows are open for typing.
    EXPECT_TRUE(page->Flows->isEditAllowed()) << "today's visit";
    visits.first();
    EXPECT_FALSE(page->Flows->isEditAllowed());
    // The permission is read at the move to a visit, so changing it alone changes nothing yet.
    pastDates = true;
    EXPECT_FALSE(page->Flows->isEditAllowed()) << "not before the next move";
    // Moving away and back re-reads the permission, which now opens yesterday's visit.
    visits.last();
    visits.first();
    EXPECT_TRUE(page->Flows->isEditAllowed());
    // The visits grid itself never takes typing; only the flow grid does.
    EXPECT_FALSE(page->DBGridData->editingOption());
}

TEST_F(ClientPageTest, TheVisitsInjectorsAreJudgedAnewForEachVisitEachFlowTypedAndTheTolerances)
{
    // Verdicts are read from column 9 of the diagnosis grid, one row per channel, counting rows
    // from 0.
    const auto verdict = [this](int channel) { return page->GridDiagnosis->item(channel - 1, 9)->text(); };
    EXPECT_EQ(page->GridDiagnosis->rowCount(), 0) << "no visit";
    addClient(QStringLiteral("A123BC"));
    page->DBNavigator3->click(Button::Insert);
    page->DBNavigator3->click(Button::Insert);
    // Once a visit exists the grid has six rows, and every verdict starts as not measured.
    ASSERT_EQ(page->GridDiagnosis->rowCount(), 6);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(verdict(c), verdictWord(diagnosis::Verdict::NotMeasured)) << c;

    // Flows typed into the second visit: channel 3 is 10 % over the mean.
    const int typed[] = {100, 100, 110, 90};
    // Row 1 of the flow grid holds the before flows. The mean of 100, 100, 110 and 90 is 100, so
    // channel 3 is 10 % over.
    for (int c = 1; c <= 4; ++c)
        page->Flows->StringGrid1->setCell(1, c, QString::number(typed[c - 1]));
    // Storing the flows updates the diagnosis at once; with the fixture's default tolerances a 10
    // % deviation is out.
    page->Flows->storeFlows();
    EXPECT_EQ(verdict(1), verdictWord(diagnosis::Verdict::Within));
    EXPECT_EQ(verdict(3), verdictWord(diagnosis::Verdict::Out));
    EXPECT_EQ(page->GridDiagnosis->item(2, 9)->foreground().color(), verdictColour(diagnosis::Verdict::Out));
    // Column 2 holds the deviation from the mean as signed text with one decimal.
    EXPECT_EQ(page->GridDiagnosis->item(2, 2)->text(), QStringLiteral("+10.0"));
    EXPECT_EQ(verdict(5), verdictWord(diagnosis::Verdict::NotMeasured));

    // The workshop allows more.
    tolerances.flowDeviationPct = 12;
    // diagnosisChange re-reads the tolerances, so at 12 % channel 3 falls within, and the label
    // states the tolerance.
    page->diagnosisChange();
    EXPECT_EQ(verdict(3), verdictWord(diagnosis::Verdict::Within));
    EXPECT_TRUE(page->LabelDiagnosis->text().contains(QStringLiteral("±12 %")));

    // The first visit has no flows; back on the second, its rows again.
    visits.first();
    // The first visit has no typed flows, so its channel 3 is not measured. Back on the second
    // visit, column 1 shows its typed flow again.
    EXPECT_EQ(verdict(3), verdictWord(diagnosis::Verdict::NotMeasured));
    visits.last();
    EXPECT_EQ(page->GridDiagnosis->item(2, 1)->text(), QStringLiteral("110"));
}

TEST_F(ClientPageTest, AVisitIsExportedAsTheCurvesFileItKeeps)
{
    addClient(QStringLiteral("A123BC"));
    // Two channels are present, so only traces 0 and 1 go into the visit and into its exported
    // file.
    state->presentMask = 0x03;
    state->presentCount = 2;
    drawAllTraces();
    page->DBNavigator3->click(Button::Insert);
    // A before flow of 101 for channel 1 is typed and stored, so the file must carry it too.
    page->Flows->StringGrid1->setCell(1, 1, QStringLiteral("101"));
    page->Flows->storeFlows();

    QTemporaryDir dir;
    // Refused in the dialog: nothing written.
    page->BitBtnExport->click();
    // The proposed name is the client's number, a space, today's date in ISO form and the file's
    // suffix.
    EXPECT_EQ(proposedName, QStringLiteral("A123BC %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    exportTo = dir.filePath(QStringLiteral("visit.csv"));
    page->BitBtnExport->click();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    QFile file(exportTo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The written file is parsed back with the same CSV reader the program uses, and compared with
    // the kept curves.
    const diagnosis::CsvRead read = diagnosis::readCurvesCsv(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_TRUE(read.ok()) << read.problem.line;
    EXPECT_EQ(read.set.channels[0].currentA, traceOf(0).y);
    EXPECT_EQ(read.set.channels[1].currentA, traceOf(1).y);
    // A channel without a stored trace comes out empty in the file.
    EXPECT_TRUE(read.set.channels[2].empty());
    EXPECT_EQ(read.set.before[0], 101);

    // A folder that cannot be written is said, naming the file.
    exportTo = dir.filePath(QStringLiteral("no/such/folder/visit.csv"));
    // A path under a folder that does not exist yields exactly one message, and it names the file.
    page->BitBtnExport->click();
    ASSERT_EQ(messages.all().size(), 1);
    EXPECT_TRUE(messages.all().first().contains(QStringLiteral("visit.csv"))) << messages.all().first().toStdString();
}

TEST_F(ClientPageTest, AVisitsCurvesAreSavedAsAPictureOfThatVisit)
{
    addClient(QStringLiteral("A123BC"));
    page->DBNavigator3->click(Button::Insert);
    // The current visit's key must be the one passed to the picture callback.
    const qint64 visit = visits.recordKey();
    QTemporaryDir dir;
    exportTo = dir.filePath(QStringLiteral("visit.png"));
    page->BitBtnPng->click();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    EXPECT_EQ(proposedName, QStringLiteral("A123BC %1.png").arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(drawnVisit, visit);
    const QImage saved(exportTo);
    // The saved file is the callback's 40 by 30 picture, unchanged.
    ASSERT_EQ(saved.size(), QSize(40, 30));
    EXPECT_EQ(saved.pixelColor(5, 5), QColor(Qt::darkCyan));

    // Any picture (the scope) is saved under the current client's number and the date given.
    QImage scope(10, 10, QImage::Format_RGB32);
    scope.fill(Qt::red);
    // Saving any picture uses the current client's number and the date given, not today.
    page->exportImage(scope, QDate(2026, 3, 5));
    EXPECT_EQ(proposedName, QStringLiteral("A123BC 2026-03-05.png"));
    EXPECT_EQ(QImage(exportTo).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ClientPageTest, TheScopesCurvesAreExportedAsShownUnderTheCurrentClientAndToday)
{
    addClient(QStringLiteral("A123BC"));
    drawAllTraces();
    QTemporaryDir dir;
    exportTo = dir.filePath(QStringLiteral("scope.csv"));
    // The scope's six drawn traces are exported channel by channel, named after the current client
    // and today.
    page->exportScopeCurves();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    EXPECT_EQ(proposedName, QStringLiteral("A123BC %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    QFile file(exportTo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const diagnosis::CsvRead read = diagnosis::readCurvesCsv(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_TRUE(read.ok()) << read.problem.line;
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(read.set.channels[std::size_t(c)].currentA, traceOf(c).y) << c;
}

TEST_F(ClientPageTest, ANewVisitOfAClientStillBeingTypedBelongsToThatClientAndNoneIsMadeWithoutAClient)
{
    // No client at all: the visit is refused, saying why, and nothing is stored.
    page->DBNavigator3->click(Button::Insert);
    // With no client the visit insert is refused with one message, nothing is stored and the visit
    // table stays in Browse.
    ASSERT_EQ(messages.all().size(), 1);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data")), 0);
    EXPECT_EQ(visits.state(), TableState::Browse);

    // A client typed and not yet stored: stored first, so that the visit gets its number.
    page->DBNavigator1->click(Button::Insert);
    // The client is still being typed and not yet posted when the visit insert is pressed.
    clients.setString(store::clients::NrAvto, QStringLiteral("А123ВС 77"));
    // The page posts the client first, so the visit gets the new client's Nr instead of 0.
    page->DBNavigator3->click(Button::Insert);
    // Still only the earlier refusal's message: posting the client raised none.
    EXPECT_EQ(messages.all().size(), 1) << messages.all().join('|').toStdString();
    EXPECT_EQ(clients.state(), TableState::Browse);
    const int number = clients.asInteger(store::clients::Nr);
    ASSERT_NE(number, 0);
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data WHERE Nr = %1").arg(number)), 1);
    // No visit row is left with Nr 0 by this sequence.
    EXPECT_EQ(storedCount(QStringLiteral("SELECT COUNT(*) FROM dt_data WHERE Nr = 0")), 0);
    EXPECT_EQ(page->DBGridData->model()->rowCount(), 1);
}

// Types the text key by key; QTest::keyClicks takes ASCII only.
void typeKeys(QWidget *w, const QString &text)
{
    // Each character goes as its own key event carrying the text, so Cyrillic letters reach the
    // field.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The find field above the client list, driven by keys as the user types.
TEST_F(ClientPageTest, TheFindFieldNarrowsTheListAndEnterAndEscMoveAsTheUserExpects)
{
    // Three clients with one visit each. Two cars differ only in letter case and both are in
    // Cyrillic, to test case-blind matching.
    for (const auto &[number, car] : {std::pair{"A 123 BC", "Лада Калина"}, std::pair{"X 001 YY", "Kia"},
                                      std::pair{"К 777 МР", "ЛАДА Веста"}}) {
        addClient(QString::fromUtf8(number));
        clients.edit();
        clients.setString(store::clients::Car, QString::fromUtf8(car));
        clients.post();
        page->DBNavigator3->click(Button::Insert); // one visit each
    }
    pageWidget.show();
    // The window must be active for key focus and the Ctrl+F shortcut to reach the page's widgets.
    QApplication::setActiveWindow(&pageWidget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pageWidget));
    const auto listed = [this] { return page->DBGridKlient->model()->rowCount(); };
    const auto current = [this] { return clients.asString(store::clients::NrAvto); };
    // The visit list follows the client: exactly one visit, whose Nr is the current client's.
    const auto visitsFollow = [this] {
        return visits.recordCount() == 1 && visits.asInteger(store::visits::Nr) == clients.asInteger(store::clients::Nr);
    };
    // setRecNo counts from 1, so 3 is the third client added.
    clients.setRecNo(3); // К 777 МР
    ASSERT_EQ(current(), QStringLiteral("К 777 МР"));

    // Ctrl+F from the list puts the cursor in the field.
    page->DBGridKlient->setFocus();
    // Ctrl+F pressed in the client list moves keyboard focus to the find field.
    QTest::keyClick(page->DBGridKlient, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), page->EditFindClient);

    // Any case of a Cyrillic car: both Ladas; the current client is one and stays.
    typeKeys(page->EditFindClient, QStringLiteral("лАдА"));
    // The mixed-case query matches both Lada cars. The current client is among the matches, so it
    // stays current.
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(current(), QStringLiteral("К 777 МР"));
    EXPECT_TRUE(visitsFollow());

    // Enter: the first found becomes current, its visits listed.
    QTest::keyClick(page->EditFindClient, Qt::Key_Return);
    // Enter makes the first listed match current, and its visit follows.
    EXPECT_EQ(current(), QStringLiteral("A 123 BC"));
    EXPECT_TRUE(visitsFollow());

    // Esc: every client again, the current one kept.
    QTest::keyClick(page->EditFindClient, Qt::Key_Escape);
    // Esc empties the field, lists all three clients again and keeps the current client.
    EXPECT_TRUE(page->EditFindClient->text().isEmpty());
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(current(), QStringLiteral("A 123 BC"));

    // A number typed in the other alphabet, without its blanks: the one
    // found becomes current, as the current one is not among them.
    QTest::keyClicks(page->EditFindClient, QStringLiteral("k777mp"));
    // A Latin query without blanks matches the Cyrillic number with blanks. The current client is
    // not among the matches, so the only match becomes current.
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(current(), QStringLiteral("К 777 МР"));
    EXPECT_TRUE(visitsFollow());
    // Appending the character leaves no client listed, and the visit list empties with it.
    QTest::keyClicks(page->EditFindClient, QStringLiteral("%"));
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(visits.recordCount(), 0);
    // Esc brings all three clients back, keeps the current one and lists its visit again, without
    // any message.
    QTest::keyClick(page->EditFindClient, Qt::Key_Escape);
    EXPECT_EQ(listed(), 3);
    EXPECT_EQ(current(), QStringLiteral("К 777 МР"));
    EXPECT_TRUE(visitsFollow());
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace brx
