#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace brx {

// Where a window of `size` (its client area) opens on a screen whose free area
// is `available`, with `frame` the window manager's border around it: as it
// is when it fits, else made as small as it must be (never below `smallest`)
// and put at the free area's top left, so no part opens off the screen.
struct ScreenFit {
    QSize size;
    bool moved = false;
    QPoint topLeft; // of the frame, when moved
};
ScreenFit fitToScreen(QSize size, QSize smallest, QRect available, QMargins frame);

// The border a window manager typically draws, for as long as the real one is
// not known (before the window is first shown).
inline constexpr QMargins kTypicalFrame{4, 28, 4, 4};

// Sizes and places a top-level window not yet shown by fitToScreen() on the
// screen it will open on.
void placeOnScreen(QWidget &window);

} // namespace brx
