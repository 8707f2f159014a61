#pragma once

namespace brx::store {

// A colour as the settings row keeps it: one integer 0x00BBGGRR, red in the
// lowest byte (red is 0x0000FF, blue 0xFF0000). The highest byte is no part
// of the colour.
struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb &) const = default;
};

constexpr Rgb rgbFromValue(int value) { return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF}; }

// Each part is taken as 0..255.
constexpr int valueFromRgb(const Rgb &c) { return (c.red & 0xFF) | ((c.green & 0xFF) << 8) | ((c.blue & 0xFF) << 16); }

} // namespace brx::store
