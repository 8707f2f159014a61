#pragma once

// Reads a HID report descriptor far enough to know how long the device's
// reports are and whether they carry report IDs. Plain C++, so that it can be
// used below Qt and fed arbitrary bytes by a fuzzer.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brx {

struct ReportLayout {
    // Bytes of the longest input / output report, counting one report-ID byte
    // whether or not the device numbers its reports (0 stands in for the ID of
    // an unnumbered report). 0 when the device declares no report of that kind.
    int inputLength = 0;
    int outputLength = 0;
    // The device uses report IDs: every report on the wire starts with its ID.
    bool numbered = false;

    bool operator==(const ReportLayout &) const = default;
};

// What a port assumes of a device whose descriptor could not be read or
// trusted: a 64-byte report and its ID, what a full-speed HID device sends at
// most in one transfer, and what the bench uses; no report IDs.
inline ReportLayout layoutOrFallback(const std::optional<ReportLayout> &layout)
{
    return layout ? *layout : ReportLayout{65, 65, false};
}

// Reads one input report through readRaw(into, room), which gives what the
// system gives (a byte count, 0 for nothing, -1 for an error), and returns it
// with the report ID in byte 0 also for a device without numbered reports,
// whose reports come without it.
template <class RawRead>
int readWithReportId(bool numbered, std::uint8_t *buf, std::size_t size, RawRead readRaw)
{
    if (buf == nullptr || size < 2)
        return -1;
    if (numbered)
        return readRaw(buf, size);
    const int n = readRaw(buf + 1, size - 1);
    if (n <= 0)
        return n;
    buf[0] = 0;
    return n + 1;
}

// nullopt when the descriptor cannot be trusted to tell: no report at all, an
// item cut off by the end of the data, unbalanced collections, a pop without a
// push, a reserved item type, report ID 0 or above 255, or a report of absurd
// size. Never reads outside [data, data + size).
std::optional<ReportLayout> parseReportDescriptor(const std::uint8_t *data, std::size_t size);

} // namespace brx
