// The flow grid of the Client page on a real store: what a visit shows, how
// typed flows reach the visit at every key release (and when they must not),
// and how the cells are painted.

#include "../store/StoreTestSupport.h"
#include "clients/ClientPage.h"
#include "clients/FlowGrid.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/Chart.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <array>
#include <memory>

namespace brx {
namespace {

using store::Table;
using store::TableState;

const QDate kToday(2024, 5, 10);

struct Flows {
    std::array<int, 6> before{};
    std::array<int, 6> after{};
};

class FlowGridTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        visits.open();
        page.resize(1000, 500);
        flow = std::make_unique<FlowGrid>(&page, visits, messages, [this] { return pastDates; });
        flow->today = [] { return kToday; };
        grid = flow->StringGrid1;
        visits.afterScroll = [this](Table &) { flow->visitSelection(); };
        page.show();
    }

    void addVisit(const QDateTime &date, const Flows &flows = {})
    {
        visits.insert();
        visits.setInteger(store::visits::Nr, 1);
        visits.setDateTime(store::visits::Date, date);
        for (int c = 1; c <= 6; ++c) {
            visits.setInteger(store::visits::flowBefore(c), flows.before[c - 1]);
            visits.setInteger(store::visits::flowAfter(c), flows.after[c - 1]);
        }
        visits.post();
    }
    static QDateTime at(const QDate &day) { return QDateTime(day, QTime(14, 30)); }

    // What the store holds for the visit at that place, read past the table.
    int stored(int recNo, const QString &field)
    {
        const QVariant value = store::test::rawValue(
            db, QStringLiteral("SELECT %1 FROM dt_data ORDER BY rowid LIMIT 1 OFFSET %2").arg(field).arg(recNo - 1));
        return value.toInt();
    }

    // Where the keyboard is: the open cell editor, else the grid. (The page is
    // never the active window here, so focus is not tracked for us.)
    QWidget *keyTarget()
    {
        for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return editor;
        return grid;
    }
    // Typed as the user types: each key pressed and released where the keyboard is.
    void type(int row, int column, const QString &keys)
    {
        grid->setCurrentCell(row, column);
        for (const QChar ch : keys) {
            QTest::keyPress(keyTarget(), ch.toLatin1());
            QTest::keyRelease(keyTarget(), ch.toLatin1());
            // The grid tells of a release once the key event is over.
            QCoreApplication::processEvents();
        }
    }
    void click(Qt::Key key)
    {
        QTest::keyPress(keyTarget(), key);
        // Enter closes the editor through a queued call, before the key comes up.
        QCoreApplication::processEvents();
        QTest::keyRelease(keyTarget(), key);
        QCoreApplication::processEvents();
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 1; c <= 6; ++c)
            out << grid->cell(r, c);
        return out;
    }

    bool pastDates = false;
    test::RecordedMessages messages;
    Table visits{db, store::visitTable()};
    QWidget page;
    std::unique_ptr<FlowGrid> flow;
    StringGrid *grid = nullptr;
};

TEST(FlowCell, ReadsBlankAsZeroAndOnlyWholeDecimalNumbersInThirtyTwoBits)
{
    const struct {
        QString text;
        std::optional<int> value; // none: refused
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {" \t\r\n", 0},
        {"0", 0},
        {"12", 12},
        {"  12", 12},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"12 ", std::nullopt}, // blanks are skipped before the number only
        {"\t12", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {QStringLiteral("١٢"), std::nullopt}, // digits of another script
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const flow::CellValue read = flow::parseCell(c.text);
        EXPECT_EQ(read.value, c.value);
        if (c.value)
            EXPECT_TRUE(read.error.isEmpty());
        else
            EXPECT_EQ(read.error, QStringLiteral("'%1' is not a valid integer value").arg(c.text));
    }
    EXPECT_EQ(flow::parseCell(QStringLiteral("12a")).error, QStringLiteral("'12a' is not a valid integer value"));
}

TEST(FlowCell, ShowsTheValueInDecimalAndNothingForZero)
{
    EXPECT_EQ(flow::cellText(0), QString());
    EXPECT_EQ(flow::cellText(7), QStringLiteral("7"));
    EXPECT_EQ(flow::cellText(-12), QStringLiteral("-12"));
    EXPECT_EQ(flow::cellText(2147483647), QStringLiteral("2147483647"));
}

