/*
 * Runs the same checks on every text control bound to a field, DBEdit and DBMemo, through a table
 * of factories and text readers. A control added to kControls is covered by each test here. The
 * test shows that text the field cannot hold is refused with an error naming that text and the box
 * shows the record's value again, while acceptable text goes straight into the record.
 */
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"

#include <QTest>

#include <functional>
#include <memory>

namespace brx::widgets::test {
namespace {

// Makes a Box, binds it to field and returns it as a QWidget, so both control types fit the same
// std::function.
template <class Box>
std::unique_ptr<QWidget> bound(DataSource &source, const QString &field)
{
    auto box = std::make_unique<Box>(source);
    box->setField(field);
    return box;
}

// Each text control bound to a field, as the binding they share sees it.
struct Control {
    const char *name;
    std::function<std::unique_ptr<QWidget>(DataSource &, const QString &field)> make;
    // The controls expose their text differently; the static_cast relies on make having built that
    // type.
    std::function<QString(QWidget &)> text;
};

const Control kControls[] = {
    {"DBEdit", bound<DBEdit>, [](QWidget &w) { return static_cast<DBEdit &>(w).text(); }},
    {"DBMemo", bound<DBMemo>, [](QWidget &w) { return static_cast<DBMemo &>(w).toPlainText(); }},
};

using DBFieldBindingTest = WidgetsTest;

TEST_F(DBFieldBindingTest, ARefusedChangeShowsTheErrorAndTheRecordsTextAgain)
{
    addEtalons({QStringLiteral("a")});
    etalons.edit();
    etalons.setInteger(store::etalons::InjType, 3);
    etalons.post();
    // The record keeps InjType 3 in Browse state, and each pass cancels its change, so every
    // control starts from the same value.
    for (const Control &c : kControls) {
        SCOPED_TRACE(c.name);
        // Cleared per control so the size checks count only this control's errors.
        messages.errors.clear();
        const std::unique_ptr<QWidget> box = c.make(source, store::etalons::InjType);
        ASSERT_EQ(c.text(*box), QStringLiteral("3"));

        // The field holds whole numbers: a letter is refused.
        QTest::keyClick(box.get(), Qt::Key_End);
        QTest::keyClicks(box.get(), QStringLiteral("x"));
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors.front().contains(QLatin1String("3x"))) << messages.errors.front().toStdString();
        EXPECT_EQ(c.text(*box), QStringLiteral("3"));
        EXPECT_EQ(etalons.asInteger(store::etalons::InjType), 3);

        // What the field can hold is taken.
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box.get(), QStringLiteral("5"));
        EXPECT_EQ(etalons.asInteger(store::etalons::InjType), 5);
        EXPECT_EQ(c.text(*box), QStringLiteral("5"));
        // Still one error: the accepted 5 adds none.
        EXPECT_EQ(messages.errors.size(), 1);
        // Drops the 5, so the next control again shows the posted 3.
        etalons.cancel();
    }
}

} // namespace
} // namespace brx::widgets::test
