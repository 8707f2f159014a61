/*
 * These tests cover the settings dialog FormSetup and two helpers that build its caption. The
 * fixture opens the settings row of a fresh store and builds each dialog with a fixed version and
 * executable path and a scripted colour chooser, which records its starting colour in offered and
 * returns answer, with an empty answer standing for a cancel. Raw SQL on dt_brovo reads what is
 * actually stored, which is how the tests tell it apart from what sits unsaved in the table's edit
 * buffer. FormActivate puts the row into edit; a chosen colour or the base colours are stored at
 * once and leave it browsed; typed details are saved when the dialog closes.
 */
#include "app/ColourBar.h"
#include "app/Setup.h"
#include "app/StoreSession.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/Chart.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace brx::test {
namespace {

using store::TableState;
using store::test::rawUpdate;
using store::test::rawValue;

// Ordered as the bars are: index 0 to 5 are colours 1 to 6 and index 6 is the standard colour, the
// same mapping bar() uses.
const QStringList kColourFields{store::settings::color(1), store::settings::color(2), store::settings::color(3),
                                store::settings::color(4), store::settings::color(5), store::settings::color(6),
                                store::settings::ColorEt};

// The settings row of a fresh store, and dialogs on it whose colour chooser
// is scripted: it notes the colour it was started with and gives `answer`.
class SetupTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        settings.open();
    }

    SetupContext context(const QString &version = QStringLiteral("1.0.2.3"))
    {
        SetupContext ctx;
        // The version is captured by value, so each dialog keeps the version it was made with.
        ctx.version = [version] { return version; };
        ctx.executableFile = QStringLiteral("/opt/workshop/BrX-Terminal.exe");
        ctx.chooseColour = [this](QWidget *, const QColor &initial) {
            offered.push_back(initial);
            return answer;
        };
        return ctx;
    }

    std::unique_ptr<FormSetup> make(const QString &version = QStringLiteral("1.0.2.3"))
    {
        return std::make_unique<FormSetup>(settings, messages, context(version));
    }

    template <class W>
    static W *child(FormSetup &form, const char *name)
    {
        auto *w = form.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static ColourBar *bar(FormSetup &form, int index)
    {
        // Index 6 is ShapeEt; any other index i is Shape<i+1>, so bar 0 is Shape1.
        return index == 6 ? child<ColourBar>(form, "ShapeEt")
                          : child<ColourBar>(form, QStringLiteral("Shape%1").arg(index + 1).toLatin1().constData());
    }

    // The settings row as stored, every column, read with SQL.
    QVariantList storedRow()
    {
        // SELECT * takes every column, so comparing two reads catches a change anywhere in the
        // row.
        QSqlQuery q(db.sql());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM dt_brovo")) && q.next());
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        return row;
    }
    int storedInt(const QString &field)
    {
        return rawValue(db, QStringLiteral("SELECT %1 FROM dt_brovo").arg(field)).toInt();
    }

    void setColours(const std::vector<int> &values)
    {
        // Edit, set and post store the values in kColourFields order; a shorter list leaves the
        // later fields as they were.
        settings.edit();
        for (std::size_t i = 0; i < values.size(); ++i)
            settings.setInteger(kColourFields[int(i)], values[i]);
        settings.post();
    }

    store::Table settings{db, store::settingsTable()};
    RecordedMessages messages;
    std::vector<QColor> offered;
    std::optional<QColor> answer;
};

