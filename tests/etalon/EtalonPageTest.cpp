// The Etalon page on a real store: what showing an etalon puts on both
// charts, how "Новый эталон" makes one of channel 1's trace, the injector type.

#include "../store/StoreTestSupport.h"
#include "etalon/EtalonLibrary.h"
#include "etalon/EtalonPage.h"
#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/Waveform.h"
#include "scope/ScopeModel.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/Chart.h"
#include "widgets/DBGrid.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/PageLayout.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace brx {
namespace {

using store::Table;
using namespace etalon;

// StoreTest supplies the database db and the temporary folder tmp. Each test builds a fresh page
// on the etalon and settings tables of that store.
class EtalonPageTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The photo's working file lands in the working folder.
        previousFolder = QDir::currentPath();
        // The original folder is saved first so TearDown can restore it. A later test relies on
        // the photo's working file pic1.jpg appearing here.
        QDir::setCurrent(tmp.path());
        settings.open();
        EtalonPageContext ctx;
        ctx.etalons = &etalons;
        ctx.settings = &settings;
        ctx.messages = &messages;
        ctx.scope = &scope;
        ctx.photoFolder = tmp.path();
        // Instead of a dialog, the chooser answers chosenFile, which stays empty unless a test
        // sets it.
        ctx.choosePhoto = [this](QWidget *, const PhotoFileRequest &) { return chosenFile; };
        page = std::make_unique<EtalonPage>(&pageWidget, ctx);
        // Every cursor move of the etalon table (first, next, last, refresh, cancel) calls
        // showCurrentEtalon through this hook. The tests below rely on that rather than on showing
        // records themselves.
        etalons.afterScroll = [this](Table &) { page->showCurrentEtalon(); };
    }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    // Stored directly, as a library from an earlier run holds it.
    void addEtalon(const QString &name, const Curve &curve, const QByteArray &photo = {})
    {
        // The record is inserted and posted on the table directly, not through the page's own
        // commands.
        etalons.insert();
        etalons.setString(store::etalons::Injector, name);
        // The curve is written into two fields, one for the x values and one for the y values.
        writeCurve(etalons, store::etalons::curve.x, store::etalons::curve.y, curve);
        if (!photo.isEmpty())
            etalons.setBlob(store::etalons::Photo, photo);
        etalons.post();
    }

    QString previousFolder;
    test::RecordedMessages messages;
    Table etalons{db, store::etalonTable()};
    Table settings{db, store::settingsTable()};
    ScopeModel scope;
    QWidget pageWidget;
    // Members are destroyed in reverse order, so the page goes before the widget and the objects
    // its context points to.
    std::unique_ptr<EtalonPage> page;
    QString chosenFile;
};

// Three points on a straight line rising 2.4 A per ms, used as a known curve.
const Curve kRamp{{0.0, 0.5, 1.0}, {0.0, 1.2, 2.4}};

// What a chart series draws.
Curve pointsOf(const ChartSeries &series)
{
    Curve c;
    for (int i = 0; i < series.count(); ++i) {
        c.x.push_back(series.x(i));
        c.y.push_back(series.y(i));
    }
    return c;
}

// What the scope's name label shows.
QString scopeLabel(const ScopeModel &scope) { return QString::fromStdString(scope.etalonLabel()); }

