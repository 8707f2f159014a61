/*
 * Each command is built into a report buffer kept between sends and written to the bench the USB
 * link holds at that moment; with no bench held, nothing is built or written.
 */
#include "device/usb/CommandOutput.h"

#include "device/FrameLayout.h"
#include "device/usb/UsbLink.h"

#include <algorithm>

namespace brx {

void CommandOutput::buildReport(std::vector<std::uint8_t> &report, int outputLength, std::uint8_t code)
{
    // A device that declares a shorter report still gets the whole command.
    using namespace layout::command;
    // The report takes the larger of the device's length and the layout's minimum, and every byte
    // starts at zero.
    report.assign(std::size_t(std::max(outputLength, int(kMinSize))), 0);
    report[kLead] = kLeadValue;
    report[kCode] = code;
    report[kTrail] = kTrailValue;
}

void CommandOutput::send(std::uint8_t code)
{
    HidDevice *device = m_usb.currentDevice();
    if (!device)
        return;
    buildReport(m_report, device->outputReportLength(), code);
    device->writeOutputReport(m_report.data(), m_report.size());
}

} // namespace brx