TEST(FlowEditAllowed, ForAVisitOfTodayByDayOnlyOrForAnyDayWhenPastDatesAreAllowed)
{
    const QDate today(2024, 5, 10);
    const struct {
        QDateTime visit;
        bool pastDates, allowed;
    } cases[] = {
        {QDateTime(today, QTime(0, 0)), false, true},
        {QDateTime(today, QTime(23, 59, 59)), false, true},
        {QDateTime(today.addDays(-1), QTime(23, 59, 59)), false, false},
        {QDateTime(today.addDays(-1), QTime(12, 0)), true, true},
        {QDateTime(today.addDays(1), QTime(0, 0)), false, false},
        {QDateTime(), false, false},
        {QDateTime(), true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(flow::editAllowed(c.visit, today, c.pastDates), c.allowed)
            << c.visit.toString(Qt::ISODate).toStdString() << " past " << c.pastDates;
}

TEST_F(FlowGridTest, TheGridHasItsHeadingSizesAndNames)
{
    EXPECT_EQ(page.findChild<StringGrid *>(QStringLiteral("StringGrid1")), grid);
    // The report draws the flows itself: no hidden chart of them on the page.
    EXPECT_EQ(page.findChild<Chart *>(QStringLiteral("ChartBar")), nullptr);
    EXPECT_EQ(grid->pos(), QPoint(560, 300));
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->fixedCols(), 1);
    QStringList heading;
    for (int c = 0; c < 7; ++c) {
        heading << grid->cell(0, c);
        EXPECT_EQ(grid->columnWidth(c), 45);
    }
    EXPECT_EQ(heading, QStringList({"", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("до"));
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("после"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid->rowHeight(r), 24);
    EXPECT_EQ(grid->viewport()->size(), QSize(7 * 45, 3 * 24)); // the cells fill it
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    // Headings are neither edited nor chosen; the flows are both.
    EXPECT_FALSE(grid->item(0, 3)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
    EXPECT_FALSE(grid->item(2, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
    EXPECT_TRUE(grid->item(2, 6)->flags().testFlags(Qt::ItemIsEditable | Qt::ItemIsSelectable));
}

TEST_F(FlowGridTest, AVisitShowsItsFlowsWithNothingForTheChannelsNotMeasured)
{
    addVisit(at(kToday), {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    addVisit(at(kToday), {{101, 0, 103, 0, 0, -6}, {0, 202, 0, 0, 0, 206}});
    visits.first();
    EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(row(2), QStringList({"", "", "", "", "", ""}));

    visits.next();
    EXPECT_EQ(row(1), QStringList({"101", "", "103", "", "", "-6"}));
    EXPECT_EQ(row(2), QStringList({"", "202", "", "", "", "206"}));
    // Back on the empty visit: nothing of the other one stays behind.
    visits.first();
    EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(row(2), QStringList({"", "", "", "", "", ""}));
}

TEST_F(FlowGridTest, TypingIntoACellStoresAtEveryKeyReleaseWithoutEnter)
{
    addVisit(at(kToday), {{0, 0, 5, 0, 0, 0}, {}});
    visits.first();
    ASSERT_TRUE(flow->isEditAllowed());

    type(1, 2, QStringLiteral("1"));
    EXPECT_EQ(stored(1, store::visits::flowBefore(2)), 1);
    type(1, 2, QStringLiteral("2"));
    // The editor is still open: nothing but the key releases stored it.
    auto *editor = qobject_cast<QLineEdit *>(keyTarget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("12"));
    EXPECT_EQ(stored(1, store::visits::flowBefore(2)), 12);
    EXPECT_EQ(visits.state(), TableState::Browse);
    // The other flows went back as they were.
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 5);
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
}

TEST_F(FlowGridTest, FlowsChangedElsewhereShowWhenTheVisitIsReadAgain)
{
    addVisit(at(kToday), {{0, 0, 5, 0, 0, 0}, {}});
    visits.first();
    store::test::rawUpdate(db, QStringLiteral("UPDATE dt_data SET \"TestA_3\" = 8, \"TestB_1\" = 9"));
    EXPECT_EQ(row(1), QStringList({"", "", "5", "", "", ""}));
    visits.refresh();
    EXPECT_EQ(row(1), QStringList({"", "", "8", "", "", ""}));
    EXPECT_EQ(row(2), QStringList({"9", "", "", "", "", ""}));
}

TEST_F(FlowGridTest, ZeroAndNegativeFlowsAreStoredAndShownAsTyped)
{
    addVisit(at(kToday), {{0, 0, 5, 0, 0, 0}, {}});
    addVisit(at(kToday));
    visits.first();

    type(1, 3, QStringLiteral("0"));
    click(Qt::Key_Return);
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 0);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("0"));

    // The sign alone is no number yet: its key release says so, the digit stores.
    type(2, 5, QStringLiteral("-"));
    EXPECT_EQ(messages.errors, QStringList({QStringLiteral("'-' is not a valid integer value")}));
    type(2, 5, QStringLiteral("5"));
    click(Qt::Key_Return);
    EXPECT_EQ(visits.state(), TableState::Browse);
    EXPECT_EQ(stored(1, store::visits::flowAfter(5)), -5);
    EXPECT_EQ(grid->cell(2, 5), QStringLiteral("-5"));

    visits.next();
    visits.first();
    EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(row(2), QStringList({"", "", "", "", "-5", ""}));
    EXPECT_EQ(messages.all().size(), 1);
}

TEST_F(FlowGridTest, AnyKeyReleaseStoresTheCellsArrowsAndTabIncluded)
{
    addVisit(at(kToday));
    visits.first();
    const struct {
        Qt::Key key;
        int value;
    } cases[] = {{Qt::Key_Right, 41}, {Qt::Key_Tab, 42}, {Qt::Key_Down, 43}, {Qt::Key_Shift, 44}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.key));
        // A cell filled without a key (as by a paste): the next key up stores it.
        grid->setCell(2, 1, QString::number(c.value));
        grid->setFocus();
        click(c.key);
        EXPECT_EQ(stored(1, store::visits::flowAfter(1)), c.value);
    }
}

TEST_F(FlowGridTest, AnEarlierDaysVisitTakesFlowsOnlyWhenPastDatesWereAllowedAtItsSelection)
{
    addVisit(at(kToday.addDays(-1)), {{11, 0, 0, 0, 0, 0}, {}});
    addVisit(at(kToday));
    visits.first();
    EXPECT_FALSE(flow->isEditAllowed());

    type(1, 1, QStringLiteral("77"));
    click(Qt::Key_Return);
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("77")); // typed, yet not stored
    EXPECT_EQ(stored(1, store::visits::flowBefore(1)), 11);
    EXPECT_EQ(visits.state(), TableState::Browse);

    // Allowing past dates counts from the next selection on.
    pastDates = true;
    type(1, 1, QStringLiteral("8"));
    click(Qt::Key_Return);
    EXPECT_EQ(stored(1, store::visits::flowBefore(1)), 11);

    visits.next();
    visits.first();
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("11"));
    EXPECT_TRUE(flow->isEditAllowed());
    type(1, 1, QStringLiteral("8"));
    EXPECT_EQ(stored(1, store::visits::flowBefore(1)), 8);

    // And forbidding them too: the visit of today stays open all the same.
    pastDates = false;
    visits.next();
    EXPECT_TRUE(flow->isEditAllowed());
    visits.first();
    EXPECT_FALSE(flow->isEditAllowed());
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
}

TEST_F(FlowGridTest, ACellThatIsNoIntegerStopsTheStoreThereAndPostsNothing)
{
    addVisit(at(kToday), {{1, 2, 3, 4, 5, 6}, {21, 22, 23, 24, 25, 26}});
    visits.first();
    type(1, 3, QStringLiteral("12a"));
    // "1" and "12" were stored at their key releases; "12a" is refused.
    EXPECT_EQ(messages.errors, QStringList({QStringLiteral("'12a' is not a valid integer value")}));
    EXPECT_EQ(visits.state(), TableState::Edit);
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 12);

    // Cells changed before and after the bad one: the next key up sets the
    // fields before it in the pending edit and none after it, and posts nothing.
    grid->setCell(1, 2, QStringLiteral("32"));
    grid->setCell(1, 4, QStringLiteral("34"));
    grid->setCell(2, 1, QStringLiteral("41"));
    click(Qt::Key_Shift);
    EXPECT_EQ(messages.errors.size(), 2);
    EXPECT_EQ(visits.state(), TableState::Edit);
    EXPECT_EQ(visits.asInteger(store::visits::flowBefore(2)), 32);
    EXPECT_EQ(visits.asInteger(store::visits::flowBefore(4)), 4);
    EXPECT_EQ(visits.asInteger(store::visits::flowAfter(1)), 21);
    EXPECT_EQ(stored(1, store::visits::flowBefore(2)), 2);
    Table second(db, store::visitTable());
    second.open();
    EXPECT_EQ(second.asInteger(store::visits::flowBefore(2)), 2);
    EXPECT_EQ(second.asInteger(store::visits::flowBefore(3)), 12);

    // Mended, the next key release stores every cell.
    click(Qt::Key_Backspace);
    EXPECT_EQ(messages.errors.size(), 2);
    EXPECT_EQ(visits.state(), TableState::Browse);
    EXPECT_EQ(stored(1, store::visits::flowBefore(2)), 32);
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 12);
    EXPECT_EQ(stored(1, store::visits::flowBefore(4)), 34);
    EXPECT_EQ(stored(1, store::visits::flowAfter(1)), 41);
}