TEST(SetupCaption, TheVersionShowsItsLastTwoNumbersOrNA)
{
    const struct {
        const char *version, *shown;
    } cases[] = {
        {"1.0.2.3", "2.3"},       {"1.0.0.1", "0.1"},     {"7.1.02.30", "2.30"},  {"", "N/A"},
        {"1.0.2", "N/A"},         {"1.0.2.3.4", "N/A"},   {"1.0.x.3", "N/A"},     {"1..2.3", "N/A"},
        {" 1.0.2.3", "N/A"},      {"1.0.-2.3", "N/A"},    {"1.0.99999999999.3", "N/A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(setupVersionText(QString::fromLatin1(c.version)), QString::fromLatin1(c.shown)) << c.version;
}

// Only the last suffix is dropped and the first letter keeps its case: "/x/bRX.Bench.exe" gives
// "brx.bench".
TEST(SetupCaption, TheTitleIsTheExecutablesNameWithAllButTheFirstLetterInLowerCase)
{
    const struct {
        const char *file, *title;
    } cases[] = {
        {"/opt/workshop/BrX-Terminal.exe", "Brx-terminal"},
        {"/usr/bin/BrX-Terminal", "Brx-terminal"},
        {"BRX.EXE", "Brx"},
        {"/x/bRX.Bench.exe", "brx.bench"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applicationTitle(QString::fromLatin1(c.file)), QString::fromUtf8(c.title)) << c.file;
}

TEST_F(SetupTest, TheCaptionNamesTheProgramAndItsVersion)
{
    const struct {
        const char *version, *caption;
    } cases[] = {
        {"1.0.2.3", "\"Brx-terminal\"  Версия программы 2.3  Настройки"},
        {"", "\"Brx-terminal\"  Версия программы N/A  Настройки"},
        {"1.0.2", "\"Brx-terminal\"  Версия программы N/A  Настройки"},
    };
    for (const auto &c : cases) {
        auto form = make(QString::fromLatin1(c.version));
        form->FormActivate();
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption)) << c.version;
    }
}

// A stored colour keeps red in its lowest byte: 0x0000FF shows as red and 0x123456 shows as
// QColor(0x56, 0x34, 0x12).
TEST_F(SetupTest, AnActivationShowsTheRowsColoursAndPutsTheRowIntoEdit)
{
    setColours({0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x010203, 0xABCDEF, 0x00AA00});
    auto form = make();
    form->FormActivate();
    EXPECT_EQ(bar(*form, 0)->colour(), QColor(255, 0, 0));
    EXPECT_EQ(bar(*form, 2)->colour(), QColor(0, 0, 255));
    EXPECT_EQ(bar(*form, 3)->colour(), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(bar(*form, 6)->colour(), QColor(0, 0xAA, 0));
    EXPECT_EQ(settings.state(), TableState::Edit);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// QColor(1, 2, 3) is stored as 0x030201, blue in the high byte, in the table and in the store
// alike, and the row is browsed again because the choice is posted at once.
TEST_F(SetupTest, AChosenColourGoesToItsBarAndFieldAndIsStoredAtOnce)
{
    auto form = make();
    form->FormActivate();
    answer = QColor(1, 2, 3);
    QTest::mouseClick(bar(*form, 2), Qt::LeftButton);
    EXPECT_EQ(bar(*form, 2)->colour(), QColor(1, 2, 3));
    EXPECT_EQ(settings.asInteger(store::settings::color(3)), 0x030201);
    EXPECT_EQ(storedInt(store::settings::color(3)), 0x030201);
    EXPECT_EQ(settings.state(), TableState::Browse);
    // The others are untouched.
    EXPECT_EQ(storedInt(store::settings::color(2)), 32768);
    EXPECT_EQ(bar(*form, 1)->colour(), QColor(0, 128, 0));
}

// The chooser starts from the colour it last gave, black before any, and a cancel leaves that
// colour as it was, so the second and third openings both start from (10, 20, 30).
TEST_F(SetupTest, TheChooserStartsFromTheLastChosenColourBlackAtFirst)
{
    setColours({0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x010203, 0xABCDEF, 0x00AA00});
    auto form = make();
    form->FormActivate();
    answer = QColor(10, 20, 30);
    QTest::mouseClick(bar(*form, 0), Qt::LeftButton);
    answer = std::nullopt;
    QTest::mouseClick(bar(*form, 6), Qt::LeftButton); // cancelled: remembers nothing
    QTest::mouseClick(bar(*form, 4), Qt::LeftButton);
    ASSERT_EQ(offered.size(), 3u);
    // Not the bar's own colour, but the chooser's last one.
    EXPECT_EQ(offered[0], QColor(Qt::black));
    EXPECT_EQ(offered[1], QColor(10, 20, 30));
    EXPECT_EQ(offered[2], QColor(10, 20, 30));
}

// Each click opens the chooser, hence two offers, and a cancel leaves bar 5 at its default grey
// 8421504, 0x808080, with the row neither posted nor taken out of edit.
TEST_F(SetupTest, ACancelledChooserChangesNeitherBarNorFieldNorTheRowsState)
{
    auto form = make();
    answer = std::nullopt;
    // Not yet activated: the row is browsed.
    QTest::mouseClick(bar(*form, 0), Qt::LeftButton);
    EXPECT_EQ(settings.state(), TableState::Browse);

    // Activated, with details typed and not yet saved: they stay unsaved.
    form->FormActivate();
    const QVariantList before = storedRow();
    auto *memo = child<DBMemo>(*form, "DBMemo1");
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QTest::mouseClick(bar(*form, 5), Qt::LeftButton);
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(bar(*form, 5)->colour(), QColor(128, 128, 128));
    EXPECT_EQ(settings.asInteger(store::settings::color(6)), 8421504);
    EXPECT_EQ(settings.state(), TableState::Edit);
    EXPECT_EQ(settings.asString(store::settings::Privat), QStringLiteral("typed"));
    EXPECT_EQ(storedRow(), before);
    EXPECT_TRUE(form->isModified());
}

// The button's value goes into the blue channel, so LeftButton, value 1, is stored as 1 << 16 =
// 65536; RightButton is 2 and MiddleButton 4.
TEST_F(SetupTest, AnyMouseButtonReleasedOverABarOpensTheChooser)
{
    auto form = make();
    form->FormActivate();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        offered.clear();
        answer = QColor(0, 0, int(button));
        QTest::mouseClick(bar(*form, 6), button);
        ASSERT_EQ(offered.size(), 1u) << int(button);
        EXPECT_EQ(storedInt(store::settings::ColorEt), int(button) << 16) << int(button);
    }
    // Pressed on the bar, released off it: the user changed their mind.
    offered.clear();
    ColourBar *b = bar(*form, 1);
    // The press at y = 3 is inside the 7 pixel high bar; the release at y = 40 is below it.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 3));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_TRUE(offered.empty());
}

TEST_F(SetupTest, BaseColoursStoresTheFirstColoursAndShowsThem)
{
    setColours({1, 2, 3, 4, 5, 6, 7});
    auto form = make();
    form->FormActivate();
    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);

    // Stored with red in the low byte, so 12566272, 0xBFBF00, shows as QColor(0, 191, 191) and
    // 65535 shows as yellow.
    const std::vector<int> base{255, 32768, 16711680, 65535, 12566272, 8421504, 0};
    const std::vector<QColor> shown{Qt::red,          QColor(0, 128, 0), Qt::blue, Qt::yellow, QColor(0, 191, 191),
                                    QColor(128, 128, 128), Qt::black};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(storedInt(kColourFields[i]), base[std::size_t(i)]) << kColourFields[i].toStdString();
        EXPECT_EQ(bar(*form, i)->colour(), shown[std::size_t(i)]) << kColourFields[i].toStdString();
    }
    // And the dialog is as after an activation.
    EXPECT_EQ(settings.state(), TableState::Edit);
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("\"Brx-terminal\"  Версия программы 2.3  Настройки"));
}

