/*
 * Tests a memo bound to the etalons Comment field: it shows the current record's text, turns the
 * user's typing into an edit that a move or a post stores, and drops that edit on Esc. A closed
 * table makes it read-only and empty. The fixture posts two comments and puts record 1 current
 * before the memo is built. The long-line tests check that a very long line is shown as several
 * blocks of at most kPiece characters, while text() and the field always hold it as one line.
 * Edits at a break between blocks must act as they would on the whole line.
 */
#include "tests/support/LongText.h"
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNavigator.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTest>

#include <functional>
#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;

class DBMemoTest : public WidgetsTest {
protected:
    // Each comment goes through edit and post, so both are stored before the memo exists; first()
    // then makes the memo start on "first\nnote".
    void SetUp() override
    {
        WidgetsTest::SetUp();
        addEtalons({QStringLiteral("a"), QStringLiteral("b")});
        setComment(1, QStringLiteral("first\nnote"));
        setComment(2, QStringLiteral("second"));
        etalons.first();
        memo = std::make_unique<DBMemo>(source);
        memo->setField(store::etalons::Comment);
    }

    // Moves the current record to recNo as a side effect, so callers that need another record move
    // back afterwards.
    void setComment(int recNo, const QString &text)
    {
        etalons.setRecNo(recNo);
        etalons.edit();
        etalons.setString(store::etalons::Comment, text);
        etalons.post();
    }

    // Reads the column by raw SQL, so it shows only what was posted, not a pending edit; recNo is
    // used as the RecId.
    QString stored(int recNo)
    {
        return rawValue(db, QStringLiteral("SELECT Comment FROM dt_etalon WHERE RecId = %1").arg(recNo)).toString();
    }

    std::unique_ptr<DBMemo> memo;
};

TEST_F(DBMemoTest, ShowsTheCurrentRecordsText)
{
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first\nnote"));
    EXPECT_FALSE(memo->isReadOnly());
    etalons.next();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("second"));
    // A change made elsewhere shows too.
    setComment(2, QStringLiteral("changed"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("changed"));
    EXPECT_EQ(etalons.state(), TableState::Browse);
}

// The field holds the typed text at once while the stored column keeps the old one until next() or
// the navigator's Post.
TEST_F(DBMemoTest, TypedTextIsStoredByAMoveOrAPost)
{
    // Going to the end first makes "s!" append: "first\nnote" + "s!" gives "first\nnotes!".
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), QStringLiteral("s!"));
    EXPECT_EQ(etalons.state(), TableState::Edit);
    EXPECT_EQ(etalons.asString(store::etalons::Comment), QStringLiteral("first\nnotes!"));
    EXPECT_EQ(stored(1), QStringLiteral("first\nnote"));

    etalons.next();
    EXPECT_EQ(stored(1), QStringLiteral("first\nnotes!"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("second"));

    DBNavigator nav(source);
    // Selecting all makes the typed "new" replace "second" instead of joining it.
    memo->selectAll();
    QTest::keyClicks(memo.get(), QStringLiteral("new"));
    nav.click(DBNavigator::Button::Post);
    EXPECT_EQ(stored(2), QStringLiteral("new"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("new"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBMemoTest, EscDropsTheRecordsChanges)
{
    QTest::keyClicks(memo.get(), QStringLiteral("xyz"));
    ASSERT_EQ(etalons.state(), TableState::Edit);
    QTest::keyClick(memo.get(), Qt::Key_Escape);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first\nnote"));
    EXPECT_EQ(stored(1), QStringLiteral("first\nnote"));
}

// A closed table leaves the memo read-only, so typed keys change nothing and report no error;
// reopening reloads record 1.
TEST_F(DBMemoTest, AClosedTableShowsNothingAndTakesNothing)
{
    etalons.close();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QString());
    QTest::keyClicks(memo.get(), QStringLiteral("x"));
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_TRUE(messages.errors.isEmpty());

    etalons.open();
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("first\nnote"));
}

TEST_F(DBMemoTest, AnInsertedRecordStartsEmptyAndKeepsItsText)
{
    etalons.insert();
    EXPECT_EQ(memo->toPlainText(), QString());
    QTest::keyClicks(memo.get(), QStringLiteral("fresh"));
    etalons.post();
    EXPECT_EQ(stored(3), QStringLiteral("fresh"));
}

// Loading another record's text or a change posted elsewhere emits no textEdited; each typed key
// emits one, so "ab" gives two.
TEST_F(DBMemoTest, OnlyTheUsersTypingCountsAsAnEdit)
{
    QSignalSpy edited(memo.get(), &DBMemo::textEdited);
    // Another record's text, or a change made elsewhere, is shown, not typed.
    etalons.next();
    setComment(1, QStringLiteral("elsewhere"));
    etalons.first();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("elsewhere"));
    EXPECT_EQ(edited.count(), 0);

    QTest::keyClicks(memo.get(), QStringLiteral("ab"));
    EXPECT_EQ(edited.count(), 2);
}

using brx::test::longLine;

// A line of exactly kLongLine characters still stays one block: "first line", the x line, the
// empty line and "last" make four.
TEST_F(DBMemoTest, LinesOfANormalLengthShowAsTheyAre)
{
    const QString text = QStringLiteral("first line\n") + QString(DBMemo::kLongLine, QLatin1Char('x')) +
                         QStringLiteral("\n\nlast");
    setComment(1, text);
    EXPECT_EQ(memo->toPlainText(), text);
    EXPECT_EQ(memo->document()->blockCount(), 4);
    EXPECT_EQ(memo->text(), text);
}

