/*
 * Keeps a top-level window on its screen: fitToScreen works out size and place from plain
 * geometry, and placeOnScreen feeds it the window's size, minimum size and screen.
 */
#include "app/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace brx {

ScreenFit fitToScreen(QSize size, QSize smallest, QRect available, QMargins frame)
{
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    ScreenFit fit{size, false, {}};
    if (size.width() <= roomW && size.height() <= roomH)
        return fit;
    // Each side is clamped to the room but never below smallest, so with 600 of room and a
    // smallest of 700 the width is 700.
    fit.size = {std::max(smallest.width(), std::min(size.width(), roomW)),
                std::max(smallest.height(), std::min(size.height(), roomH))};
    fit.moved = true;
    fit.topLeft = available.topLeft();
    return fit;
}

void placeOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const ScreenFit fit =
        fitToScreen(window.size(), window.minimumSizeHint().expandedTo(window.minimumSize()), screen->availableGeometry(),
                    kTypicalFrame);
    window.resize(fit.size);
    if (fit.moved)
        window.move(fit.topLeft);
}

} // namespace brx
