#pragma once

#include <QFont>

namespace brx {

// The screens' face at a size in pixels. Where Tahoma is missing, a face of
// similar width rather than a wide default.
inline QFont tahoma(int pixelSize, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace brx
