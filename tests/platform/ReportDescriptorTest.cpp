/*
 * Tests parseReportDescriptor, which reads a HID report descriptor and yields the input and output
 * report lengths and whether reports carry IDs, or nothing when it cannot tell. Expected lengths
 * include one byte for the report ID in front, so 64-byte reports give 65, and the largest report
 * of each direction sets the length, with 0 for a direction that has none. The cases cover
 * well-formed descriptors, malformed and cut-off ones, every prefix of three complete samples, and
 * random bytes.
 */
#include "platform/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace brx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses from a heap block of exactly the descriptor's size, so that a read
// past the end is a read past the block (which the sanitizer builds catch).
std::optional<ReportLayout> parse(const Bytes &d)
{
    // An empty descriptor is passed as a null pointer and size zero rather than as a zero-length
    // block.
    if (d.empty())
        return parseReportDescriptor(nullptr, 0);
    // An exact copy on the heap, with no slack after its last byte.
    auto exact = std::make_unique<std::uint8_t[]>(d.size());
    std::copy(d.begin(), d.end(), exact.get());
    return parseReportDescriptor(exact.get(), d.size());
}

// Joins the parts in the given order.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A vendor device with one 64-byte input and one 64-byte output report, no IDs.
const Bytes kVendor64Body = {
    0x06, 0x00, 0xFF,             // Usage Page (vendor)
    0x09, 0x01,                   // Usage
    0xA1, 0x01,                   // Collection (Application)
    0x15, 0x00, 0x26, 0xFF, 0x00, //   Logical 0..255
    0x75, 0x08, 0x95, 0x40,       //   Report Size 8, Count 64
    0x09, 0x01, 0x81, 0x02,       //   Input
    0x09, 0x01, 0x91, 0x02,       //   Output
};
// Kept apart so that kVendor64Body alone is a collection never closed, and items can be spliced in
// before the end.
const Bytes kEndCollection = {0xC0};
const Bytes kVendor64 = concat({kVendor64Body, kEndCollection});

// Numbered: input 1 of 16 bytes, outputs 2 and 3 of 8 and 32 bytes.
const Bytes kNumbered = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, //
    0x75, 0x08,                               //
    0x85, 0x01, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02, // ID 1, input, 16 bytes
    0x85, 0x02, 0x95, 0x08, 0x09, 0x02, 0x91, 0x02, // ID 2, output, 8 bytes
    0x85, 0x03, 0x95, 0x20, 0x09, 0x03, 0x91, 0x02, // ID 3, output, 32 bytes
    0xC0,
};

// A mouse: input only, 3 button bits + 5 padding bits + two bytes.
const Bytes kMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, //
    0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, //
    0x95, 0x03, 0x75, 0x01, 0x81, 0x02,                         // 3 x 1 bit
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03,                         // 5 bits padding
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, //
    0x75, 0x08, 0x95, 0x02, 0x81, 0x06,                         // X, Y
    0xC0, 0xC0,
};

