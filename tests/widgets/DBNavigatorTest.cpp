/*
 * Tests the navigator's ten buttons: their names, texts and hints, the Russian translation, and
 * which buttons are enabled in each table state. It also checks what each click does to the
 * current record, the state and the stored Injector values. Delete asks a question first, and the
 * test's messages.answer decides whether it goes ahead. A refused post keeps the insert open.
 * enabled() walks kAll, so the expected lists are compared in row order.
 */
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBNavigator.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;
using B = DBNavigator::Button;

// Row order of the buttons; both the names in the first test and enabled() depend on this order.
const B kAll[] = {B::First, B::Prior, B::Next, B::Last,   B::Insert,
                  B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh};

class DBNavigatorTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        nav = std::make_unique<DBNavigator>(source);
    }

    // The enabled buttons by name, in their row order.
    QStringList enabled() const
    {
        QStringList out;
        for (B b : kAll)
            if (nav->button(b)->isEnabled())
                out << nav->button(b)->objectName();
        return out;
    }

    std::unique_ptr<DBNavigator> nav;
};

TEST_F(DBNavigatorTest, TenNamedButtonsWithHints)
{
    const QStringList names = {QStringLiteral("First"),  QStringLiteral("Prior"), QStringLiteral("Next"),
                               QStringLiteral("Last"),   QStringLiteral("Insert"), QStringLiteral("Delete"),
                               QStringLiteral("Edit"),   QStringLiteral("Post"),  QStringLiteral("Cancel"),
                               QStringLiteral("Refresh")};
    // Counting every QToolButton child shows the navigator has exactly the ten and no others.
    const auto buttons = nav->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QToolButton *b = nav->button(kAll[i]);
        EXPECT_EQ(b->objectName(), names[i]);
        EXPECT_FALSE(b->text().isEmpty());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
}

TEST_F(DBNavigatorTest, HintsAndTheDeleteQuestionSpeakRussian)
{
    // The translator is installed before the navigator is built and removed before the checks, so
    // the hints must have been translated when the navigator was made. The delete question is
    // asked while it is still installed.
    QTranslator russian;
    ASSERT_TRUE(russian.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translations/brx_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    DBNavigator translated(source);
    addEtalons({QStringLiteral("a")});
    // A "no" answer keeps the record, so only the question's text is checked.
    messages.answer = false;
    translated.click(B::Delete);
    QCoreApplication::removeTranslator(&russian);

    EXPECT_EQ(translated.button(B::First)->toolTip(), QStringLiteral("Первая запись"));
    EXPECT_EQ(translated.button(B::Post)->toolTip(), QStringLiteral("Сохранить изменения"));
    EXPECT_EQ(translated.button(B::Refresh)->toolTip(), QStringLiteral("Обновить данные"));
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("Удалить запись?")});
}

