// Typing into a data grid as a user does, through the window system: a shown
// and active window, mouse clicks on cells and navigator buttons, keys to the
// window, and for refusals a real modal box answered with Enter. What was
// typed must reach the record or stay in its editor; it is never lost.

#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace brx::widgets::test {
namespace {

using store::TableState;
using B = DBNavigator::Button;

constexpr int kNrAvto = 0;
constexpr int kEmail = 1;

// Answers every modal box with Enter on its own window, as a user would, and
// counts them.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                texts << box->findChild<QWidget *>(QStringLiteral("qt_msgbox_label"))->property("text").toString();
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Clients A1, B2, C3 with their e-mail addresses in a grid of number and
// e-mail over a navigator, on a page shown and active.
class DBGridTypingTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        clients.open();
        addClients(clients, {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        for (int recNo = 1; recNo <= 3; ++recNo) {
            clients.setRecNo(recNo);
            clients.edit();
            clients.setString(store::clients::Email, email(recNo));
            clients.post();
        }
    }

    void TearDown() override
    {
        page.reset();
        StoreTest::TearDown();
    }

    static QString email(int recNo) { return QStringLiteral("client%1@example.org").arg(recNo); }

    void showPage(Messages &messages)
    {
        source = std::make_unique<DataSource>(clients, messages);
        page = std::make_unique<QWidget>();
        page->resize(420, 280);
        grid = new DBGrid(*source, page.get());
        grid->setGeometry(0, 0, 420, 200);
        grid->setColumns({{store::clients::NrAvto, QStringLiteral("Number"), 80},
                          {store::clients::Email, QStringLiteral("Email"), 300}});
        nav = new DBNavigator(*source, page.get());
        nav->setGeometry(0, 210, 420, 40);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    QWindow *window() const { return page->windowHandle(); }
    void clickAt(QWidget *w, QPoint p) { QTest::mouseClick(window(), Qt::LeftButton, {}, w->mapTo(page.get(), p)); }
    void clickCell(int row, int column)
    {
        clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
    }
    void clickButton(B b) { clickAt(nav->button(b), nav->button(b)->rect().center()); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(window(), k, mods); }

    QLineEdit *editor() const
    {
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    QString storedEmail(int recNo)
    {
        return rawValue(db, QStringLiteral("SELECT Email FROM dt_klient WHERE Nr = %1").arg(recNo)).toString();
    }
    QString storedNumber(int recNo)
    {
        return rawValue(db, QStringLiteral("SELECT NrAvto FROM dt_klient WHERE Nr = %1").arg(recNo)).toString();
    }
    QString shown(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    store::Table clients{db, store::clientTable()};
    brx::test::RecordedMessages recorded;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<QWidget> page;
    DBGrid *grid = nullptr;
    DBNavigator *nav = nullptr;
};

TEST_F(DBGridTypingTest, ANavigatorActionTakesTheOpenCellsTextFirstOrDropsItWithTheRecord)
{
    struct Case {
        const char *name;
        B button;
        bool stored;  // the typed address reaches the store
        int recNoAfter;
    };
    const Case cases[] = {
        {"post", B::Post, true, 2},
        {"prior", B::Prior, true, 1},
        {"next", B::Next, true, 3},
        {"cancel", B::Cancel, false, 2},
    };
    showPage(recorded);
    const QString typed = QStringLiteral("new.address@example.org");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clients.setRecNo(2);
        clickCell(1, kEmail);
        type(typed);
        ASSERT_NE(editor(), nullptr);
        ASSERT_EQ(clients.state(), TableState::Edit);

        clickButton(c.button);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(clients.state(), TableState::Browse);
        EXPECT_EQ(clients.recNo(), c.recNoAfter);
        EXPECT_EQ(storedEmail(2), c.stored ? typed : email(2));
        EXPECT_EQ(shown(1, kEmail), c.stored ? typed : email(2));

        rawUpdate(db, QStringLiteral("UPDATE dt_klient SET Email = '%1' WHERE Nr = 2").arg(email(2)));
        clients.refresh();
    }
    EXPECT_TRUE(recorded.errors.isEmpty()) << recorded.errors.join(QLatin1Char('\n')).toStdString();
}

// A bound box writes each change into the record at once: a post by the
// navigator has nothing left to take from it.
TEST_F(DBGridTypingTest, TextTypedInABoundBoxIsPostedByTheNavigator)
{
    showPage(recorded);
    auto *box = new DBEdit(*source, page.get());
    box->setGeometry(0, 250, 300, 24);
    box->setField(store::clients::Email);
    box->show();
    clients.setRecNo(2);
    clickAt(box, box->rect().center());
    key(Qt::Key_End);
    type(QStringLiteral(".ru"));
    clickButton(B::Post);
    EXPECT_EQ(storedEmail(2), email(2) + QStringLiteral(".ru"));
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_TRUE(recorded.errors.isEmpty());
}

TEST_F(DBGridTypingTest, ARefusedCellKeepsItsTextAndItsPlaceWithOneBoxPerAction)
{
    BoxMessages boxes;
    showPage(boxes);
    BoxAnswerer user;
    // Registration numbers hold 12 characters.
    const QString tooLong = QStringLiteral("B23456789012345");
    clients.setRecNo(2);
    clickCell(1, kNrAvto);
    type(tooLong);
    key(Qt::Key_Return);
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_TRUE(user.texts.front().contains(QLatin1String("12"))) << user.texts.front().toStdString();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), tooLong);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("B2"));

