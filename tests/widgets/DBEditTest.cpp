/*
 * Checks a one-line DBEdit bound to the etalons' Injector field through the fixture's data source.
 * It covers showing the current record's text, typed text going into the record buffer, posting on
 * a move or a post, a length limit taken from the field's width, Esc dropping the record's
 * changes, and a closed table. SetUp adds two etalons before the box is made, so each test starts
 * on record 1 showing "first". stored() reads the database directly, which tells posted text from
 * text still in the buffer.
 */
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBEdit.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;

class DBEditTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // Records exist before the box is made, so the box starts on record 1 with "first".
        addEtalons({QStringLiteral("first"), QStringLiteral("second")});
        edit = std::make_unique<DBEdit>(source);
        edit->setField(store::etalons::Injector);
    }

    QString stored(int recNo)
    {
        // Bypasses the table, so only posted values are seen, never the edit buffer.
        return rawValue(db, QStringLiteral("SELECT Injector FROM dt_etalon WHERE RecId = %1").arg(recNo)).toString();
    }

    std::unique_ptr<DBEdit> edit;
};

TEST_F(DBEditTest, ShowsTheCurrentRecordsTextWithoutCountingItAsTyped)
{
    // Qt emits textEdited only for user edits, so a count of zero at the end shows that text shown
    // from records is never taken as typing.
    QSignalSpy edited(edit.get(), &QLineEdit::textEdited);
    EXPECT_EQ(edit->text(), QStringLiteral("first"));
    EXPECT_FALSE(edit->isReadOnly());
    etalons.next();
    EXPECT_EQ(edit->text(), QStringLiteral("second"));
    // This update goes past the table, so the box only shows it after the refresh.
    rawUpdate(db, QStringLiteral("UPDATE dt_etalon SET Injector = 'outside' WHERE RecId = 2"));
    etalons.refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("outside"));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(etalons.state(), TableState::Browse);
}

TEST_F(DBEditTest, TypedTextGoesIntoTheBufferAndIsStoredByAPostOrAMove)
{
    // Moves the cursor to the end without selecting, so "!" is appended: "first" becomes "first!".
    edit->end(false);
    QTest::keyClicks(edit.get(), QStringLiteral("!"));
    EXPECT_EQ(etalons.state(), TableState::Edit);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("first!"));
    EXPECT_EQ(stored(1), QStringLiteral("first"));
    etalons.next();
    EXPECT_EQ(stored(1), QStringLiteral("first!"));

    // Selecting everything first makes the typed "new" replace "second".
    edit->selectAll();
    QTest::keyClicks(edit.get(), QStringLiteral("new"));
    etalons.post();
    EXPECT_EQ(stored(2), QStringLiteral("new"));
    EXPECT_EQ(edit->text(), QStringLiteral("new"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBEditTest, TakesNoMoreCharactersThanTheFieldHolds)
{
    // Injector holds 40 characters.
    edit->selectAll();
    // Five of the 45 characters are dropped, leaving 40.
    QTest::keyClicks(edit.get(), QString(45, QLatin1Char('x')));
    EXPECT_EQ(edit->text(), QString(40, QLatin1Char('x')));
    etalons.post();
    EXPECT_EQ(stored(1), QString(40, QLatin1Char('x')));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBEditTest, TakesAsManyCharactersAsTheOpenStoreHolds)
{
    store::Table clients(db, store::clientTable());
    DataSource clientSource(clients, messages);
    DBEdit email(clientSource);
    email.setField(store::clients::Email);
    // The limit comes from the field's width, 254 here.
    EXPECT_EQ(email.maxLength(), 254);
    // A store made before the e-mail was widened, opened after the box was made.
    store::test::remakeWithoutWidths(db, store::clientTable());
    // Opening the table makes the box read the width again, so maxLength drops from 254 to 30
    // without another setField.
    clients.open();
    EXPECT_EQ(email.maxLength(), 30);
}

TEST_F(DBEditTest, EscDropsTheRecordsChanges)
{
    QTest::keyClicks(edit.get(), QStringLiteral("xyz"));
    ASSERT_EQ(etalons.state(), TableState::Edit);
    // Esc cancels the record, bringing back "first" in the box.
    QTest::keyClick(edit.get(), Qt::Key_Escape);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(edit->text(), QStringLiteral("first"));
    EXPECT_EQ(stored(1), QStringLiteral("first"));
}

TEST_F(DBEditTest, AClosedTableShowsNothingAndTakesNothing)
{
    // Closing the table makes the box read-only and empty; typed text is dropped without an error.
    etalons.close();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClicks(edit.get(), QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(messages.errors.isEmpty());

    // Reopening brings back editing and record 1's text.
    etalons.open();
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QStringLiteral("first"));
}

} // namespace
} // namespace brx::widgets::test