TEST(ReportDescriptor, LengthsOfWellFormedDescriptors)
{
    struct Case {
        const char *name;
        Bytes descriptor;
        ReportLayout expected;
    };
    // Worked lengths: 12 bits round up to 2 bytes, plus the ID byte, for 3; a two-byte count of
    // 0x0100 gives 256 bytes, so 257. After the pop, ID 1 and count 4 return, giving output 4 + 1
    // = 5, while input is the larger of 17 and 5. The long item's three data bytes 0x81 0x02 0x91
    // look like items but must be skipped. A feature report with ID 5 makes the layout numbered,
    // though its 64 bytes count toward neither length.
    const Case cases[] = {
        {"64-byte vendor in/out", kVendor64, {65, 65, false}},
        {"numbered, outputs of two sizes", kNumbered, {17, 33, true}},
        {"input only, bits packed", kMouse, {4, 0, false}},
        {"partial byte rounds up; 2- and 4-byte data",
         {0xA1, 0x01,                               //
          0x77, 0x0C, 0x00, 0x00, 0x00, 0x95, 0x01, // 12 bits
          0x81, 0x02,                               //
          0x75, 0x08, 0x96, 0x00, 0x01, 0x91, 0x02, // 256 bytes
          0xC0},
         {3, 257, false}},
        {"pop restores size, count and report ID",
         {0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0x85, 0x01, //
          0xA4,                                           // push: ID 1, 4 bytes
          0x85, 0x02, 0x95, 0x10, 0x81, 0x02,             // ID 2, input, 16 bytes
          0xB4,                                           // pop
          0x81, 0x02, 0x91, 0x02,                         // ID 1, input and output, 4 bytes
          0xC0},
         {17, 5, true}},
        {"long item stepped over, its data not taken for items",
         concat({kVendor64Body, {0xFE, 0x03, 0x10, 0x81, 0x02, 0x91}, kEndCollection}),
         {65, 65, false}},
        {"feature reports only make it numbered",
         {0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, //
          0x85, 0x05, 0x95, 0x40, 0xB1, 0x02, 0xC0},
         {3, 0, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = parse(c.descriptor);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->inputLength, c.expected.inputLength);
        EXPECT_EQ(layout->outputLength, c.expected.outputLength);
        EXPECT_EQ(layout->numbered, c.expected.numbered);
    }
}

TEST(ReportDescriptor, UnknownWhenItCannotTell)
{
    struct Case {
        const char *name;
        Bytes descriptor;
    };
    // Trace of the refusals: 0x86 carries a two-byte ID of 0x0100, that is 256; 0x0C is an item of
    // type 3, which is reserved; the absurd case sets size and count to 0xFFFFFFFF; two 16384-byte
    // inputs in one report add up to 32768 bytes.
    const Case cases[] = {
        {"empty", {}},
        {"item data cut off", Bytes(kVendor64.begin(), kVendor64.end() - 2)},
        {"collection never closed", kVendor64Body},
        {"4-byte item cut off", {0xA1, 0x01, 0x77, 0x08, 0x00}},
        {"long item header cut off", {0xA1, 0x01, 0xFE, 0x05}},
        {"long item data past the end", {0xA1, 0x01, 0xFE, 0x10, 0x00, 1, 2, 3, 0xC0}},
        {"end collection without collection", {0xC0, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        {"pop without push", {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xB4, 0xC0}},
        {"report ID 0", {0xA1, 0x01, 0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}},
        {"report ID above 255",
         {0xA1, 0x01, 0x86, 0x00, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}},
        {"reserved item type", {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x0C, 0xC0}},
        {"absurd report size",
         {0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0}},
        {"reports adding up past any buffer",
         {0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x40, 0x81, 0x02, 0x81, 0x02, 0xC0}},
        {"no report at all", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0}},
        {"all 0xFF", Bytes(32, 0xFF)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.descriptor), std::nullopt);
    }
}

TEST(ReportDescriptor, NoTruncationPassesForComplete)
{
    // Every proper prefix, the empty one included, must give nothing, because a prefix always cuts
    // off at least the final end collection.
    for (const Bytes *d : {&kVendor64, &kNumbered, &kMouse}) {
        for (std::size_t n = 0; n < d->size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(parse(Bytes(d->begin(), d->begin() + std::ptrdiff_t(n))), std::nullopt);
        }
    }
}

TEST(ReportDescriptor, RandomBytesGiveUnknownOrPlausibleLengths)
{
    // A fixed seed keeps every round reproducible; the sizes run from 0 to 95 bytes.
    std::mt19937 rng(12345);
    for (int round = 0; round < 5000; ++round) {
        Bytes d(std::size_t(rng() % 96));
        for (auto &b : d)
            b = std::uint8_t(rng());
        // 0xA1 is a one-byte Collection, so the byte after it is its data, and the closing 0xC0
        // lets a random middle part be accepted sometimes.
        if (round % 2 == 0 && d.size() >= 2) {
            // Half of them framed like a descriptor, to get past the first items.
            d.front() = 0xA1;
            d.back() = 0xC0;
        }
        const auto layout = parse(d);
        // Only the bounds are checked: no length below 0 and none above 16385.
        if (layout) {
            SCOPED_TRACE(round);
            EXPECT_GE(layout->inputLength, 0);
            EXPECT_LE(layout->inputLength, 16385);
            EXPECT_GE(layout->outputLength, 0);
            EXPECT_LE(layout->outputLength, 16385);
        }
    }
}

} // namespace
} // namespace brx
