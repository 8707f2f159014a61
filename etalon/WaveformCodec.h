#pragma once

#include <cstddef>

// The stored form of a curve: its X values in one blob and its Y values in
// another, each value an IEEE 754 double of 8 bytes, little-endian, one after
// the other, with nothing else in the blob. Plain C++, so that it can be
// fuzzed and used without Qt.
namespace brx::waveform {

inline constexpr std::size_t kValueBytes = 8;

// The points a stored curve holds: those present whole in both blobs. A blob
// whose size is not a multiple of 8, or a Y blob shorter than its X blob
// (damaged files, an interrupted writer elsewhere), gives fewer points rather
// than reading past the data.
inline std::size_t pointCount(std::size_t xBytes, std::size_t yBytes)
{
    return (xBytes < yBytes ? xBytes : yBytes) / kValueBytes;
}

// `count` values from their stored bytes (8 × count of them) into `out`.
void decodeValues(const unsigned char *bytes, std::size_t count, double *out);
// `count` values into their stored bytes (8 × count of them).
void encodeValues(const double *values, std::size_t count, unsigned char *out);

} // namespace brx::waveform
