#pragma once

#include <QByteArray>
#include <QList>
#include <QImage>

namespace brx::report {

// Qt's PDF writer stores pictures as JPEG of its own fixed quality. This
// stores them again at `quality`: `drawn` are the pictures in the order they
// were painted, which is the order the writer stored them in. The objects'
// places in the cross-reference table follow the new sizes. A file laid out
// otherwise than expected (other pictures, other compression, a table in
// several sections) is returned as it is: never a damaged file.
QByteArray withJpegQuality(const QByteArray &pdf, const QList<QImage> &drawn, int quality);

} // namespace brx::report