    // Every way of leaving the cell says it again, once, and stays.
    struct Leave {
        const char *name;
        std::function<void()> act;
    };
    const Leave leaves[] = {
        {"down key", [&] { key(Qt::Key_Down); }},
        {"tab key", [&] { key(Qt::Key_Tab); }},
        {"click on another row", [&] { clickCell(0, kEmail); }},
        {"navigator post", [&] { clickButton(B::Post); }},
        {"navigator next", [&] { clickButton(B::Next); }},
    };
    for (const Leave &l : leaves) {
        SCOPED_TRACE(l.name);
        const qsizetype before = user.texts.size();
        l.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(user.texts.size(), before + 1);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->text(), tooLong);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, kNrAvto));
        EXPECT_EQ(clients.recNo(), 2);
        EXPECT_EQ(clients.state(), TableState::Edit);
    }
    EXPECT_EQ(storedNumber(2), QStringLiteral("B2"));

    // Put right, the same actions go through.
    ASSERT_NE(editor(), nullptr);
    clickAt(editor(), editor()->rect().center());
    key(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    const qsizetype boxesBefore = user.texts.size();
    clickButton(B::Post);
    EXPECT_EQ(user.texts.size(), boxesBefore);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_EQ(storedNumber(2), tooLong.left(12));
}

TEST_F(DBGridTypingTest, AnOldStoresEmailRefusesAThirtyFirstCharacterAndKeepsIt)
{
    clients.close();
    store::test::remakeWithoutWidths(db, store::clientTable());
    clients.open();
    addClients(clients, {QStringLiteral("A1")});
    showPage(recorded);
    const QString address = QStringLiteral("a.rather.long.name@example.org"); // 30 characters
    clickCell(0, kEmail);
    type(address + QLatin1Char('x'));
    key(Qt::Key_Return);
    ASSERT_EQ(recorded.errors.size(), 1);
    EXPECT_TRUE(recorded.errors.front().contains(QLatin1String("longer than 30")))
        << recorded.errors.front().toStdString();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), address + QLatin1Char('x'));

    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    clickButton(B::Post);
    EXPECT_EQ(storedEmail(clients.asInteger(store::clients::Nr)), address);
    EXPECT_EQ(recorded.errors.size(), 1);
}

TEST_F(DBGridTypingTest, EscDropsARefusedText)
{
    showPage(recorded);
    clients.setRecNo(2);
    clickCell(1, kNrAvto);
    type(QStringLiteral("B23456789012345"));
    key(Qt::Key_Return);
    ASSERT_EQ(recorded.errors.size(), 1);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shown(1, kNrAvto), QStringLiteral("B2"));
    // Then Esc in the grid drops the record's changes, as always.
    key(Qt::Key_Escape);
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_EQ(recorded.errors.size(), 1);
}

} // namespace
} // namespace brx::widgets::test

namespace brx::widgets::test {
namespace {

// The navigator's insert puts the keys into the new row, wherever the focus
// was before (a page's tab, another box): a user types straight after it, and
// the first record of an empty list has no cell to click first.
TEST_F(DBGridTypingTest, WhatIsTypedAfterTheNavigatorsInsertLandsInTheNewRow)
{
    rawUpdate(db, QStringLiteral("DELETE FROM dt_klient"));
    clients.refresh();
    showPage(recorded);
    auto *elsewhere = new QLineEdit(page.get());
    elsewhere->setGeometry(0, 250, 100, 24);
    elsewhere->show();
    elsewhere->setFocus();
    clickButton(B::Insert);
    type(QStringLiteral("A9"));
    key(Qt::Key_Tab);
    type(QStringLiteral("a@b.cd"));
    clickButton(B::Post);
    EXPECT_EQ(clients.state(), TableState::Browse);
    ASSERT_EQ(clients.recordCount(), 1);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("A9"));
    EXPECT_EQ(clients.asString(store::clients::Email), QStringLiteral("a@b.cd"));
    EXPECT_TRUE(elsewhere->text().isEmpty());
    EXPECT_TRUE(recorded.errors.isEmpty()) << recorded.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBGridTypingTest, ANewRecordIsTypedFromItsInsertColumnWhereverTheUserWas)
{
    showPage(recorded);
    grid->setInsertColumn(0);
    clickCell(1, 1); // in the e-mail column
    clickButton(B::Insert);
    type(QStringLiteral("D4"));
    clickButton(B::Post);
    EXPECT_EQ(clients.state(), TableState::Browse);
    EXPECT_EQ(clients.asString(store::clients::NrAvto), QStringLiteral("D4"));
    EXPECT_TRUE(clients.asString(store::clients::Email).isEmpty());
    EXPECT_TRUE(recorded.errors.isEmpty()) << recorded.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace brx::widgets::test
