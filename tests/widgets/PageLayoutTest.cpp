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
    QWidget page;
    page.resize(400, 300);
    auto *panel = new QWidget(&page);
    panel->setGeometry(0, 0, 300, 300);
    auto *inside = new QWidget(panel);
    inside->setGeometry(10, 10, 280, 280);
    auto *button = new QWidget(&page);
    button->setGeometry(310, 10, 80, 20);
    PageLayout layout(&page, {400, 300});
    layout.place(panel, kAllSides);
    layout.place(inside, kAllSides);
    layout.place(button, Anchor::Top | Anchor::Right);
    page.show();

    // The button was made larger after it was placed: it moves, and keeps that size.
    button->resize(90, 20);
    page.resize(600, 400);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 500, 400)) << "placed at the resize of the page";
    EXPECT_EQ(inside->geometry(), QRect(10, 10, 480, 380));
    EXPECT_EQ(button->geometry(), QRect(510, 10, 90, 20));
}