TEST_F(FlowGridTest, WithNoVisitTheCellsAreEmptyAndTypingDoesNothing)
{
    addVisit(at(kToday), {{9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}});
    visits.first();
    ASSERT_EQ(grid->cell(2, 6), QStringLiteral("9"));

    visits.setRange(store::visits::Nr, 2);
    ASSERT_TRUE(visits.isEmpty());
    flow->visitSelection();
    EXPECT_FALSE(flow->isEditAllowed());
    EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(row(2), QStringList({"", "", "", "", "", ""}));

    type(1, 1, QStringLiteral("5"));
    flow->storeFlows();
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    EXPECT_EQ(visits.state(), TableState::Browse);
    EXPECT_EQ(store::test::rawValue(db, QStringLiteral("SELECT COUNT(*) FROM dt_data")).toInt(), 1);
    EXPECT_EQ(stored(1, store::visits::flowBefore(1)), 9);
}

// Clicked and typed through the window system, as a user does: with no
// visit of the client a cell opens no editor, whether past dates are allowed
// or not, and one being typed in closes when the last visit goes.
TEST_F(FlowGridTest, WithNoVisitNoCellTakesTyping)
{
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QWindow *window = page.windowHandle();
    const auto typeInto = [&](int r, int c, char key) {
        const QRect cell = grid->visualRect(grid->model()->index(r, c));
        QTest::mouseClick(window, Qt::LeftButton, {}, grid->viewport()->mapTo(&page, cell.center()));
        QTest::keyClick(window, key);
        QCoreApplication::processEvents();
    };
    const auto editorOpen = [&] {
        for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return true;
        return false;
    };

    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "past dates allowed" : "past dates not allowed");
        pastDates = allowed;
        flow->visitSelection();
        typeInto(1, 2, '5');
        EXPECT_FALSE(editorOpen());
        EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
        EXPECT_EQ(visits.state(), TableState::Browse);
    }

    addVisit(at(kToday));
    visits.first();
    typeInto(1, 2, '5');
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(stored(1, store::visits::flowBefore(2)), 5);

    visits.remove();
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(row(1), QStringList({"", "", "", "", "", ""}));
    typeInto(1, 3, '7');
    EXPECT_FALSE(editorOpen());
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().join('|').toStdString();
    EXPECT_EQ(store::test::rawValue(db, QStringLiteral("SELECT COUNT(*) FROM dt_data")).toInt(), 0);
}

