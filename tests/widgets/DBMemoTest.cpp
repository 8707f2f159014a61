#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNavigator.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;

class DBMemoTest : public WidgetsTest {
protected:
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

    void setComment(int recNo, const QString &text)
    {
        etalons.setRecNo(recNo);
        etalons.edit();
        etalons.setString(store::etalons::Comment, text);
        etalons.post();
    }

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

TEST_F(DBMemoTest, TypedTextIsStoredByAMoveOrAPost)
{
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo.get(), QStringLiteral("s!"));
    EXPECT_EQ(etalons.state(), TableState::Edit);
    EXPECT_EQ(etalons.asString(store::etalons::Comment), QStringLiteral("first\nnotes!"));
    EXPECT_EQ(stored(1), QStringLiteral("first\nnote"));

    etalons.next();
    EXPECT_EQ(stored(1), QStringLiteral("first\nnotes!"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("second"));

    DBNavigator nav(source);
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

} // namespace
} // namespace brx::widgets::test
