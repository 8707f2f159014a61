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

// nullopt when the descriptor cannot be trusted to tell: no report at all, an
// item cut off by the end of the data, unbalanced collections, a pop without a
// push, a reserved item type, report ID 0 or above 255, or a report of absurd
// size. Never reads outside [data, data + size).
std::optional<ReportLayout> parseReportDescriptor(const std::uint8_t *data, std::size_t size);

} // namespace brx
