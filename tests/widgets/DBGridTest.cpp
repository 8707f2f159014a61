/*
 * Checks DBGrid over the etalon table, and over a client table where a date-only field or a
 * refused post is needed. It covers column titles, widths and value formatting, the current row
 * and current record following each other, cell edits going into the record buffer and being
 * posted when the row is left, the two steps of Esc, refused values and posts, inserting and
 * appending rows with the editing option, Ctrl+Delete asking first, lazy reading of many records,
 * cut long text and a closed table. The helpers read cells through the QAbstractItemModel, find
 * the open editor as the visible QLineEdit on the viewport, and type into a cell the way a user
 * does.
 */
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBGrid.h"
#include "widgets/DBGridModel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;

class DBGridTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        grid = std::make_unique<DBGrid>(source);
        // Columns 0, 1 and 2 are Injector, Date and InjType in that order, which the tests address
        // by index.
        grid->setColumns({{store::etalons::Injector, QStringLiteral("Injector"), 120},
                          {store::etalons::Date, QStringLiteral("Made"), 150},
                          {store::etalons::InjType, QStringLiteral("Type"), 50}});
        grid->resize(500, 300);
    }

    QAbstractItemModel &model() const { return *grid->model(); }
    // Reads the display role, so this is the text as shown, not the edit text.
    QString cell(int row, int column) const { return model().index(row, column).data().toString(); }
    int row() const { return grid->currentIndex().row(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid.get(), Qt::Key(k), mods); }
    // Setting the current index moves the table's record as a click would.
    void goTo(int row, int column) { grid->setCurrentIndex(model().index(row, column)); }

    // The open cell editor, or nullptr (a closed one waits hidden for its deletion).
    static QLineEdit *editorOf(const DBGrid &g)
    {
        // A closed editor can stay hidden until it is deleted, so the first visible one is the
        // open editor.
        for (QLineEdit *e : g.viewport()->findChildren<QLineEdit *>())
            if (!e->isHidden())
                return e;
        return nullptr;
    }
    QLineEdit *editor() const { return editorOf(*grid); }

    // Types into the current cell (the first character opens its editor) and
    // commits the cell with Enter.
    void typeCell(const QString &text)
    {
        // The first character opens the editor and replaces the cell's text, so only the rest is
        // typed into the editor; it is sent as a Latin-1 key.
        QTest::keyClick(grid.get(), text.at(0).toLatin1());
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text.mid(1));
        // Return commits the cell into the record buffer, not into the database.
        QTest::keyClick(editor(), Qt::Key_Return);
    }

    std::unique_ptr<DBGrid> grid;
};

