#pragma once

// Contents of the Terminal page's grids and of the cleaning chart, computed
// from the device state. Texts are UTF-8.

#include "device/DeviceState.h"
#include "device/FrameLayout.h"
#include "view/PageModel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brx::view {

inline constexpr int kSettingsRows = layout::kSettingsRows;

// Injector type names, seven characters each; "" for a type the bench does not name (5 and above).
const char *injectorTypeName(int type);
// Name of settings row 0..13; "" outside.
const char *parameterName(int row);

// Text of a fixed-size field in the bench's single-byte Cyrillic code page
// (Windows-1251), up to the first NUL byte or the end of the field, as UTF-8.
std::string cp1251ToUtf8(const std::uint8_t *bytes, std::size_t size);

// Value of the Flow pulse row from the frame's Flow pulse (µs) and voltage.
std::string flowPulseText(int injectorType, int microseconds, int volts);

// The parameter grid of each mode. Each rewrites every cell it has.
PrmGridModel testGrid(const DeviceState &state);
// Flow: Dynamic and Auto get the three rows, from the frame image; any other
// sub-mode gets the time row.
PrmGridModel flowGrid(const DeviceState &state);
PrmGridModel cleaningGrid(const DeviceState &state);
PrmGridModel demagnetisationGrid(const DeviceState &state);
// Settings: all fourteen names; the values of the current page (0: rows 0-9,
// 1: rows 10-13); rows of the other page, and every row on another page, nullopt.
PrmGridModel settingsGrid(const DeviceState &state);

// The injector cells " 3"/"-4" of the present channels, in channel order, the
// sign from the enabled bit of each one's present ordinal. nullopt when the
// grid is not touched: mode 14 and above, or no channel present (the grid
// then keeps its columns and texts).
std::optional<InjGridModel> injectorCells(const DeviceState &state);

// Channel enable mode: six cells "+1"/"-2" from the present mask (by channel).
InjGridModel channelEnableGrid(const DeviceState &state);

// Cleaning chart: one bar per present channel whose ordinal is enabled.
std::vector<CleaningBar> cleaningBars(const DeviceState &state);

} // namespace brx::view
