/*
 * Chooses the status line's words from the link flags. A claimed USB bench comes first, then the
 * WiFi link, then a USB listing problem, then the plain "no bench".
 */
#include "app/LinkStatus.h"

#include "device/BenchTexts.h"
#include "device/usb/UsbLink.h"

#include <QCoreApplication>

namespace brx {

QString linkStatusText(bool usbClaimed, bool usbFrames, bool wifi, int modelCode, bool simulated,
                       const QString &usbProblem)
{
    if (usbClaimed) {
        const char *model = modelName(modelCode);
        // The model's name is used only once frames flow and `modelName` returns one; otherwise
        // the USB product name stands in.
        const QString name = QString::fromUtf8(model && usbFrames ? model : UsbLink::kProductName);
        // Checked before frames, so the simulated bench is never described as a bench on USB.
        if (simulated)
            return QCoreApplication::translate("LinkStatus",
                                               "Demo bench %1: simulated by the program, no real bench is connected")
                .arg(name);
        if (!usbFrames)
            return QCoreApplication::translate("LinkStatus", "Bench %1 on USB: no data from it").arg(name);
        return QCoreApplication::translate("LinkStatus", "Bench %1 on USB").arg(name);
    }
    if (wifi)
        return QCoreApplication::translate(
            "LinkStatus", "Bench on WiFi: its state is shown; the keys work only over USB");
    // The listing problem is shown only when there is a bench on neither link.
    if (!usbProblem.isEmpty())
        return QCoreApplication::translate("LinkStatus", "No bench: the USB devices of this computer cannot be listed "
                                                         "(%1); start the program with --demo to try it without one")
            .arg(usbProblem);
    return QCoreApplication::translate(
        "LinkStatus", "No bench: connect the bench by USB; the keys do nothing until then");
}

} // namespace brx
