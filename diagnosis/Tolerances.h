#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brx::diagnosis {

// How far an injector may stray before it is judged out of tolerance. A
// workshop setting: the defaults below hold until the workshop changes them.
struct Tolerances {
    // A flow's deviation from the mean flow of the measured injectors, ± %.
    double flowDeviationPct = 5.0;
    // The opening point's difference from the reference, ± ms.
    double openingShiftMs = 0.10;
    // The peak current's difference from the reference, ± %.
    double peakDiffPct = 10.0;
    // The RMS difference from the etalon over the pulse, % of the etalon's peak.
    double shapeRmsPct = 8.0;
    // The least confidence (0..1) of a found opening point; 0: an injector
    // without a visible opening point is not held against it.
    double minOpeningConfidence = 0.5;

    bool operator==(const Tolerances &) const = default;
};

// One tolerance by its stored name: where it sits in the struct and what
// values make sense for it.
struct ToleranceKey {
    const char *name;
    double Tolerances::*field;
    double least;
    double most;
};

// Every tolerance in a fixed order, with the name it is stored under.
const std::vector<ToleranceKey> &toleranceKeys();

// The tolerances as named texts, for the store ("5", "0.1", ...).
std::vector<std::pair<std::string, std::string>> toSettings(const Tolerances &t);

// The tolerances from named texts: `lookup` gives the stored text of a name,
// or nothing when the name is not stored (that tolerance keeps its default).
// A text that is no number, or a number outside the tolerance's range, keeps
// the default too, and its name is added to `refused`.
Tolerances fromSettings(const std::function<std::optional<std::string>(const std::string &)> &lookup,
                        std::vector<std::string> *refused = nullptr);

// A number as the settings keep it: the shortest text that reads back as the
// same value, with a point for the decimals whatever the locale.
std::string numberText(double v);
// A number from such a text (spaces around it allowed); nothing when the
// whole text is not one finite number.
std::optional<double> parseNumber(std::string_view text, char decimalPoint = '.');

} // namespace brx::diagnosis
