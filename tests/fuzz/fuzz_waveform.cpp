// Feeds arbitrary stored curves to the waveform reader: the input is split
// into an X blob and a Y blob of any sizes (a damaged file can hold anything).
//
// Input: [split low][split high][bytes...]; the first split-value bytes (at
// most what is there) are the X blob, the rest the Y blob.
//
// Checked whatever the bytes: the reader takes exactly the points present
// whole in both blobs, never reads past either blob (AddressSanitizer sees
// each blob in a buffer of its own size), and every value it gives has the
// stored bit pattern (written back, it is the same bytes).

#include "etalon/WaveformCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace brx::waveform;
    if (size < 2)
        return 0;
    std::size_t split = std::size_t(data[0]) | (std::size_t(data[1]) << 8);
    const std::uint8_t *body = data + 2;
    const std::size_t bodySize = size - 2;
    if (split > bodySize)
        split = bodySize;
    // Each blob in a heap block of exactly its size, so any read past it is caught.
    std::vector<unsigned char> xBlob(body, body + split);
    std::vector<unsigned char> yBlob(body + split, body + bodySize);

    const std::size_t n = pointCount(xBlob.size(), yBlob.size());
    if (n * kValueBytes > xBlob.size() || n * kValueBytes > yBlob.size())
        fail("more points than both blobs hold");
    if ((n + 1) * kValueBytes <= xBlob.size() && (n + 1) * kValueBytes <= yBlob.size())
        fail("a whole point left unread");

    std::vector<double> xs(n), ys(n);
    decodeValues(xBlob.data(), n, xs.data());
    decodeValues(yBlob.data(), n, ys.data());

    std::vector<unsigned char> back(n * kValueBytes);
    encodeValues(xs.data(), n, back.data());
    if (n && std::memcmp(back.data(), xBlob.data(), back.size()) != 0)
        fail("X values do not keep their stored bits");
    encodeValues(ys.data(), n, back.data());
    if (n && std::memcmp(back.data(), yBlob.data(), back.size()) != 0)
        fail("Y values do not keep their stored bits");
    return 0;
}