// Closing saves the typed memo and email, and the row goes back to browsed; a second connection
// then reads them from the folder itself, not from this table's buffer.
TEST_F(SetupTest, TypedDetailsAreSavedWhenTheDialogCloses)
{
    auto form = make();
    form->show();
    form->FormActivate();
    QTest::keyClicks(child<DBMemo>(*form, "DBMemo1"), QStringLiteral("Workshop 7"));
    QTest::keyClicks(child<DBEdit>(*form, "DBEdit1"), QStringLiteral("shop@example.org"));
    EXPECT_TRUE(form->isModified());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(settings.state(), TableState::Browse);

    // Read back past this session's table.
    store::Database reader(QStringLiteral("reader"));
    reader.open(folder);
    store::Table fresh(reader, store::settingsTable());
    fresh.open();
    EXPECT_EQ(fresh.asString(store::settings::Privat), QStringLiteral("Workshop 7"));
    EXPECT_EQ(fresh.asString(store::settings::Email), QStringLiteral("shop@example.org"));
    EXPECT_TRUE(messages.errors.isEmpty());

    // Closing only hid it: it opens again, with what was saved.
    form->show();
    form->FormActivate();
    EXPECT_EQ(child<DBEdit>(*form, "DBEdit1")->text(), QStringLiteral("shop@example.org"));
}

TEST_F(SetupTest, ClosingWithoutTypingSavesNothing)
{
    // The raw update bypasses the table, so refresh is needed for the row to show the old values.
    rawUpdate(db, QStringLiteral("UPDATE dt_brovo SET Privat = 'old', Email = 'old@x'"));
    settings.refresh();
    const QVariantList before = storedRow();
    auto form = make();
    form->show();
    form->FormActivate();
    // Text the row brings is shown, not typed.
    settings.setString(store::settings::Privat, QStringLiteral("from the program"));
    EXPECT_EQ(child<DBMemo>(*form, "DBMemo1")->toPlainText(), QStringLiteral("from the program"));
    EXPECT_FALSE(form->isModified());
    form->close();
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(settings.state(), TableState::Edit);
}

