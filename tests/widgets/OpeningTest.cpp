// The program makes its pages before it opens the store: every control bound
// to a table that is still closed must show the records once it opens.

#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBGrid.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBRadioGroup.h"

#include <QRadioButton>
#include <QToolButton>

namespace brx::widgets::test {
namespace {

// Two etalons are added and only the first is edited, so it alone carries the comment and the
// injector type that the memo and the radio group must show once the table opens.
TEST_F(WidgetsTest, ControlsMadeBeforeTheTableOpensShowItsRecordsOnceItIs)
{
    addEtalons({QStringLiteral("inj-1"), QStringLiteral("inj-2")});
    etalons.edit();
    etalons.setString(store::etalons::Comment, QStringLiteral("first note"));
    etalons.setInteger(store::etalons::InjType, 1);
    etalons.post();
    // The table is closed before any control exists, so each control below is built against a
    // closed table and must catch up when it opens.
    etalons.close();

    DBGrid grid(source);
    grid.setColumns({{store::etalons::Injector, QStringLiteral("Injector"), 120}});
    DBNavigator navigator(source);
    DBMemo memo(source);
    memo.setField(store::etalons::Comment);
    DBRadioGroup group(source);
    group.setItems({{QStringLiteral("A"), QStringLiteral("0")}, {QStringLiteral("B"), QStringLiteral("1")}});
    group.setField(store::etalons::InjType);
    // The grid must be empty while the table is closed, so the two rows counted after the open
    // come from the open itself.
    ASSERT_EQ(grid.model()->rowCount(), 0);

    etalons.open();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), QStringLiteral("inj-2"));
    // After the open the first record is current, which is the one holding the comment and the
    // type.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(navigator.button(DBNavigator::Button::Next)->isEnabled());
    EXPECT_TRUE(navigator.button(DBNavigator::Button::Insert)->isEnabled());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first note"));
    EXPECT_FALSE(memo.isReadOnly());
    // The stored type 1 matches the value "1" of the second item, B, so the group's index is 1.
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_TRUE(group.button(0)->isEnabled());
}

} // namespace
} // namespace brx::widgets::test
