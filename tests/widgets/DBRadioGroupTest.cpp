/*
 * Tests a radio group bound to InjType whose three items carry the values "1", "2" and "3". The
 * checked item follows the stored value, and the index is -1 when no item matches, the field is
 * empty or the table is closed. A click or setItemIndex writes the item's value into the record. A
 * value the field cannot take is reported as an error and leaves the field unchanged.
 */
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBRadioGroup.h"

#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

namespace brx::widgets::test {
namespace {

using store::TableState;

class DBRadioGroupTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        addEtalons({QStringLiteral("a"), QStringLiteral("b")});
        group = std::make_unique<DBRadioGroup>(source);
        group->setTitle(QStringLiteral("Injector type"));
        group->setField(store::etalons::InjType);
        group->setItems({{QStringLiteral("Petrol"), QStringLiteral("1")},
                         {QStringLiteral("Diesel"), QStringLiteral("2")},
                         {QStringLiteral("Gas"), QStringLiteral("3")}});
    }

    // With nullopt the field is cleared instead of set, so the "no value" case can be stored; the
    // record is posted either way.
    void setType(int recNo, std::optional<int> type)
    {
        etalons.setRecNo(recNo);
        etalons.edit();
        if (type)
            etalons.setInteger(store::etalons::InjType, *type);
        else
            etalons.clearField(store::etalons::InjType);
        etalons.post();
    }

    std::unique_ptr<DBRadioGroup> group;
};

TEST_F(DBRadioGroupTest, ChecksTheItemOfTheStoredValue)
{
    struct Case {
        const char *name;
        std::optional<int> stored;
        int item;
    };
    // The index is the position of the item whose value equals the stored one: 2 gives index 1, 3
    // gives 2. Zero is a real value but matches no item.
    const Case cases[] = {
        {"a value of an item", 2, 1},
        {"another one", 3, 2},
        {"no value", std::nullopt, -1},
        {"a value no item has", 7, -1},
        {"zero, which is a value", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setType(1, c.stored);
        EXPECT_EQ(group->itemIndex(), c.item);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(group->button(i)->isChecked(), i == c.item);
    }
}

TEST_F(DBRadioGroupTest, FollowsTheCurrentRecord)
{
    setType(1, 1);
    setType(2, 3);
    etalons.first();
    EXPECT_EQ(group->itemIndex(), 0);
    etalons.next();
    EXPECT_EQ(group->itemIndex(), 2);
    // A new record has no value, so nothing is checked; cancel returns to record 2 and its item 2.
    etalons.insert();
    EXPECT_EQ(group->itemIndex(), -1);
    etalons.cancel();
    EXPECT_EQ(group->itemIndex(), 2);
    etalons.close();
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_FALSE(group->button(0)->isEnabled());
}

TEST_F(DBRadioGroupTest, AClickStoresTheItemsValue)
{
    setType(1, 1);
    etalons.first();
    // The mouse click lands at the button's centre, which needs the group shown.
    group->show(); // a click needs the buttons laid out
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    EXPECT_EQ(etalons.state(), TableState::Edit);
    EXPECT_EQ(etalons.value(store::etalons::InjType), QVariant(3));
    EXPECT_EQ(group->itemIndex(), 2);
    EXPECT_FALSE(group->button(0)->isChecked());

    // Clicking the checked item again keeps it.
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), 2);

    // The record is already in Edit from the click, so the value "2" goes straight into the field
    // and is stored by the post.
    group->setItemIndex(1);
    EXPECT_EQ(etalons.asInteger(store::etalons::InjType), 2);
    etalons.post();
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT InjType FROM dt_etalon WHERE RecId = 1")).toInt(), 2);
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DBRadioGroupTest, AValueTheFieldCannotTakeIsShownAsAnError)
{
    // The only item's value "n/a" is not a number, so choosing it reports one error, unchecks the
    // group and keeps the stored 1.
    group->setItems({{QStringLiteral("Unknown"), QStringLiteral("n/a")}});
    setType(1, 1);
    group->setItemIndex(0);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(etalons.asInteger(store::etalons::InjType), 1);
}

} // namespace
} // namespace brx::widgets::test
