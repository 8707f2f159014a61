// The main window's keys: each does its action from the keyboard, shows in
// its control's tooltip, and takes no key that a control of the window uses.

#include "app/Shortcuts.h"
#include "clients/ClientPage.h"
#include "report/Mail.h"
#include "report/ReportPreview.h"
#include "report/VisitReport.h"
#include "store/Fields.h"
#include "store/Table.h"
#include "tests/support/FormMainHarness.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "view/TerminalPage.h"
#include "widgets/StringGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QSpontaneKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace brx;

namespace {

struct NotedTransport : MailTransport {
    QList<MailMessage> sent;
    void send(const MailAccount &, const MailMessage &m) override { sent << m; }
};

// The main window shown and active on a store with a client, its visit of
// today and an etalon, with a mail account and the working folder its own.
class ShortcutsTest : public ::testing::Test, protected test::FormMainHarness {
protected:
    void SetUp() override
    {
        makeStore([](store::Database &db) {
            store::Table kl(db, store::clientTable());
            kl.open();
            kl.insert();
            kl.setString(store::clients::NrAvto, QStringLiteral("А123ВС 69"));
            kl.setString(store::clients::Email, QStringLiteral("client@brx.test"));
            kl.post();
            store::Table data(db, store::visitTable());
            data.open();
            data.insert();
            data.setInteger(store::visits::Nr, kl.asInteger(store::clients::Nr));
            data.setDateTime(store::visits::Date, store::nowToSecond());
            data.post();
            store::Table et(db, store::etalonTable());
            et.open();
            et.insert();
            et.setString(store::etalons::Injector, QStringLiteral("Inj 1"));
            et.post();
        });
        QFile ini(dir.filePath(QStringLiteral("mail.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[account]\naddress=service@brx.test\npassword=secret\n");
        ini.close();
        // The report lands in Data/ of the working folder.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        mailTransport = &transport;
        form = start();
        ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
        form->show();
        activate();
        pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(previousFolder);
    }

    void activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QShortcut *shortcut(const char *name) { return form->findChild<QShortcut *>(QString::fromLatin1(name)); }
    int visitCount() { return form->store().TableData.recordCount(); }

    QString previousFolder;
    NotedTransport transport;
    std::unique_ptr<FormMain> form;
    QTabWidget *pages = nullptr;
};

} // namespace

TEST_F(ShortcutsTest, EachKeyDoesItsActionAndShowsInItsTooltip)
{
    ClientPage &client = form->clientPage();
    QWidget *insertVisit = client.DBNavigator3->button(DBNavigator::Button::Insert);
    int visits = 0;
    const struct {
        const char *name;
        QKeyCombination keys;
        int fromPage;
        std::function<QString()> tooltip; // where the key is shown
        std::function<void()> check;
    } cases[] = {
        {"ShortcutTerminal", Qt::CTRL | Qt::Key_1, 2, [&] { return pages->tabToolTip(0); },
         [&] { EXPECT_EQ(pages->currentIndex(), 0); }},
        {"ShortcutEtalon", Qt::CTRL | Qt::Key_2, 0, [&] { return pages->tabToolTip(1); },
         [&] { EXPECT_EQ(pages->currentIndex(), 1); }},
        {"ShortcutClient", Qt::CTRL | Qt::Key_3, 0, [&] { return pages->tabToolTip(2); },
         [&] { EXPECT_EQ(pages->currentIndex(), 2); }},
        // From the Terminal page, where the curves to keep are: the new visit is shown.
        {"ShortcutNewVisit", Qt::CTRL | Qt::Key_N, 0, [&] { return insertVisit->toolTip(); },
         [&] {
             EXPECT_EQ(visitCount(), visits + 1);
             EXPECT_EQ(pages->currentIndex(), 2);
         }},
        {"ShortcutEmail", Qt::CTRL | Qt::Key_M, 0, [&] { return client.BitBtnEmail->toolTip(); },
         [&] {
             ASSERT_EQ(transport.sent.size(), 1) << messages.all().join('|').toStdString();
             QFile written(dir.filePath(QStringLiteral("Data/Report.pdf")));
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             EXPECT_EQ(transport.sent[0].attachment->data, written.readAll());
         }},
        {"ShortcutReport", Qt::CTRL | Qt::Key_R, 1, [&] { return client.BitBtnReport->toolTip(); },
         [&] {
             ASSERT_NE(form->visitReport()->preview(), nullptr);
             EXPECT_TRUE(form->visitReport()->preview()->isVisible());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QShortcut *s = shortcut(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->key(), QKeySequence(c.keys));
        EXPECT_TRUE(c.tooltip().contains(QKeySequence(c.keys).toString(QKeySequence::NativeText)))
            << c.tooltip().toStdString();
        pages->setCurrentIndex(c.fromPage);
        activate();
        visits = visitCount();
        QTest::keyClick(form.get(), c.keys.key(), c.keys.keyboardModifiers());
        c.check();
    }
    // The report's and the mail's own tooltips come first.
    EXPECT_EQ(client.BitBtnReport->toolTip(), QStringLiteral("Распечатка отчета (Ctrl+R)"));
    EXPECT_EQ(client.BitBtnEmail->toolTip(), QStringLiteral("Отправка отчета (Ctrl+M)"));
}

TEST_F(ShortcutsTest, AKeyPressedWhileACellIsTypedInActsOnWhatWasTyped)
{
    ClientPage &client = form->clientPage();
    pages->setCurrentIndex(2);
    DBGrid *grid = client.DBGridKlient;
    const QModelIndex car = grid->model()->index(0, 1);
    grid->setFocus();
    grid->setCurrentIndex(car);
    grid->edit(car);
    QWidget *editor = grid->indexWidget(car);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Kia Rio"));
    // No click took the focus from the cell: the key alone.
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    ASSERT_NE(form->visitReport()->preview(), nullptr) << messages.all().join('|').toStdString();
    EXPECT_EQ(form->visitReport()->page().find(QStringLiteral("Car"))->text, QStringLiteral("Kia Rio"));
    EXPECT_EQ(form->store().TableKl.state(), store::TableState::Browse);
}

// Whether a control wants the key: it claims it before the window's keys are
// looked at, or it (or a control it hands the key on to) uses it. Sent to the
// control itself, so that no shortcut of the window acts.
bool wantsKey(QWidget *control, QKeyCombination keys)
{
    const int key = keys.key();
    // The text a keyboard gives with Ctrl: a control character for a letter.
    const QString text = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key - Qt::Key_A + 1))
                                                              : QString(QChar(key)).toLower();
    QKeyEvent override(QEvent::ShortcutOverride, key, keys.keyboardModifiers(), text);
    override.ignore();
    QCoreApplication::sendEvent(control, &override);
    if (override.isAccepted())
        return true;
    // Accepted, as the window system hands a key on once no key of the
    // window took it (a key sent otherwise is offered to them first); a
    // control that does not use it ignores it.
    QKeyEvent press(QEvent::KeyPress, key, keys.keyboardModifiers(), text);
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(control, &press);
    return press.isAccepted();
}

TEST_F(ShortcutsTest, NoKeyIsOneThatTheBenchKeypadAGridACellBeingEditedOrATextFieldUses)
{
    std::set<int> keys;
    for (const ShortcutDef &d : shortcutTable())
        keys.insert(d.keys.toCombined());
    EXPECT_EQ(keys.size(), shortcutTable().size()) << "two actions on one key";
    // The help's key and the search's keys belong to them.
    for (const QKeyCombination taken : {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::CTRL | Qt::Key_F),
                                        QKeyCombination(Qt::Key_Escape)})
        EXPECT_EQ(keys.count(taken.toCombined()), 0u) << QKeySequence(taken).toString().toStdString();