TEST_F(DBNavigatorTest, ButtonsAreEnabledWhereTheyMakeSense)
{
    struct Case {
        const char *name;
        QStringList records;
        std::function<void(store::Table &)> setUp;
        QStringList enabled;
    };
    const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList browse = {QStringLiteral("Insert"), QStringLiteral("Delete"), QStringLiteral("Edit"),
                                QStringLiteral("Refresh")};
    const QStringList moves = {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                               QStringLiteral("Last")};
    const QStringList editing = {QStringLiteral("Post"), QStringLiteral("Cancel")};
    // moves.mid(2) is Next and Last, and mid(0, 2) is First and Prior; while editing, Post and
    // Cancel replace the browse buttons but the moves stay enabled.
    const Case cases[] = {
        {"closed", three, [](store::Table &t) { t.close(); }, {}},
        {"empty", {}, [](store::Table &) {}, {QStringLiteral("Insert"), QStringLiteral("Refresh")}},
        {"at the first record", three, [](store::Table &t) { t.first(); }, moves.mid(2) + browse},
        {"in the middle", three, [](store::Table &t) { t.setRecNo(2); }, moves + browse},
        {"at the last record", three, [](store::Table &t) { t.last(); }, moves.mid(0, 2) + browse},
        {"the only record", {QStringLiteral("a")}, [](store::Table &) {}, browse},
        {"editing in the middle", three, [](store::Table &t) { t.setRecNo(2); t.edit(); }, moves + editing},
        {"inserting into an empty table", {}, [](store::Table &t) { t.insert(); }, editing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have closed the table or left an edit or insert open, so each case
        // reopens it, cancels and empties it before adding its own records.
        if (!etalons.isActive())
            etalons.open();
        etalons.cancel();
        while (!etalons.isEmpty())
            etalons.remove();
        addEtalons(c.records);
        c.setUp(etalons);
        EXPECT_EQ(enabled(), c.enabled);
    }
}

TEST_F(DBNavigatorTest, EachButtonDoesItsAction)
{
    struct Case {
        B button;
        int startRecNo;
        bool startEditing; // Injector of the start record set to "typed" first
        int recNo;
        TableState state;
        QStringList stored;
    };
    const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Delete on record 2 of three leaves recNo 2, which is then "c". Next while editing shows that
    // a move posts "typed", and Cancel shows that it is dropped.
    const Case cases[] = {
        {B::First, 3, false, 1, TableState::Browse, abc},
        {B::Prior, 3, false, 2, TableState::Browse, abc},
        {B::Next, 1, false, 2, TableState::Browse, abc},
        {B::Last, 1, false, 3, TableState::Browse, abc},
        {B::Next, 1, true, 2, TableState::Browse, {QStringLiteral("typed"), QStringLiteral("b"), QStringLiteral("c")}},
        {B::Insert, 2, false, 2, TableState::Insert, abc},
        {B::Delete, 2, false, 2, TableState::Browse, {QStringLiteral("a"), QStringLiteral("c")}},
        {B::Edit, 2, false, 2, TableState::Edit, abc},
        {B::Post, 2, true, 2, TableState::Browse, {QStringLiteral("a"), QStringLiteral("typed"), QStringLiteral("c")}},
        {B::Cancel, 2, true, 2, TableState::Browse, abc},
        {B::Refresh, 2, false, 2, TableState::Browse, abc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(nav->button(c.button)->objectName().toStdString() + (c.startEditing ? " editing" : ""));
        etalons.cancel();
        while (!etalons.isEmpty())
            etalons.remove();
        addEtalons(abc);
        etalons.setRecNo(c.startRecNo);
        if (c.startEditing)
            source.setText(store::etalons::Injector, QStringLiteral("typed"));
        nav->click(c.button);
        EXPECT_EQ(etalons.recNo(), c.recNo);
        EXPECT_EQ(etalons.state(), c.state);
        EXPECT_EQ(storedInjectors(), c.stored);
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

// With no translator the question is in English. "No" keeps both records, and "yes" deletes the
// current first record, leaving "b".
TEST_F(DBNavigatorTest, DeleteAsksAndDeletesOnlyOnYes)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    messages.answer = false;
    nav->click(B::Delete);
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(etalons.recordCount(), 2);
    messages.answer = true;
    nav->click(B::Delete);
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(storedInjectors(), QStringList{QStringLiteral("b")});
}

// At record 1 and not editing, Post and Prior are disabled, so clicking them leaves the state, the
// position and bof() unchanged.
TEST_F(DBNavigatorTest, DisabledButtonsDoNothing)
{
    addEtalons({QStringLiteral("a"), QStringLiteral("b")});
    nav->click(B::Post);
    nav->click(B::Prior);
    EXPECT_EQ(etalons.state(), TableState::Browse);
    EXPECT_EQ(etalons.recNo(), 1);
    EXPECT_TRUE(etalons.bof());
}

// A second client with the existing number A1 is refused on Post. One error is reported and the
// record stays in Insert with the typed number, so Post stays enabled and Insert disabled. Cancel
// then leaves the one stored client.
TEST_F(DBNavigatorTest, ARefusedPostIsShownAndTheInsertStays)
{
    store::Table clients(db, store::clientTable());
    clients.open();
    addClients(clients, {QStringLiteral("A1")});
    DataSource clientSource(clients, messages);
    DBNavigator clientNav(clientSource);

    clientNav.click(B::Insert);
    clients.setString(store::clients::NrAvto, QStringLiteral("A1"));
    clientNav.click(B::Post);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(messages.errors.front().isEmpty());
    EXPECT_EQ(clients.state(), TableState::Insert);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("A1"));
    EXPECT_TRUE(clientNav.button(B::Post)->isEnabled());
    EXPECT_FALSE(clientNav.button(B::Insert)->isEnabled());

    clientNav.click(B::Cancel);
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_EQ(clients.recordCount(), 1);
}

} // namespace
} // namespace brx::widgets::test