TEST_F(DBGridTest, ShowsTheRecordsUnderCentredTitles)
{
    addEtalons({QStringLiteral("inj-1"), QStringLiteral("inj-2"), QStringLiteral("inj-3")});
    // Record numbers start at 1, so record 2 is row 1.
    etalons.setRecNo(2);
    etalons.edit();
    etalons.setDateTime(store::etalons::Date, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    etalons.setInteger(store::etalons::InjType, 4);
    etalons.post();

    ASSERT_EQ(model().rowCount(), 3);
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Made"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_EQ(grid->columnWidth(2), 50);
    EXPECT_EQ(cell(0, 0), QStringLiteral("inj-1"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("inj-3"));
    // A date and time is shown day first with its time; the tooltip holds the same text.
    EXPECT_EQ(cell(1, 1), QStringLiteral("05.03.2024 07:08:09"));
    EXPECT_EQ(model().index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("05.03.2024 07:08:09"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("4"));
    // Record 1 has no date, so its cell is empty rather than showing a default date.
    EXPECT_EQ(cell(0, 1), QString()); // no value: an empty cell
    EXPECT_EQ(row(), 1);
}

TEST_F(DBGridTest, ShowsDatesDayFirstAndTakesThemTypedSo)
{
    store::Table clients(db, store::clientTable());
    clients.open();
    addClients(clients, {QStringLiteral("A100")});
    DataSource clientSource(clients, messages);
    DBGrid clientGrid(clientSource);
    clientGrid.setColumns({{store::clients::NrAvto, QStringLiteral("Car"), 80},
                           {store::clients::Date, QStringLiteral("Day"), 80}});
    clients.edit();
    clients.setValue(store::clients::Date, QDate(2023, 12, 31));
    clients.post();
    const QModelIndex day = clientGrid.model()->index(0, 1);
    // A date-only field is shown day.month.year with no time.
    EXPECT_EQ(day.data().toString(), QStringLiteral("31.12.2023"));

    // Typed text is read day first, so "01.02.2022" is 1 February; the table goes into Edit
    // without posting.
    EXPECT_TRUE(clientGrid.model()->setData(day, QStringLiteral("01.02.2022")));
    EXPECT_EQ(clients.value(store::clients::Date).toDate(), QDate(2022, 2, 1));
    EXPECT_EQ(clients.state(), TableState::Edit);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, CurrentRowAndCurrentRecordFollowEachOther)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_EQ(row(), 0);

    etalons.setRecNo(3);
    // Record 3 is row 2 because rows count from 0.
    EXPECT_EQ(row(), 2);
    etalons.first();
    EXPECT_EQ(row(), 0);

    goTo(3, 1);
    // Row 3 is record 4; moving keeps the column, as the Up below shows.
    EXPECT_EQ(etalons.recNo(), 4);
    key(Qt::Key_Up);
    EXPECT_EQ(etalons.recNo(), 3);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(etalons.recNo(), 1);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(etalons.recNo(), 4);
    key(Qt::Key_PageUp);
    // PageUp from the last of four rows lands on record 1.
    EXPECT_EQ(etalons.recNo(), 1);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("a"));

    // Removing a record elsewhere moves the grid with the table.
    etalons.last();
    etalons.remove();
    // The removed last record leaves three rows, and the current row becomes the new last, row 2.
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_EQ(row(), 2);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, CellEditGoesToTheBufferAndLeavingTheRowPostsIt)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    // A typed character replaces the cell's text.
    QTest::keyClick(grid.get(), 'X');
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("X"));
    // Opening the editor already puts the table into Edit.
    EXPECT_EQ(etalons.state(), TableState::Edit);
    QTest::keyClicks(editor(), QStringLiteral("YZ"));
    QTest::keyClick(editor(), Qt::Key_Return);

    // Return closes the editor and commits the cell.
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(0, 0), QStringLiteral("XYZ"));
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("XYZ"));
    EXPECT_EQ(storedInjectors(), (QStringList{QStringLiteral("a"), QStringLiteral("b")})); // not posted yet

    // Leaving the row posts the record.
    key(Qt::Key_Down);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(etalons.recNo(), 2);
    EXPECT_EQ(storedInjectors(), (QStringList{QStringLiteral("XYZ"), QStringLiteral("b")}));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, EnterAndF2EditTheTextAsItIs)
{
    addEtalons({QStringLiteral("abc")});
    // Return and F2 open the editor with the cell's text, unlike a typed character, which replaces
    // it.
    for (int startKey : {int(Qt::Key_Return), int(Qt::Key_F2)}) {
        SCOPED_TRACE(startKey);
        key(startKey);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->text(), QStringLiteral("abc"));
        // Closing it unchanged leaves the record in browse state.
        QTest::keyClick(editor(), Qt::Key_Return);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(etalons.state(), TableState::Browse);
    }
}

TEST_F(DBGridTest, EscDropsTheCellEditThenTheRecordsChanges)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    goTo(0, 2);
    // Puts InjType 7 into the buffer, which puts the record into Edit.
    typeCell(QStringLiteral("7"));
    goTo(0, 0);
    QTest::keyClick(grid.get(), 'Q');
    ASSERT_NE(editor(), nullptr);
    // The first Esc drops only the open cell's text; InjType 7 stays in the buffer and the record
    // stays in Edit.
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("7"));
    EXPECT_EQ(etalons.state(), TableState::Edit);

    // Esc on the grid cancels the record: InjType goes back to empty and the row stays 0.
    key(Qt::Key_Escape);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(cell(0, 2), QString());
    EXPECT_EQ(etalons.asString(store::etalons::InjType), QString());
    EXPECT_EQ(row(), 0);
}