TEST(FlowCellDrawing, HeadingsRaisedTheChosenCellGreyAndTheTwoRowsOnTheirOwnColours)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Light, QColor(250, 250, 240));
    palette.setColor(QPalette::Dark, QColor(60, 60, 70));
    palette.setColor(QPalette::Base, QColor(255, 250, 200));
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    palette.setColor(QPalette::HighlightedText, QColor(0, 220, 0));
    const QRect cell(5, 5, 45, 24);
    const struct {
        const char *what;
        int row, column;
        bool selected;
        QColor fill, text, topLeft, bottomRight;
    } cases[] = {
        {"heading", 0, 3, false, QColor(10, 20, 30), QColor(200, 0, 0), QColor(250, 250, 240), QColor(60, 60, 70)},
        {"row name", 2, 0, true, QColor(10, 20, 30), QColor(200, 0, 0), QColor(250, 250, 240), QColor(60, 60, 70)},
        {"chosen", 1, 2, true, QColor(128, 128, 128), QColor(0, 220, 0), {}, {}},
        {"before", 1, 2, false, QColor(255, 250, 200), Qt::black, {}, {}},
        {"after", 2, 6, false, QColor(0xEA, 0xEA, 0xEA), Qt::black, {}, {}},
        {"chosen after", 2, 6, true, QColor(128, 128, 128), QColor(0, 220, 0), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            QFont font;
            font.setPixelSize(20);
            font.setBold(true);
            p.setFont(font);
            flow::drawCell(p, palette, cell, c.row, c.column, c.selected, QStringLiteral("88"));
        }
        EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.top() + 2), c.fill);
        EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.bottom() - 2), c.fill);
        EXPECT_EQ(image.pixelColor(cell.left() - 1, cell.top() - 1), QColor(Qt::white)); // nothing outside
        EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.bottom() + 1), QColor(Qt::white));
        if (c.topLeft.isValid()) {
            EXPECT_EQ(image.pixelColor(cell.left() + 10, cell.top()), c.topLeft);
            EXPECT_EQ(image.pixelColor(cell.left(), cell.top() + 10), c.topLeft);
            EXPECT_EQ(image.pixelColor(cell.left() + 10, cell.bottom()), c.bottomRight);
            EXPECT_EQ(image.pixelColor(cell.right(), cell.top() + 10), c.bottomRight);
        } else {
            EXPECT_EQ(image.pixelColor(cell.left(), cell.top()), c.fill);
            EXPECT_EQ(image.pixelColor(cell.right(), cell.bottom()), c.fill);
        }
        // The text in its colour, about the middle of the cell.
        int textPixels = 0, left = cell.right(), right = cell.left();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor(x, y) == c.text) {
                    ++textPixels;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(textPixels, 10);
        EXPECT_LE(std::abs((left - cell.left()) - (cell.right() - right)), 3) << left << ".." << right;
    }
}

