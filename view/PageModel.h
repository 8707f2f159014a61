#pragma once

#include "device/DeviceState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brx::view {

// What one idle pass shows on the Terminal page, computed from the device
// state alone. Texts are UTF-8. std::nullopt means "this pass leaves that
// element as an earlier pass left it".

enum class TextColour { WindowText, Red, Blue };

struct LabelText {
    std::string text;
    TextColour colour = TextColour::WindowText;
    bool operator==(const LabelText &) const = default;
};

enum class PrmLayout { OneRow, ThreeRow, Settings };

struct PrmRow {
    std::string name;
    std::optional<std::string> value; // nullopt: keep the value an earlier pass wrote
    bool operator==(const PrmRow &) const = default;
};

struct PrmGridModel {
    PrmLayout layout = PrmLayout::OneRow;
    std::vector<PrmRow> rows; // one per row of the layout
    bool operator==(const PrmGridModel &) const = default;
};

struct InjGridModel {
    int columns = 0;                    // the column count the grid should have
    std::array<std::string, kChannels> cells; // cells 0..columns-1 of row 0
    bool operator==(const InjGridModel &) const = default;
};

struct CleaningBar {
    double valueMs;
    std::string label; // "1".."6"
    int channel;       // takes the colour of that channel's trace
    bool operator==(const CleaningBar &) const = default;
};

struct PageModel {
    LabelText lbMode, lbState, lbInj, lbTime;
    std::string labelInj;
    int lbInjLeft = 64;

    std::optional<bool> panelCleanVisible;
    std::optional<bool> prmVisible;
    std::optional<bool> prmEnabled; // takes clicks
    std::optional<PrmGridModel> prm;
    std::optional<bool> injVisible;
    std::optional<InjGridModel> inj; // nullopt: the injector grid is not refreshed
    int cursorRow = 0;               // highlighted value row of the parameter grid
    bool channelEnable = false;      // the injector grid highlights cursorChannel
    int cursorChannel = 0;

    // Test mode: the scope's time axis runs 0..timeAxisMax, and the pass has
    // written every trace into the scope model (an empty one for a channel not
    // plotted).
    bool plotTraces = false;
    double timeAxisMax = 24.0;

    std::optional<std::vector<CleaningBar>> bars; // Cleaning mode: the bars to show

    // The LPG key, for a pass while the Terminal page is shown.
    bool lpgKeyVisible = false;

    bool operator==(const PageModel &) const = default;
};

// Where a channel's samples are smoothed before they are plotted, so that
// describing the page only reads the device state.
using SampleBuffer = std::array<std::int16_t, kSamplesPerChannel>;

} // namespace brx::view