TEST_F(DBGridTest, TextThatIsNoNumberIsRefusedAndTheCellStays)
{
    addEtalons({QStringLiteral("a")});
    etalons.edit();
    etalons.setInteger(store::etalons::InjType, 2);
    etalons.post();
    goTo(0, 2);
    // "x1" is no whole number: the commit is refused with one error naming the field, and the cell
    // keeps 2.
    typeCell(QStringLiteral("x1"));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().contains(store::etalons::InjType)) << messages.errors.front().toStdString();
    EXPECT_EQ(cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(etalons.asInteger(store::etalons::InjType), 2);
}

TEST_F(DBGridTest, ARefusedPostShowsTheErrorAndKeepsTheRow)
{
    store::Table clients(db, store::clientTable());
    clients.open();
    addClients(clients, {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
    DataSource clientSource(clients, messages);
    DBGrid clientGrid(clientSource);
    clientGrid.setColumns({{store::clients::NrAvto, QStringLiteral("Car"), 80}});
    clients.setRecNo(2);
    ASSERT_EQ(clientGrid.currentIndex().row(), 1);

    // Typing "A" then "1" gives record 2 the "A1" that record 1 holds; Down tries to post it.
    QTest::keyClick(&clientGrid, 'A');
    auto *edit = editorOf(clientGrid);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(&clientGrid, Qt::Key_Down);

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(messages.errors.front().isEmpty());
    // The refused post keeps the grid on row 1 with the record still in Edit.
    EXPECT_EQ(clientGrid.currentIndex().row(), 1);
    EXPECT_EQ(clients.state(), TableState::Edit);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("A1"));

    // Put right, the move goes through.
    QTest::keyClick(&clientGrid, 'B');
    edit = editorOf(clientGrid);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(&clientGrid, Qt::Key_Up);
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_EQ(clientGrid.currentIndex().row(), 0);
    EXPECT_EQ(store::test::walk(clients, store::clients::NrAvto),
              (QStringList{QStringLiteral("A1"), QStringLiteral("B9"), QStringLiteral("C3")}));
}

TEST_F(DBGridTest, InsertAndDownPastTheLastRowInsertOnlyWithTheEditingOption)
{
    struct Case {
        const char *name;
        bool option;
        int startRow;
        int key;
        // Model row the new record should appear at.
        int insertRow; // -1: nothing inserted
    };
    const Case cases[] = {
        {"insert key, option on", true, 1, Qt::Key_Insert, 1},
        {"insert key, option off", false, 1, Qt::Key_Insert, -1},
        {"down on the last row, option on", true, 2, Qt::Key_Down, 3},
        {"down on the last row, option off", false, 2, Qt::Key_Down, -1},
        {"down on another row, option on", true, 1, Qt::Key_Down, -1},
    };
    addEtalons({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops any row the previous case inserted, so each case starts from the three records in
        // Browse.
        etalons.cancel();
        grid->setEditingOption(c.option);
        // startRow counts rows from 0, setRecNo counts records from 1.
        etalons.setRecNo(c.startRow + 1);
        key(c.key);
        auto &gm = grid->gridModel();
        // Insert on row 1 puts the new row at 1 and moves "b" to row 2; Down on the last row
        // appends at 3; Down elsewhere only moves, and with the option off neither key inserts.
        EXPECT_EQ(gm.insertRow(), c.insertRow);
        EXPECT_EQ(etalons.state(), c.insertRow >= 0 ? TableState::Insert : TableState::Browse);
        EXPECT_EQ(model().rowCount(), c.insertRow >= 0 ? 4 : 3);
        if (c.insertRow >= 0) {
            EXPECT_EQ(row(), c.insertRow);
            EXPECT_EQ(cell(c.insertRow, 0), QString());
            // The records around the new row keep their places.
            EXPECT_EQ(cell(c.insertRow == 1 ? 2 : 0, 0), c.insertRow == 1 ? QStringLiteral("b") : QStringLiteral("a"));
        }
    }
    // Each inserted row was left untouched and dropped, so three records remain.
    EXPECT_EQ(etalons.recordCount(), 3);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, CellsAreEditedWithoutTheEditingOption)
{
    addEtalons({QStringLiteral("a")});
    // The option governs inserting only; cell edits still reach the record.
    grid->setEditingOption(false);
    typeCell(QStringLiteral("new"));
    EXPECT_EQ(etalons.state(), TableState::Edit);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("new"));
}

TEST_F(DBGridTest, AppendingRowsByKeyboard)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    key(Qt::Key_Down);
    // Down on the last row, row 1, appends row 2.
    key(Qt::Key_Down); // appends
    ASSERT_EQ(grid->gridModel().insertRow(), 2);
    // An untouched new row takes no further rows and goes when it is left.
    key(Qt::Key_Down);
    EXPECT_EQ(model().rowCount(), 3);
    // Up leaves the untouched new row, which is dropped, and lands on record 2.
    key(Qt::Key_Up);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(model().rowCount(), 2);
    EXPECT_EQ(etalons.recNo(), 2);

    // Filled in, Down stores it and appends the next one.
    key(Qt::Key_Down);
    typeCell(QStringLiteral("c"));
    key(Qt::Key_Down);
    EXPECT_EQ(etalons.state(), TableState::Insert);
    EXPECT_EQ(grid->gridModel().insertRow(), 3);
    EXPECT_EQ(row(), 3);
    typeCell(QStringLiteral("d"));
    // Up posts "d" and lands on row 2, whose record holds "c".
    key(Qt::Key_Up);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(storedInjectors(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("c"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, AKeyThatInsertsFromAnOpenEditorStoresItsTextFirst)
{
    // Each key runs against a table holding just "a" and "b".
    for (const int insertKey : {int(Qt::Key_Down), int(Qt::Key_Insert)}) {
        SCOPED_TRACE(insertKey);
        etalons.close();
        etalons.open();
        // Removes every record so only the two added below are stored.
        while (!etalons.isEmpty())
            etalons.remove();
        addEtalons({QStringLiteral("a"), QStringLiteral("b")});
        etalons.last();
        // "n" opens the editor on record 2, replacing "b"; with "ew" the text is "new".
        QTest::keyClick(grid.get(), 'n');
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), QStringLiteral("ew"));
        // The editor does not take the key: the grid inserts.
        QTest::keyClick(editor(), Qt::Key(insertKey));
        EXPECT_EQ(etalons.state(), TableState::Insert);
        // The editor's text is stored in record 2 before the insert, and the editor is closed.
        EXPECT_EQ(storedInjectors(), (QStringList{QStringLiteral("a"), QStringLiteral("new")}));
        EXPECT_EQ(editor(), nullptr);
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, ANewRowLeftIsKeptOnlyWhenSomethingWasPutIntoIt)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    // Defaults of the program's insert reaction are not a change by anyone.
    etalons.afterInsert = [](store::Table &t) { t.setInteger(store::etalons::InjType, 1); };
    etalons.last();
    key(Qt::Key_Down);
    ASSERT_EQ(etalons.state(), TableState::Insert);
    EXPECT_EQ(cell(2, 2), QStringLiteral("1"));
    key(Qt::Key_Up);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(etalons.recordCount(), 2);

    // A value the program's code puts in counts as much as a typed one.
    key(Qt::Key_Insert);
    etalons.setString(store::etalons::Injector, QStringLiteral("by code"));
    key(Qt::Key_Down);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(storedInjectors(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("by code")}));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, InsertedRowIsEditedInPlaceAndStoredOnLeaving)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("c")});
    etalons.setRecNo(2);
    // The new row goes in above record 2, so it takes row 1 and "c" moves to row 2.
    key(Qt::Key_Insert);
    ASSERT_EQ(row(), 1);
    typeCell(QStringLiteral("b"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("b"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("c"));
    // Up posts "b" and moves to row 0, "a".
    key(Qt::Key_Up);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(etalons.recordCount(), 3);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("a"));
    EXPECT_EQ(row(), 0);
}

