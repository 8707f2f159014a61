#include "widgets/PageLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace brx;

namespace {

std::string text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// A page designed 400 x 300 with a panel that grows with it, a child of the
// panel that grows with the panel, and a button at the right edge.
struct PanelPage {
    QWidget page;
    QWidget *panel = new QWidget(&page);
    QWidget *inside = new QWidget(panel);
    QWidget *button = new QWidget(&page);
    PageLayout layout{&page, {400, 300}};

    explicit PanelPage(QSize smallest = {400, 300})
    {
        page.resize(400, 300);
        panel->setGeometry(0, 0, 300, 300);
        inside->setGeometry(10, 10, 280, 280);
        button->setGeometry(310, 10, 80, 20);
        layout.setSmallest(smallest);
        layout.place(panel, kAllSides);
        layout.place(inside, kAllSides);
        layout.place(button, Anchor::Top | Anchor::Right);
    }
};

} // namespace

TEST(PageLayout, EachChildFollowsTheSidesItIsAnchoredToAndCentresWhereItHasNone)
{
    // A page designed 400 x 300, shown 100 wider and 60 higher.
    const struct {
        const char *what;
        Anchors anchors;
        QRect grown;
    } cases[] = {
        {"left and top: stays", Anchor::Left | Anchor::Top, {40, 30, 100, 50}},
        {"all sides: grows both ways", kAllSides, {40, 30, 200, 110}},
        {"top and right: moves right", Anchor::Top | Anchor::Right, {140, 30, 100, 50}},
        {"left, right, bottom: moves down, grows across", Anchor::Left | Anchor::Right | Anchor::Bottom,
         {40, 90, 200, 50}},
        {"top, right, bottom: moves right, grows down", Anchor::Top | Anchor::Right | Anchor::Bottom,
         {140, 30, 100, 110}},
        {"none: keeps its place from the middle", {}, {90, 60, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget page;
        page.resize(400, 300);
        auto *child = new QWidget(&page);
        child->setGeometry(40, 30, 100, 50);
        PageLayout layout(&page, {400, 300});
        layout.place(child, c.anchors);

        page.resize(500, 360);
        layout.apply();
        EXPECT_EQ(child->geometry(), c.grown) << text(child->geometry());
        // Back at the design size, and smaller (only while a window is being
        // built): the design place.
        for (const QSize size : {QSize(400, 300), QSize(300, 200)}) {
            page.resize(size);
            layout.apply();
            EXPECT_EQ(child->geometry(), QRect(40, 30, 100, 50)) << text(child->geometry());
        }
    }
}

TEST(PageLayout, AChildOfAPlacedPanelFollowsThePanelAndAMovedChildKeepsItsOwnSize)
{
    PanelPage p;
    p.page.show();

    // The button was made larger after it was placed: it moves, and keeps that size.
    p.button->resize(90, 20);
    p.page.resize(600, 400);
    EXPECT_EQ(p.panel->geometry(), QRect(0, 0, 500, 400)) << "placed at the resize of the page";
    EXPECT_EQ(p.inside->geometry(), QRect(10, 10, 480, 380));
    EXPECT_EQ(p.button->geometry(), QRect(510, 10, 90, 20));
}

TEST(PageLayout, APageAllowedSmallerThanItsDesignShrinksItsGrowingChildrenDownToItsSmallestSize)
{
    // Usable down to 340 x 280: the panel gives up that size, the button
    // moves in with the edge, the panel's child follows the panel.
    PanelPage p({340, 280});
    const struct {
        QSize page;
        QRect panel, inside, button;
    } cases[] = {
        {{370, 290}, {0, 0, 270, 290}, {10, 10, 250, 270}, {280, 10, 80, 20}},
        {{340, 280}, {0, 0, 240, 280}, {10, 10, 220, 260}, {250, 10, 80, 20}},
        // Smaller still (only while a window is being built): the smallest places.
        {{200, 100}, {0, 0, 240, 280}, {10, 10, 220, 260}, {250, 10, 80, 20}},
        {{500, 300}, {0, 0, 400, 300}, {10, 10, 380, 280}, {410, 10, 80, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(text(QRect({}, c.page)));
        p.page.resize(c.page);
        p.layout.apply();
        EXPECT_EQ(p.panel->geometry(), c.panel) << text(p.panel->geometry());
        EXPECT_EQ(p.inside->geometry(), c.inside) << text(p.inside->geometry());
        EXPECT_EQ(p.button->geometry(), c.button) << text(p.button->geometry());
    }
}
