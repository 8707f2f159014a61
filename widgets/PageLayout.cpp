/*
 * Records each child's design rectangle and anchors, and at each resize of the page, seen through
 * an event filter, recomputes every child's place from how far its container grew past its design.
 * Rules are applied in the order placed, so a panel gets its new size before the children inside
 * it measure their growth.
 */
#include "widgets/PageLayout.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace brx {
namespace {

// Where a child starts along one axis and how long it is, for a container
// that grew by `growth` along it.
std::pair<int, int> follow(int start, int length, int growth, bool nearSide, bool farSide)
{
    // With growth 40, start 100 and length 50: both sides gives length 90, far side only gives
    // start 140, neither gives start 120.
    if (nearSide && farSide)
        return {start, length + growth};
    if (farSide)
        return {start + growth, length};
    if (!nearSide)
        return {start + growth / 2, length};
    return {start, length};
}

} // namespace

PageLayout::PageLayout(QWidget *page, QSize design)
    : QObject(page), m_page(page), m_design(design), m_smallest(design)
{
    page->installEventFilter(this);
}

void PageLayout::setSmallest(QSize smallest) { m_smallest = smallest.boundedTo(m_design); }

void PageLayout::place(QWidget *child, Anchors anchors)
{
    m_rules.push_back({child, child->geometry(), anchors});
}

QSize PageLayout::growth(const QWidget *container) const
{
    // The page size is raised to m_smallest first: design width 1047, smallest 986, page at 900
    // gives growth -61.
    if (container == m_page)
        return container->size().expandedTo(m_smallest) - m_design;
    // A panel placed here has the size the page gave it.
    for (const Rule &r : m_rules)
        if (r.child == container)
            return container->size() - r.design.size();
    // Any other container counts as unchanged, so the child keeps its design place.
    return {0, 0};
}

void PageLayout::apply()
{
    for (const Rule &r : m_rules) {
        const QSize grow = growth(r.child->parentWidget());
        const bool left = r.anchors & Anchor::Left, right = r.anchors & Anchor::Right;
        const bool top = r.anchors & Anchor::Top, bottom = r.anchors & Anchor::Bottom;
        const auto [x, width] = follow(r.design.x(), r.design.width(), grow.width(), left, right);
        const auto [y, height] = follow(r.design.y(), r.design.height(), grow.height(), top, bottom);
        // Only a child that stretches is resized; others keep their current size and just move.
        if ((left && right) || (top && bottom))
            r.child->setGeometry(x, y, width, height);
        else
            r.child->move(x, y);
    }
}

bool PageLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        apply();
    // The resize event is not consumed, so the page still handles it.
    return QObject::eventFilter(watched, event);
}

} // namespace brx