TEST_F(DBGridTest, CtrlDeleteAsksFirst)
{
    // Answers no first, then yes, each against a fresh "a", "b", "c".
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        etalons.close();
        etalons.open();
        while (!etalons.isEmpty())
            etalons.remove();
        addEtalons({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        messages.questions.clear();
        // The answer given to the confirmation question.
        messages.answer = yes;
        goTo(1, 0);
        key(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(messages.questions, QStringList{QStringLiteral("Delete record?")});
        // With yes, "b" goes, "c" moves up into row 1 and the current row stays 1.
        EXPECT_EQ(model().rowCount(), yes ? 2 : 3);
        EXPECT_EQ(cell(1, 0), yes ? QStringLiteral("c") : QStringLiteral("b"));
        EXPECT_EQ(row(), 1);
    }
    // Delete alone deletes nothing.
    key(Qt::Key_Delete);
    // The two records left after the yes pass are untouched.
    EXPECT_EQ(etalons.recordCount(), 2);
}

TEST_F(DBGridTest, ManyRecordsAreReadOnlyWhereShownAndMovesDoNotReloadThem)
{
    // InjType equals the record number, so the last row's Type cell reads "10000".
    rawUpdate(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                 "INSERT INTO dt_etalon (Injector, InjType) SELECT 'inj' || i, i FROM n"));
    etalons.refresh();
    ASSERT_EQ(model().rowCount(), 10000);
    // No move below may reset the model, which would read the records again.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(etalons.recNo(), 10000);
    key(Qt::Key_Up);
    key(Qt::Key_PageUp);
    etalons.setRecNo(5000);
    // Record 5000 is row 4999.
    EXPECT_EQ(row(), 4999);
    EXPECT_EQ(cell(4999, 0), QStringLiteral("inj5000"));
    EXPECT_EQ(cell(9999, 2), QStringLiteral("10000"));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(DBGridTest, AVeryLongTextIsShownCutAndEditedWhole)
{
    addEtalons({QStringLiteral("a")});
    grid->setColumns({{store::etalons::Comment, QStringLiteral("Comment"), 200}});
    // One character outside the basic plane, taking two UTF-16 units.
    const QString pair = QStringLiteral("\U0001F600");
    struct Case {
        const char *name;
        QString text;
        QString shown;
    };
    // A cell shows at most 1000 units; longer text is cut to 1000 plus an ellipsis, and a pair of
    // surrogates at units 999 and 1000 is dropped whole, leaving 999 characters and the ellipsis.
    const Case cases[] = {
        {"as long as a cell shows", QString(1000, QLatin1Char('x')), QString(1000, QLatin1Char('x'))},
        {"one more", QString(1001, QLatin1Char('x')), QString(1000, QLatin1Char('x')) + QChar(0x2026)},
        {"a pair of surrogates at the cut", QString(999, QLatin1Char('x')) + pair + QStringLiteral("yz"),
         QString(999, QLatin1Char('x')) + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        etalons.edit();
        etalons.setString(store::etalons::Comment, c.text);
        etalons.post();
        EXPECT_EQ(cell(0, 0), c.shown);
        EXPECT_EQ(model().index(0, 0).data(Qt::ToolTipRole).toString(), c.shown);
        // The edit role carries the whole text, however long.
        EXPECT_EQ(model().index(0, 0).data(Qt::EditRole).toString(), c.text);
    }

    // The editor takes the whole text, beyond what a one-line box takes by default.
    const QString memo = QString(40000, QLatin1Char('m'));
    etalons.edit();
    etalons.setString(store::etalons::Comment, memo);
    etalons.post();
    key(Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    // End then "!" gives 40001 characters; Return commits them and the post stores them.
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), QStringLiteral("!"));
    QTest::keyClick(editor(), Qt::Key_Return);
    etalons.post();
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT Comment FROM dt_etalon")).toString(), memo + QLatin1Char('!'));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBGridTest, AClosedTableHasNoRows)
{
    addEtalons({QStringLiteral("a")});
    etalons.close();
    // A closed table shows no rows; Insert and Down then do nothing and report no error.
    EXPECT_EQ(model().rowCount(), 0);
    key(Qt::Key_Insert);
    key(Qt::Key_Down);
    EXPECT_TRUE(messages.errors.isEmpty());
    etalons.open();
    // Reopening shows the record again, with row 0 current.
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_EQ(row(), 0);
}

} // namespace
} // namespace brx::widgets::test