// Blanks and control characters are trimmed from both ends while inner blanks are kept, as in "GDI
// 12  A". A name that trims to nothing yields an empty text, without the "Эталон: " prefix.
TEST(EtalonNameLabel, TrimsBlanksAndControlCharactersAndShowsNothingForABlankName)
{
    const struct {
        QString stored, shown;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\t\r\n \x01"), QString()},
        {QStringLiteral("MPI-2"), QStringLiteral("Эталон: MPI-2")},
        {QStringLiteral(" \tGDI 12  A\r\n"), QStringLiteral("Эталон: GDI 12  A")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nameLabel(c.stored), c.shown) << c.stored.toStdString();
}

TEST_F(EtalonPageTest, ShowingAnEtalonPutsItsNameAndCurveOnTheChartAndOnTheScope)
{
    etalons.open();
    addEtalon(QStringLiteral("  PIEZO-7 "), kRamp);
    etalons.first();
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: PIEZO-7"));
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: PIEZO-7"));
    EXPECT_EQ(pointsOf(*page->SeriesExamleEtalon), kRamp);
    EXPECT_EQ(scope.etalon(), kRamp);
}

TEST_F(EtalonPageTest, AnEtalonRenamedElsewhereShowsItsNewNameWhenReadAgain)
{
    etalons.open();
    addEtalon(QStringLiteral("PIEZO-7"), kRamp);
    etalons.first();
    // The row is changed behind the table's back. refresh rereads it and, through the fixture's
    // hook, shows the new name again.
    store::test::rawUpdate(db, QStringLiteral("UPDATE dt_etalon SET \"Injector\" = 'PIEZO-8'"));
    etalons.refresh();
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: PIEZO-8"));
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: PIEZO-8"));
}

TEST_F(EtalonPageTest, ARenameShowsAtOnceOnBothChartsAndADroppedOneGoesBack)
{
    etalons.open();
    addEtalon(QStringLiteral("PIEZO-7"), kRamp);
    etalons.first();
    // Typed into the grid's name cell, with real keys.
    pageWidget.show();
    DBGrid *grid = page->DBGridEt;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // F2 opens the grid cell's editor, and Return commits the text to the record, which stays in
    // edit mode until posted.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("PIEZO-8"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("PIEZO-8"));
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: PIEZO-8"));
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: PIEZO-8"));
    // Cancelling the unposted edit moves the cursor, so the page and the scope show the stored
    // name again.
    etalons.cancel();
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: PIEZO-7"));
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: PIEZO-7"));
}

TEST_F(EtalonPageTest, ALongNameIsCutShortOfTheChartTitleAndWholeInItsTip)
{
    pageWidget.show();
    etalons.open();
    const QString longName(40, QLatin1Char('W')); // as long as the field takes
    addEtalon(longName, kRamp);
    addEtalon(QStringLiteral("MPI-2"), kRamp);
    const QString whole = QStringLiteral("Эталон: ") + longName;
    QLabel *label = page->Label2EtalonName;
    // After each resize the first record is shown again so the label is fitted to the new width,
    // and processEvents lets the layout settle first.
    for (const QSize size : {kPageSmallest, kPageDesign, QSize(1900, 960)}) {
        SCOPED_TRACE(size.width());
        pageWidget.resize(size);
        etalons.first();
        QApplication::processEvents();
        const QRect title = page->ChartEtalon->titleRect();
        ASSERT_FALSE(title.isEmpty());
        // The label must end left of the chart's title and must hold its own text without
        // overflowing.
        EXPECT_LT(label->geometry().right(), title.left()) << "the name ends before the title";
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        if (size == kPageSmallest) {
            EXPECT_NE(label->text(), whole) << "no room for the whole name";
        }
        // A label shown whole needs no ellipsis or tip. A shortened one ends in "…" and carries
        // the whole name as its tip.
        if (label->text() == whole)
            continue;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), whole);
        // The tip shows where the name stands on the chart, which takes the mouse there.
        QHelpEvent tip(QEvent::ToolTip, label->geometry().center(), label->mapToGlobal(label->rect().center()));
        QApplication::sendEvent(page->ChartEtalon, &tip);
        EXPECT_EQ(QToolTip::text(), whole);
        // The tip is hidden so the next size cannot pass on a tip left showing from this one.
        QToolTip::hideText();
    }
    // A name that fits is shown whole, with no tip.
    pageWidget.resize(kPageSmallest);
    // The last record is the short "MPI-2".
    etalons.last();
    EXPECT_EQ(label->text(), QStringLiteral("Эталон: MPI-2"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(EtalonPageTest, AnEmptyPhotoBoxTellsHowToLoadAPhoto)
{
    etalons.open();
    addEtalon(QStringLiteral("MPI-2"), kRamp);
    etalons.first();
    // An etalon stored without a photo leaves the box empty, with a hint text in its place.
    EXPECT_TRUE(page->ImageEt->isEmpty());
    EXPECT_FALSE(page->ImageEt->emptyHint().isEmpty());
}

TEST_F(EtalonPageTest, AnEtalonWithoutNameOrCurveEmptiesTheLabelsAndBothTraces)
{
    etalons.open();
    addEtalon(QStringLiteral("MPI-2"), kRamp);
    addEtalon(QStringLiteral(" \t "), {});
    etalons.first();
    // The first record's three-point curve is on the scope before moving on, so the emptying below
    // shows a change.
    ASSERT_EQ(scope.etalon().size(), 3);
    etalons.next();
    EXPECT_EQ(page->Label2EtalonName->text(), QString());
    EXPECT_EQ(scopeLabel(scope), QString());
    EXPECT_EQ(page->SeriesExamleEtalon->count(), 0);
    EXPECT_EQ(scope.etalon().size(), 0);
}

// The new record's name starts with the count of etalons already stored: 0 here, 1 in the next
// test.
TEST_F(EtalonPageTest, NewEtalonOfAnEmptyChannelInAnEmptyLibrary)
{
    etalons.open();
    settings.edit();
    // 0x0000FF is expected to come out as red below, so the stored colour holds red in its low
    // byte.
    settings.setInteger(store::settings::ColorEt, 0x0000FF);
    settings.post();
    // The time is taken truncated to the second, so the record's stamp, stored without
    // milliseconds, cannot fall before it.
    const QDateTime before = store::nowToSecond();
    page->AddEtalonClick();
    ASSERT_EQ(etalons.recordCount(), 1);
    EXPECT_EQ(etalons.state(), store::TableState::Browse);
    // The record is posted, named from an empty library, and gets an empty curve because channel 1
    // has no trace.
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("0 NewEtalon"));
    EXPECT_EQ(etalons.blob(store::etalons::curve.x).size(), 0);
    EXPECT_EQ(etalons.blob(store::etalons::curve.y).size(), 0);
    const QDateTime stamp = etalons.asDateTime(store::etalons::Date);
    EXPECT_GE(stamp, before);
    EXPECT_EQ(stamp.time().msec(), 0);
    EXPECT_TRUE(etalons.isNull(store::etalons::InjType));
    EXPECT_EQ(page->SeriesExamleEtalon->color(), QColor(Qt::red));
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: 0 NewEtalon"));
}

TEST_F(EtalonPageTest, NewEtalonTakesChannel1sTraceAndTheFirstEtalonIsShownAfter)
{
    etalons.open();
    addEtalon(QStringLiteral("A first"), kRamp);
    Curve trace;
    // A sawtooth of 2500 points, so an exact copy is easy to tell from any other curve.
    for (int i = 0; i < 2500; ++i) {
        trace.x.push_back(i * 0.01);
        trace.y.push_back((i % 100) * 0.03);
    }
    // Channel 1's trace on the scope; another channel's is not taken.
    scope.rewriteTrace(0, [&trace](Curve &t) {
        t = trace;
        return true;
    });
    scope.rewriteTrace(1, [](Curve &t) {
        t = Curve{{0.0}, {9.0}};
        return true;
    });
    // The cursor is on the last record before adding, yet afterwards the first record is the one
    // shown.
    etalons.last();
    page->AddEtalonClick();
    ASSERT_EQ(etalons.recordCount(), 2);
    // The table's first record is shown, which in insertion order is the old one.
    EXPECT_EQ(etalons.recNo(), 1);
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: A first"));
    EXPECT_EQ(scope.etalon(), kRamp);
    etalons.last();
    EXPECT_EQ(etalons.asString(store::etalons::Injector), QStringLiteral("1 NewEtalon"));
    // The stored curve must equal channel 1's trace point for point.
    EXPECT_EQ(readCurve(etalons, store::etalons::curve.x, store::etalons::curve.y), trace);
}

TEST_F(EtalonPageTest, InjectorTypeIsStoredAsTheChoicesPlaceAndShownFromIt)
{
    etalons.open();
    addEtalon(QStringLiteral("A"), {});
    addEtalon(QStringLiteral("B"), {});
    etalons.first();
    EXPECT_EQ(page->DBRadioGroup1->itemIndex(), -1) << "a type never chosen shows no choice";
    // Each of the six choices is stored as its index 0..5 and shown again from the stored value
    // after the record is left and reread.
    for (int item = 0; item < 6; ++item) {
        etalons.first();
        page->DBRadioGroup1->setItemIndex(item);
        EXPECT_EQ(etalons.state(), store::TableState::Edit);
        // Leaving a record that is being edited posts it.
        etalons.next(); // posts
        etalons.first();
        EXPECT_EQ(etalons.asInteger(store::etalons::InjType), item);
        EXPECT_EQ(page->DBRadioGroup1->itemIndex(), item);
    }
    etalons.next();
    // The second etalon never had a type, so its null value shows no choice.
    EXPECT_EQ(page->DBRadioGroup1->itemIndex(), -1);
}

TEST_F(EtalonPageTest, APhotoThatCannotBeShownIsReportedAndTheNameAndCurveAreShownAllTheSame)
{
    etalons.open();
    addEtalon(QStringLiteral("Good"), kRamp);
    addEtalon(QStringLiteral("Bad photo"), {}, QByteArray("this is not a picture"));
    etalons.first();
    // finishShowing completes the photo's loading, and any failure is reported through
    // messages.errors.
    page->photo().finishShowing();
    ASSERT_TRUE(messages.errors.isEmpty());

    etalons.next();
    page->photo().finishShowing();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: Bad photo"));
    // The second record has no curve, so the scope's etalon empties while its name is shown.
    EXPECT_EQ(scope.etalon().size(), 0);

    // The working file cannot be written (a folder stands in its place).
    etalons.first();
    QFile::remove(QStringLiteral("pic1.jpg"));
    // A folder named like the working file makes writing the photo fail. The throw leaves the next
    // record's name already shown on both labels.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("pic1.jpg")));
    EXPECT_THROW(etalons.next(), std::exception);
    EXPECT_EQ(scopeLabel(scope), QStringLiteral("Эталон: Bad photo"));
    EXPECT_EQ(page->Label2EtalonName->text(), QStringLiteral("Эталон: Bad photo"));
}

TEST_F(EtalonPageTest, TheTimeAxisEndsAt24MsUntilThePageIsOpened)
{
    etalons.open();
    addEtalon(QStringLiteral("A"), kRamp);
    etalons.first();
    // The bottom axis starts at 0 ms and ends at 24 ms by default, and setTimeAxisEnd moves only
    // its upper end.
    EXPECT_DOUBLE_EQ(page->ChartEtalon->axisRange(Chart::Axis::Bottom).upper, 24.0);
    EXPECT_DOUBLE_EQ(page->ChartEtalon->axisRange(Chart::Axis::Bottom).lower, 0.0);
    page->setTimeAxisEnd(3.5);
    EXPECT_DOUBLE_EQ(page->ChartEtalon->axisRange(Chart::Axis::Bottom).upper, 3.5);
}

TEST_F(EtalonPageTest, ShowingAnEtalonSwitchesTheGridsInsertingKeysOff)
{
    etalons.open();
    // The grid's editing option is turned on before any etalon is shown, so the check below proves
    // that showing one turns it off.
    page->DBGridEt->setEditingOption(true);
    addEtalon(QStringLiteral("A"), kRamp);
    etalons.first();
    EXPECT_FALSE(page->DBGridEt->editingOption());
}

} // namespace
} // namespace brx
