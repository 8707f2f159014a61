#pragma once

#include <QFont>

namespace brx {

// The screens' face. Where Tahoma is missing, a face of similar width rather
// than a wide default.
inline QFont tahomaFace()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return f;
}

// The screens' face at a size in pixels.
inline QFont tahoma(int pixelSize, bool bold = false)
{
    QFont f = tahomaFace();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The main window's font, which its pages and their charts take: the screens'
// face at 8 points.
inline QFont windowFont()
{
    QFont f = tahomaFace();
    f.setPointSize(8);
    return f;
}

} // namespace brx