TEST_F(FlowGridTest, TheGridIsPaintedByTheFlowLooks)
{
    addVisit(at(kToday), {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
    visits.first();
    grid->setCurrentCell(1, 1);
    const QImage image = grid->grab().toImage();
    // The pixel at an offset from a cell's top left corner.
    const auto pixel = [&](int row, int column, QPoint offset) {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        return image.pixelColor(grid->viewport()->mapTo(grid, r.topLeft()) + offset);
    };
    EXPECT_EQ(pixel(1, 1, {2, 2}), QColor(128, 128, 128));
    EXPECT_EQ(pixel(2, 3, {2, 2}), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(pixel(1, 3, {2, 2}), grid->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(pixel(0, 3, {2, 2}), grid->palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(pixel(0, 3, {10, 0}), grid->palette().color(QPalette::Active, QPalette::Light));
}

TEST_F(FlowGridTest, TheClientPageShowsTheFlowsOfTheVisitItSelects)
{
    Table clients{db, store::clientTable()};
    clients.open();
    addClients(clients, {QStringLiteral("AB123")});
    addVisit(at(kToday), {{0, 0, 0, 0, 0, 17}, {}});
    QWidget clientPage;
    ClientPageContext context;
    context.clients = &clients;
    context.visits = &visits;
    context.messages = &messages;
    ClientPage client(&clientPage, context);
    client.clientSelection();
    auto *clientGrid = clientPage.findChild<StringGrid *>(QStringLiteral("StringGrid1"));
    ASSERT_NE(clientGrid, nullptr);
    EXPECT_EQ(clientGrid->cell(1, 6), QStringLiteral("17"));
}

// A refused cell shown in a real modal box, typed and answered through the
// window system as a user does: Enter in the cell, Enter on the box's OK,
// then more typing. The program must live on, and the next key release must
// try the store again.
TEST_F(FlowGridTest, ARefusedCellInARealBoxAnsweredWithEnterLeavesTheGridWorking)
{
    addVisit(at(kToday), {{1, 2, 3, 4, 5, 6}, {21, 22, 23, 24, 25, 26}});
    visits.first();
    BoxMessages boxes(&page);
    flow = std::make_unique<FlowGrid>(&page, visits, boxes, [this] { return pastDates; });
    flow->today = [] { return kToday; };
    grid = flow->StringGrid1;
    visits.afterScroll = [this](Table &) { flow->visitSelection(); };
    flow->visitSelection();
    grid->show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    grid->setFocus();
    grid->setCurrentCell(1, 3);
    QWindow *window = page.windowHandle();

    // Whoever answers the box: Enter on its window, once it is up.
    int boxesAnswered = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            ++boxesAnswered;
            QTest::keyPress(box->windowHandle(), Qt::Key_Return);
        }
    });
    answer.start();

    for (const char key : {'1', '2', 'a'}) {
        QTest::keyClick(window, key);
        QCoreApplication::processEvents();
    }
    // The box came up at the release of "a", and Enter went down on its OK;
    // the key comes up in the page, where it was never pressed.
    QTest::keyRelease(window, Qt::Key_Return);
    QCoreApplication::processEvents();
    answer.stop();
    EXPECT_EQ(boxesAnswered, 1);
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 12);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("12a"));

    // The user mends the cell: typing goes on, and the next release stores it.
    grid->setFocus();
    grid->setCurrentCell(1, 3);
    QTest::keyClick(window, '7');
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("7"));
    EXPECT_EQ(stored(1, store::visits::flowBefore(3)), 7);
}

} // namespace
} // namespace brx

