/*
 * Checks the main window's size and layout. Shrunk to its minimum, the window still fits a 1024 x
 * 768 screen. At three sizes, every page keeps its visible direct controls inside it, apart from
 * each other and uncovered. A real click at the minimum size reaches the etalon page's add button.
 * fitToScreen is checked on its own against several screen areas, and placeOnScreen against the
 * actual screen.
 */
#include "app/ScreenFit.h"
#include "etalon/EtalonPage.h"
#include "store/Table.h"
#include "tests/support/FormMainHarness.h"
#include "view/TerminalPage.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace brx;

namespace {

// Formats a rectangle as x,y widthxheight, so QRect(10, 20, 30, 40) gives 10,20 30x40.
std::string text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

std::string name(const QWidget *w) { return w->objectName().toStdString() + " " + text(w->geometry()); }

// Every control the page shows lies whole inside it, apart from the others,
// and nothing covers its middle.
void expectWholeAndApart(QWidget *page)
{
    // Only direct children visible relative to the page are taken, so controls nested inside them
    // are not compared with each other.
    QList<QWidget *> shown;
    for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(page))
            shown << w;
    ASSERT_FALSE(shown.isEmpty());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QWidget *w = shown[i];
        EXPECT_TRUE(page->rect().contains(w->geometry())) << name(w) << " out of " << text(page->rect());
        // Each pair is compared once, since j starts past i.
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(w->geometry().intersects(shown[j]->geometry())) << name(w) << " over " << name(shown[j]);
        // childAt gives the deepest control at that point, so a hit on one of w's own children
        // still counts as w.
        const QWidget *hit = page->childAt(w->geometry().center());
        EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << name(w) << " covered";
    }
}

struct WindowGeometry : ::testing::Test, test::FormMainHarness {};

} // namespace

TEST_F(WindowGeometry, AtItsSmallestTheWindowFitsASmallScreenAndEveryPageHoldsItsControlsWholeAndApart)
{
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    form->show();
    // As while a bench is connected: the mode panel is there.
    form->terminalPage().setModePanelVisible(true);
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));

    // Asking for 1 x 1 leaves the window at its minimum size, which is then read back as the
    // smallest.
    form->resize(1, 1);
    QApplication::processEvents();
    const QSize smallest = form->size();
    // A 1024 x 768 screen less a window frame; the status line is inside.
    EXPECT_LE(smallest.width(), 1014);
    EXPECT_LE(smallest.height(), 700);

    // The smallest size, the design size and a large screen's free area.
    for (const QSize size : {smallest, QSize(1061, 627), QSize(1920, 1050)}) {
        SCOPED_TRACE(text(QRect({}, size)));
        form->resize(size);
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            QApplication::processEvents();
            SCOPED_TRACE(pages->widget(index)->objectName().toStdString());
            expectWholeAndApart(pages->widget(index));
        }
    }
}

TEST_F(WindowGeometry, AtItsSmallestTheEtalonPageTakesARealClickOnItsButton)
{
    auto form = start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->resize(1, 1);
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(1);
    QApplication::processEvents();
    QPushButton *add = form->etalonPage().AddEtalon;
    // The button's centre in window coordinates; clicking through the window handle lets Qt pick
    // the target, so a control lying over the button would take the click instead.
    const QPoint at = add->mapTo(form.get(), add->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form->store().TableEt.recordCount(), 1) << "a new etalon";
}

TEST(ScreenFitTest, TheWindowOpensWholeOnTheScreenItOpensOn)
{
    const QSize design(1061, 627), smallest(1000, 600);
    const struct {
        const char *name;
        QRect available;
        QSize size;
        bool moved;
    } cases[] = {
        {"room enough", QRect(0, 0, 1920, 1050), design, false},
        {"a 1024 x 768 screen with a panel", QRect(0, 0, 1024, 740), QSize(1016, 627), true},
        {"a second screen to the right", QRect(1920, 24, 1024, 744), QSize(1016, 627), true},
        {"lower than designed", QRect(0, 0, 1280, 600), QSize(1061, 600), true},
        {"smaller than the smallest", QRect(0, 0, 800, 600), QSize(1000, 600), true},
    };
    // With the frame taking 8 across, a 1024-wide area leaves 1016 for the window; the height is
    // never cut below the smallest 600, and an 800 x 600 area still gets 1000 x 600.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenFit fit = fitToScreen(design, smallest, c.available, kTypicalFrame);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_EQ(fit.moved, c.moved);
        // Only a moved window has a place to check: the area's top-left, such as 1920,24 on the
        // second screen.
        if (c.moved) {
            EXPECT_EQ(fit.topLeft, c.available.topLeft());
        }
    }
}

TEST_F(WindowGeometry, OnASmallScreenTheWindowOpensNoWiderThanItsFreeArea)
{
    auto form = start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    placeOnScreen(*form);
    const QRect available = form->screen()->availableGeometry();
    EXPECT_LE(form->width() + kTypicalFrame.left() + kTypicalFrame.right(),
              std::max(available.width(), form->minimumSizeHint().width() + 8));
    EXPECT_GE(form->width(), form->minimumSizeHint().width());
}
