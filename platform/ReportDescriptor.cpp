#include "platform/ReportDescriptor.h"

#include <array>
#include <cstdint>

namespace brx {

namespace {

// Item types of a short item's prefix (bits 2-3).
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTypeReserved = 3;

// Tags (bits 4-7) of the items that matter here.
constexpr int kMainInput = 0x8;
constexpr int kMainOutput = 0x9;
constexpr int kMainCollection = 0xA;
constexpr int kMainFeature = 0xB;
constexpr int kMainEndCollection = 0xC;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;

constexpr std::uint8_t kLongItemPrefix = 0xFE;

// A report longer than the largest buffer any HID stack hands over is not a
// real device; the limit also keeps the bit sums far from overflow.
constexpr std::uint64_t kMaxReportBits = 16384u * 8u;
// Real descriptors push a level or two; a deep stack means garbage.
constexpr std::size_t kMaxPushDepth = 16;
constexpr int kMaxCollectionDepth = 64;

struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0; // 0: no Report ID item in force
};

enum Kind { Input, Output, Feature, KindCount };

int lengthInBytes(const std::array<std::uint64_t, 256> &bits, bool any)
{
    if (!any)
        return 0;
    std::uint64_t longest = 0;
    for (std::uint64_t b : bits)
        longest = b > longest ? b : longest;
    return int((longest + 7) / 8) + 1; // the report-ID byte
}

} // namespace

std::optional<ReportLayout> parseReportDescriptor(const std::uint8_t *data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return std::nullopt;

    // Bits declared so far per report ID, for each kind of report.
    std::array<std::array<std::uint64_t, 256>, KindCount> bits{};
    std::array<bool, KindCount> seen{};
    Globals globals;
    std::array<Globals, kMaxPushDepth> stack{};
    std::size_t stackDepth = 0;
    int collectionDepth = 0;
    bool numbered = false;

    std::size_t pos = 0;
    while (pos < size) {
        const std::uint8_t prefix = data[pos];
        if (prefix == kLongItemPrefix) {
            // Long item: prefix, data size, tag, data. No long item is defined
            // for reports, so it is only stepped over.
            if (size - pos < 3)
                return std::nullopt;
            const std::size_t dataSize = data[pos + 1];
            if (size - pos - 3 < dataSize)
                return std::nullopt;
            pos += 3 + dataSize;
            continue;
        }

        const int sizeCode = prefix & 0x03;
        const std::size_t dataSize = sizeCode == 3 ? 4 : std::size_t(sizeCode);
        const int type = (prefix >> 2) & 0x03;
        const int tag = prefix >> 4;
        if (size - pos - 1 < dataSize)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i)
            value |= std::uint32_t(data[pos + 1 + i]) << (8 * i);
        pos += 1 + dataSize;

        if (type == kTypeReserved)
            return std::nullopt;

        if (type == kTypeMain) {
            int kind = -1;
            switch (tag) {
            case kMainInput: kind = Input; break;
            case kMainOutput: kind = Output; break;
            case kMainFeature: kind = Feature; break;
            case kMainCollection: ++collectionDepth; break;
            case kMainEndCollection: --collectionDepth; break;
            default: break;
            }
            if (collectionDepth < 0 || collectionDepth > kMaxCollectionDepth)
                return std::nullopt;
            if (kind >= 0) {
                if (globals.reportSize > kMaxReportBits || globals.reportCount > kMaxReportBits)
                    return std::nullopt;
                std::uint64_t &sum = bits[std::size_t(kind)][globals.reportId];
                sum += std::uint64_t(globals.reportSize) * globals.reportCount;
                if (sum > kMaxReportBits)
                    return std::nullopt;
                seen[std::size_t(kind)] = true;
            }
        } else if (type == kTypeGlobal) {
            switch (tag) {
            case kGlobalReportSize: globals.reportSize = value; break;
            case kGlobalReportCount: globals.reportCount = value; break;
            case kGlobalReportId:
                if (value == 0 || value > 255)
                    return std::nullopt;
                globals.reportId = value;
                numbered = true;
                break;
            case kGlobalPush:
                if (stackDepth == kMaxPushDepth)
                    return std::nullopt;
                stack[stackDepth++] = globals;
                break;
            case kGlobalPop:
                if (stackDepth == 0)
                    return std::nullopt;
                globals = stack[--stackDepth];
                break;
            default: break;
            }
        }
        // Local items (usages, designators, strings, delimiters) do not shape reports.
    }

    if (collectionDepth != 0)
        return std::nullopt; // cut short, or not a descriptor at all
    if (!seen[Input] && !seen[Output] && !seen[Feature])
        return std::nullopt;

    ReportLayout layout;
    layout.inputLength = lengthInBytes(bits[Input], seen[Input]);
    layout.outputLength = lengthInBytes(bits[Output], seen[Output]);
    layout.numbered = numbered;
    return layout;
}

} // namespace brx
