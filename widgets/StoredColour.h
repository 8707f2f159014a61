#pragma once

#include "store/Colour.h"

#include <QColor>

namespace brx {

// A colour value of the store as a QColor, and back.
inline QColor colorFromValue(int value)
{
    const store::Rgb c = store::rgbFromValue(value);
    return QColor(c.red, c.green, c.blue);
}

inline int valueFromColor(const QColor &c) { return store::valueFromRgb({c.red(), c.green(), c.blue()}); }

} // namespace brx