// The dialog shares the main window's settings table, as it does in the program, and not the
// fixture's table.
TEST_F(SetupTest, DetailsTypedBeforeAnActivationAreLeftToTheMainWindowsSaveAtTheEnd)
{
    // The main window's store on the same folder, as the program has it.
    StoreSession session;
    session.open(folder);
    FormSetup form(session.TableBrovo, messages, context());
    form.show();
    form.FormActivate();
    QTest::keyClicks(child<DBEdit>(form, "DBEdit1"), QStringLiteral("late@example.org"));
    // A second activation clears the typed mark without saving, so closing writes nothing and the
    // email stays empty in the store.
    form.FormActivate();
    EXPECT_FALSE(form.isModified());
    form.close();
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT Email FROM dt_brovo")).toString(), QString());

    // The row is still in edit: storing the positions at shutdown takes the details along.
    ASSERT_EQ(session.TableBrovo.state(), TableState::Edit);
    // The shutdown save posts the row that is still in edit, typed email included, and leaves it
    // browsed.
    EXPECT_NO_THROW(session.savePositions());
    EXPECT_EQ(rawValue(db, QStringLiteral("SELECT Email FROM dt_brovo")).toString(), QStringLiteral("late@example.org"));
    EXPECT_EQ(session.TableBrovo.state(), TableState::Browse);
}

TEST_F(SetupTest, AStoreRefusingToSaveIsReportedAndNothingEscapes)
{
    auto form = make();
    form->show();
    form->FormActivate();
    QTest::keyClicks(child<DBMemo>(*form, "DBMemo1"), QStringLiteral("x"));
    // From here on, every update of the row fails with the trigger's message.
    rawUpdate(db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON dt_brovo BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));

    answer = QColor(9, 9, 9);
    // The chosen colour, the base colours and the close each try to store the row, and each failed
    // store is reported as one more error, three in all.
    QTest::mouseClick(bar(*form, 0), Qt::LeftButton);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("disk is full"))) << messages.errors[0].toStdString();

    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(messages.errors.size(), 2);

    form->close();
    EXPECT_EQ(messages.errors.size(), 3);
    EXPECT_FALSE(form->isVisible());
    // What was typed is still in the row, for a later save.
    EXPECT_EQ(settings.state(), TableState::Edit);
    EXPECT_EQ(settings.asString(store::settings::Privat), QStringLiteral("x"));
}

// The switch starts off in each new dialog and its state is never stored: the row is unchanged
// after activate and close, and a new dialog starts locked again.
TEST_F(SetupTest, PastDatesAreLockedAtEveryStart)
{
    auto form = make();
    auto *box = child<QCheckBox>(*form, "CheckBox1");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(form->pastDatesAllowed());
    box->click();
    EXPECT_TRUE(form->pastDatesAllowed());
    const QVariantList before = storedRow();
    form->FormActivate();
    form->close();
    EXPECT_EQ(storedRow(), before);
    EXPECT_FALSE(make()->pastDatesAllowed());
}

