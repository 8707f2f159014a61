// The tolerances as the store keeps them: named texts, read back with
// defaults for what is missing or unusable.

#include "diagnosis/Tolerances.h"

#include <gtest/gtest.h>

#include <map>

namespace brx::diagnosis {
namespace {

// What a store holding these named texts answers.
auto lookupIn(const std::map<std::string, std::string> &stored)
{
    // The lambda keeps a reference to the map, so the map must outlive every call. A name that is
    // not in the map answers nullopt, which fromSettings treats as not stored.
    return [&stored](const std::string &name) -> std::optional<std::string> {
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
    };
}

// Every field is set and written out as named texts, then read back through the same lookup, and
// the result must equal the original field for field.
TEST(Tolerances, StoredAndReadBackAsTheyWere)
{
    Tolerances t;
    t.flowDeviationPct = 3.5;
    t.openingShiftMs = 0.07;
    t.peakDiffPct = 12;
    t.shapeRmsPct = 6.25;
    t.minOpeningConfidence = 0;
    std::map<std::string, std::string> stored;
    for (const auto &[name, text] : toSettings(t))
        stored[name] = text;
    // toSettings writes exactly one text per known key.
    EXPECT_EQ(stored.size(), toleranceKeys().size());
    // A number is written in its short form, "0.07", not with long trailing digits.
    EXPECT_EQ(stored["opening_shift_ms"], "0.07");
    std::vector<std::string> refused;
    const Tolerances back = fromSettings(
        lookupIn(stored),
        &refused);
    // Nothing should be refused and no field should change on the round trip; comparing whole
    // structs needs Tolerances' equality operator.
    EXPECT_EQ(back, t);
    EXPECT_TRUE(refused.empty());
}

// The refused names come back in this order, and a key that is simply absent is not listed as
// refused.
TEST(Tolerances, WhatCannotBeUsedKeepsItsDefaultAndIsNamed)
{
    const std::map<std::string, std::string> stored = {
        {"flow_deviation_pct", "seven"},       // not a number
        {"opening_shift_ms", "-0.1"},          // below the range
        {"opening_confidence_min", "1.5"},     // above it
        {"peak_diff_pct", " 15 "},             // blanks around it are fine
    };
    std::vector<std::string> refused;
    const Tolerances t = fromSettings(
        lookupIn(stored),
        &refused);
    const Tolerances defaults;
    EXPECT_EQ(t.flowDeviationPct, defaults.flowDeviationPct);
    EXPECT_EQ(t.openingShiftMs, defaults.openingShiftMs);
    EXPECT_EQ(t.minOpeningConfidence, defaults.minOpeningConfidence);
    EXPECT_EQ(t.shapeRmsPct, defaults.shapeRmsPct) << "not stored at all";
    EXPECT_EQ(t.peakDiffPct, 15);
    EXPECT_EQ(refused, (std::vector<std::string>{"flow_deviation_pct", "opening_shift_ms", "opening_confidence_min"}));
}

// The second argument is the decimal point that parseNumber accepts. The whole text must be a
// finite number written with that point, so trailing units, doubled signs, nan, inf, hexadecimal
// and overflow all give no value.
TEST(Tolerances, NumbersAreReadWholeOrNotAtAll)
{
    struct Case {
        const char *text;
        char point;
        std::optional<double> value;
    };
    // A negative number parses here. The range check belongs to fromSettings, which refused "-0.1"
    // in the previous test.
    const Case cases[] = {
        {"0.25", '.', 0.25},   {"+3", '.', 3},       {"-1e-3", '.', -0.001}, {"0,25", ',', 0.25},
        {"0,25", '.', {}},     {"1.5", ',', {}},     {"", '.', {}},          {"  ", '.', {}},
        {"5 ml", '.', {}},     {"+-5", '.', {}},     {"nan", '.', {}},       {"inf", '.', {}},
        {"0x10", '.', {}},     {"1e999", '.', {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text, c.point), c.value);
    }
    // numberText and parseNumber must round-trip each value exactly, including the bench's sample
    // period and very small or large values.
    for (double v : {0.0, 0.1, 5.0, 0.0071420004, 1e-9, 12345.678})
        EXPECT_EQ(parseNumber(numberText(v)), v);
}

} // namespace
} // namespace brx::diagnosis
