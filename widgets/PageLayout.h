#pragma once

#include <QFlags>
#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace brx {

// The sides of its container a child's edges keep their distance to when the
// container grows past its design size. Anchored to both sides of an axis, a
// child grows with the container along it; to one side, it moves with that
// side; to neither, it keeps its centre at the same place from the middle.
enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

inline constexpr Anchors kAllSides = Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom;

// The main window's pages: the size they are designed for, and the smallest
// they stay usable at, that of a window that fits a 1024 x 768 screen with
// its frame.
inline constexpr QSize kPageDesign(1047, 564);
inline constexpr QSize kPageSmallest(986, 564);

// A page designed for one size, shown at any size: each child placed here
// keeps its design place, its edges following the sides of its container it
// is anchored to. The container is the page, or a child placed before (a
// panel on the page). A page may be allowed smaller than its design
// (`setSmallest`): the children that grow with it then give up that size, and
// those anchored to its far side move in. The page never lays out smaller
// than that: a page that is smaller (only while its window is being built)
// shows the places of its smallest size. The children are placed anew at each
// resize of the page.
class PageLayout : public QObject {
public:
    PageLayout(QWidget *page, QSize design);

    // The smallest size the page is laid out for; at most the design size,
    // which it is unless set.
    void setSmallest(QSize smallest);

    // The child's present geometry is its design place in its container. A
    // child that grows along neither axis keeps the size it has when placed.
    void place(QWidget *child, Anchors anchors);
    // Places every child for the page's present size.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Rule {
        QWidget *child;
        QRect design;
        Anchors anchors;
    };
    // How much larger than designed the widget is (less than nothing: smaller):
    // the page, or a child placed here.
    QSize growth(const QWidget *container) const;

    QWidget *m_page;
    QSize m_design;
    QSize m_smallest;
    std::vector<Rule> m_rules;
};

} // namespace brx