TEST_F(SetupTest, TheUpdateButtonAsksForTheFirmwareUpdateAndTheMailButtonForTheMailAccount)
{
    auto form = make();
    QSignalSpy update(form.get(), &FormSetup::updateRequested);
    QSignalSpy mail(form.get(), &FormSetup::mailAccountRequested);
    QTest::mouseClick(child<QPushButton>(*form, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(update.count(), 1);
    EXPECT_EQ(mail.count(), 0);
    QTest::mouseClick(child<QPushButton>(*form, "ButtonMail"), Qt::LeftButton);
    EXPECT_EQ(update.count(), 1);
    EXPECT_EQ(mail.count(), 1);
}

// Seven presses go once around the focus chain, so the last name recorded is DBMemo1 again; the
// memo passes Tab on instead of taking it as text.
TEST_F(SetupTest, TabGoesThroughTheBoxesTheSwitchAndTheButtons)
{
    auto form = make();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
    QWidget *memo = child<QWidget>(*form, "DBMemo1");
    memo->setFocus();
    QStringList order;
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The mail account button comes last, after the dialog's own controls.
    EXPECT_EQ(order, (QStringList{QStringLiteral("DBMemo1"), QStringLiteral("CheckBox1"), QStringLiteral("Button1"),
                                  QStringLiteral("DBEdit1"), QStringLiteral("BitBtn1"), QStringLiteral("ButtonMail"),
                                  QStringLiteral("DBMemo1")}));
    // The tab moved on instead of going into the text.
    EXPECT_EQ(settings.asString(store::settings::Privat), QString());
}

// Each control is checked for its parent, its place and, where given, its text; a label's width
// may exceed the design width so that its text fits, as long as it ends inside the form.
TEST_F(SetupTest, TheControlsSitAtTheirDesignPlaces)
{
    auto form = make();
    EXPECT_EQ(form->size(), QSize(494, 280));
    EXPECT_EQ(form->objectName(), QStringLiteral("FormSetup"));
    const struct {
        const char *name, *parent;
        QRect place;
        const char *text;
    } cases[] = {
        {"Label1", "FormSetup", {8, 16, 81, 13}, "Реквизиты СТО"},
        {"DBMemo1", "FormSetup", {8, 32, 289, 57}, nullptr},
        {"Panel1", "FormSetup", {8, 95, 289, 44}, nullptr},
        {"Image1", "Panel1", {8, 2, 33, 32}, nullptr},
        {"Label10", "Panel1", {8, 31, 25, 13}, "Email"},
        {"DBEdit1", "Panel1", {47, 16, 234, 24}, nullptr},
        {"CheckBox1", "FormSetup", {8, 145, 297, 17}, "Разрешить редактирование прошлых дат в \"Клиент\""},
        {"Label2", "FormSetup", {376, 8, 110, 13}, "Цвет линии форсунки"},
        {"Label3", "FormSetup", {390, 22, 6, 13}, "1"},
        {"Label8", "FormSetup", {390, 102, 6, 13}, "6"},
        {"Shape1", "FormSetup", {416, 24, 65, 7}, nullptr},
        {"Shape6", "FormSetup", {416, 104, 65, 7}, nullptr},
        {"Label9", "FormSetup", {376, 118, 36, 13}, "Эталон"},
        {"ShapeEt", "FormSetup", {416, 120, 65, 7}, nullptr},
        {"Button1", "FormSetup", {384, 136, 99, 20}, "Базовые цвета"},
        {"PanelUpdate", "FormSetup", {301, 204, 185, 68}, nullptr},
        {"Label12", "PanelUpdate", {8, 8, 165, 13}, "Запроос обновления прошиивки"},
        {"BitBtn1", "PanelUpdate", {40, 27, 121, 33}, "Update"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = child<QWidget>(*form, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A label keeps its place but may grow to the right: its text is never cut.
            text = label->text();
            EXPECT_EQ(w->pos(), c.place.topLeft());
            EXPECT_EQ(w->height(), c.place.height());
            // At least the design width and at least what the text needs, so its text is not cut.
            EXPECT_GE(w->width(), std::max(c.place.width(), label->sizeHint().width()));
            EXPECT_LE(w->geometry().right(), form->width());
        } else {
            EXPECT_EQ(w->geometry(), c.place);
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
        }
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(child<QWidget>(*form, "DBMemo1")->font().pointSize(), 10);
    EXPECT_EQ(child<QWidget>(*form, "DBEdit1")->font().pointSize(), 10);
    const QFont update = child<QWidget>(*form, "BitBtn1")->font();
    EXPECT_EQ(update.pointSize(), 12);
    EXPECT_TRUE(update.bold());
    EXPECT_EQ(form->font().families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pointSize(), 8);
}

TEST_F(SetupTest, OpensCentredOverTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 1000, 600);
    mainWindow.show();
    auto form = make();
    form->showOver(&mainWindow);
    EXPECT_TRUE(form->isVisible());
    // The two centres may differ by one pixel when the difference between the sizes is odd.
    EXPECT_LE((form->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 1);
}

// Activation counts only when focus comes back from another window of the program: a box of the
// dialog's own coming and going keeps what was typed, while a return from the main window clears
// the typed mark.
TEST_F(SetupTest, OnlyAReturnFromAnotherWindowOfTheProgramIsAnActivation)
{
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    QApplication::processEvents();
    auto form = make();
    form->showOver(&mainWindow);
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("\"Brx-terminal\"  Версия программы 2.3  Настройки"));
    EXPECT_EQ(settings.state(), TableState::Edit);

    QTest::keyClicks(child<DBEdit>(*form, "DBEdit1"), QStringLiteral("a@b"));
    ASSERT_TRUE(form->isModified());
    // A box of the dialog's own (as the colour chooser is) comes and goes.
    QDialog box(form.get());
    box.show();
    box.activateWindow();
    QApplication::processEvents();
    box.hide();
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
    EXPECT_TRUE(form->isModified());

    // Back from the main window, it is.
    mainWindow.activateWindow();
    QApplication::processEvents();
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace brx::test
