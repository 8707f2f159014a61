#pragma once

#include <QString>

namespace brx {

// One column of a DBGrid: the field it shows, its centred title, its width in pixels.
struct DBGridColumn {
    QString field;
    QString title;
    int width = 64;
};

} // namespace brx