    // The settings grid takes the keyboard in the bench's Settings mode, its
    // moves choosing the bench's setting.
    form->terminalPage().setModePanelVisible(true);
    form->terminalPage().StringGridPrm->setEnabled(true);
    form->terminalPage().StringGridPrm->setRowCount(5);
    int controls = 0, editors = 0;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        const auto check = [&](QWidget *control) {
            ++controls;
            for (const ShortcutDef &d : shortcutTable())
                EXPECT_FALSE(wantsKey(control, d.keys))
                    << control->objectName().toStdString() << " (" << control->metaObject()->className()
                    << ") uses " << QKeySequence(d.keys).toString().toStdString();
        };
        // The page's controls and the window's own (the tab row, the buttons above it).
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || !w->isEnabled())
                continue;
            check(w);
            // A grid's cell being edited: its editor and what it holds.
            auto *view = qobject_cast<QAbstractItemView *>(w);
            if (!view || !view->model() || view->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            for (int r = 0; r < view->model()->rowCount(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    const QModelIndex at = view->model()->index(r, c);
                    if (!(view->model()->flags(at) & Qt::ItemIsEditable) || view->indexWidget(at))
                        continue;
                    view->setCurrentIndex(at);
                    view->edit(at);
                    if (QWidget *editor = view->indexWidget(at)) {
                        ++editors;
                        check(editor);
                        for (QWidget *inner : editor->findChildren<QWidget *>())
                            if (inner->focusPolicy() != Qt::NoFocus)
                                check(inner);
                        QTest::keyClick(editor, Qt::Key_Escape);
                    }
                    r = view->model()->rowCount(); // one cell of each grid
                    break;
                }
        }
    }
    // The pages' grids, the comment, the tab row and the buttons; an editor in
    // the client, visit, flow and etalon grids at least.
    EXPECT_GE(controls, 40);
    EXPECT_GE(editors, 4);
}
