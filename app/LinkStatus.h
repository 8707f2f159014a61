#pragma once

#include <QString>

namespace brx {

// The status line's text about the bench's links: none, a bench on USB (with
// its model name once the bench has told it, and whether frames flow), or only
// the WiFi status link. A simulated bench (--demo) is called so: nobody should
// take it for a real bench on USB. When the system's USB devices cannot be
// listed at all (`usbProblem`, its words), no bench is looked for in vain:
// the line says so.
QString linkStatusText(bool usbClaimed, bool usbFrames, bool wifi, int modelCode, bool simulated = false,
                       const QString &usbProblem = {});

} // namespace brx
