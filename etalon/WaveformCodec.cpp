/*
 * Converts doubles to and from their stored 8-byte little-endian form. Each value's bits go into a
 * 64-bit integer, which is then built or split one byte at a time, so the result does not depend
 * on the machine's byte order.
 */
#include "etalon/WaveformCodec.h"

#include <cstdint>
#include <cstring>

namespace brx::waveform {

namespace {

// Byte order is fixed by the stored files, not by the machine that reads them.
std::uint64_t fromLittleEndian(const unsigned char *p)
{
    std::uint64_t v = 0;
    // The loop walks from the last byte down, so the first stored byte ends up as the lowest eight
    // bits.
    for (int i = int(kValueBytes) - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void toLittleEndian(std::uint64_t v, unsigned char *p)
{
    for (std::size_t i = 0; i < kValueBytes; ++i, v >>= 8)
        p[i] = static_cast<unsigned char>(v & 0xFF);
}

} // namespace

void decodeValues(const unsigned char *bytes, std::size_t count, double *out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bits = fromLittleEndian(bytes + i * kValueBytes);
        // memcpy carries the bits over unchanged, without the numeric conversion that a cast would
        // perform.
        std::memcpy(&out[i], &bits, sizeof bits);
    }
}

void encodeValues(const double *values, std::size_t count, unsigned char *out)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        toLittleEndian(bits, out + i * kValueBytes);
    }
}

} // namespace brx::waveform