// The "\r\n" after head comes back as "\n" in text(), so asStored, not text, is the expected
// value. Each block's length counts its end marker, hence kPiece + 1.
TEST_F(DBMemoTest, AVeryLongLineShowsInPiecesAndIsStoredWhole)
{
    const QString line = longLine(1000000);
    const QString text = QStringLiteral("head\r\n") + line + QStringLiteral("\ntail");
    setComment(1, text);
    // Shown in pieces, but never more than one to a break.
    EXPECT_GT(memo->document()->blockCount(), 3 + line.size() / DBMemo::kPiece);
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.length(), DBMemo::kPiece + 1);
    const QString asStored = QStringLiteral("head\n") + line + QStringLiteral("\ntail");
    EXPECT_EQ(memo->text(), asStored);
    EXPECT_EQ(etalons.state(), TableState::Browse);

    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), QStringLiteral("!"));
    etalons.post();
    EXPECT_EQ(stored(1), asStored + QLatin1Char('!'));
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The paste lands right after "note", giving "notea", and a single Ctrl+Z removes all of it from
// both the memo and the field.
TEST_F(DBMemoTest, ALongLinePastedIsLaidInPiecesAndUndoneWhole)
{
    const QString line = longLine(1000000);
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("a\r\n") + line + QStringLiteral("\nz"));
    memo->paste();
    EXPECT_GT(memo->document()->blockCount(), line.size() / DBMemo::kPiece);
    const QString pasted = QStringLiteral("first\nnotea\n") + line + QStringLiteral("\nz");
    EXPECT_EQ(memo->text(), pasted);
    EXPECT_EQ(etalons.asString(store::etalons::Comment), pasted);

    QTest::keyClick(memo.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->text(), QStringLiteral("first\nnote"));
    EXPECT_EQ(etalons.asString(store::etalons::Comment), QStringLiteral("first\nnote"));
}

TEST_F(DBMemoTest, EditsAtABreakBetweenPiecesChangeTheLineAsTheyWouldAWholeOne)
{
    const QString line = longLine(3 * DBMemo::kLongLine);
    setComment(1, line);
    // Where the second piece begins, in the line.
    const int brk = memo->document()->findBlockByNumber(1).position() - 1;
    ASSERT_GT(brk, 0);
    // Line indexes past brk are shifted by one for the break: index brk + 3 maps to document
    // position brk + 4.
    const auto at = [&](int lineIndex) {
        // Positions in the document run one ahead per break before them.
        QTextCursor c(memo->document());
        c.setPosition(lineIndex + (lineIndex > brk ? 1 : 0));
        return c;
    };
    const auto keys = [&](int lineIndex, std::initializer_list<Qt::Key> ks) {
        memo->setTextCursor(at(lineIndex));
        for (Qt::Key k : ks)
            QTest::keyClick(memo.get(), k);
    };
    // Puts the cursor at the start of the second block, which is line index brk.
    const auto piece2 = [&] {
        QTextCursor c(memo->document()->findBlockByNumber(1));
        return c;
    };
    struct Case {
        const char *name;
        std::function<void()> edit;
        QString expected;
    };
    const Case cases[] = {
        {"backspace at the start of a piece",
         [&] {
             memo->setTextCursor(piece2());
             QTest::keyClick(memo.get(), Qt::Key_Backspace);
         },
         QString(line).remove(brk - 1, 1)},
        {"delete at the end of a piece", [&] { keys(brk, {Qt::Key_Delete}); }, QString(line).remove(brk, 1)},
        {"typing at the start of a piece",
         [&] {
             memo->setTextCursor(piece2());
             QTest::keyClicks(memo.get(), QStringLiteral("Z"));
         },
         QString(line).insert(brk, QLatin1Char('Z'))},
        {"enter at the start of a piece",
         [&] {
             memo->setTextCursor(piece2());
             QTest::keyClick(memo.get(), Qt::Key_Return);
         },
         QString(line).insert(brk, QLatin1Char('\n'))},
        {"enter inside a piece, then typing after it", [&] { keys(brk + 10, {Qt::Key_Return, Qt::Key_Q}); },
         QString(line).insert(brk + 10, QStringLiteral("\nq"))},
        {"enter undone", [&] {
             keys(brk + 10, {Qt::Key_Return});
             QTest::keyClick(memo.get(), Qt::Key_Z, Qt::ControlModifier);
         },
         line},
        {"two lines pasted into a piece",
         [&] {
             memo->setTextCursor(at(brk + 5));
             QApplication::clipboard()->setText(QStringLiteral("p\nq"));
             memo->paste();
         },
         QString(line).insert(brk + 5, QStringLiteral("p\nq"))},
        {"a selection across a break cut and pasted back",
         [&] {
             QTextCursor c = at(brk - 3);
             c.setPosition(at(brk + 3).position(), QTextCursor::KeepAnchor);
             memo->setTextCursor(c);
             memo->cut();
             EXPECT_EQ(QApplication::clipboard()->text(), line.mid(brk - 3, 6));
             memo->moveCursor(QTextCursor::End);
             memo->paste();
         },
         QString(line).remove(brk - 3, 6) + line.mid(brk - 3, 6)},
    };
    // cancel() drops the previous case's edit, so every case starts from the stored line, which
    // the ASSERT confirms the memo shows again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        etalons.cancel();
        ASSERT_EQ(memo->text(), line);
        c.edit();
        EXPECT_EQ(memo->text(), c.expected);
        EXPECT_EQ(etalons.asString(store::etalons::Comment), c.expected);
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

} // namespace
} // namespace brx::widgets::test
