#include "device/FrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace brx {
namespace {

inline int u16(const std::uint8_t *p) { return p[0] | (p[1] << 8); }

// The frame's own content; decodeFrame wraps it in the link hooks.
void storeFrame(DeviceState &s, const std::uint8_t *d, std::size_t n, DecoderHooks &hooks)
{
    // Longer reports keep only what the image holds; nothing the program
    // interprets lies beyond byte 63. An empty report may come without a
    // buffer at all, which memcpy must not be handed.
    if (n > 0)
        std::memcpy(s.frame.data(), d, std::min<std::size_t>(n, kFrameImageSize));

    // Without byte 1 the frame says nothing about its mode, so nothing that
    // depends on the mode can be read from it either.
    if (n < 2)
        return;
    s.mode = d[1] & 0x0F;
    s.subMode = (d[1] >> 4) & 0x07;
    s.runFlag = d[1] >> 7;

    // Byte 7 says what byte 2 means and where samples go; without it in this
    // frame, neither can be read.
    if (n > 7) {
        s.page = d[7];
        switch (s.page) {
        case 1: s.resistor = d[2]; break;
        case 2:
            s.messageCode = d[2] >> 4;
            hooks.benchMessage(s.messageCode);
            s.injectorType = d[2] & 0x0F;
            break;
        case 3: s.pulseWidth = d[2]; break;
        case 4: s.traceLength = d[2] * 10; break;
        default: break;
        }
    }

    switch (s.mode) {
    case ModeTest:
        if (n > 9) {
            const int channel = s.channelMap[d[0] % kChannels];
            const int start = (s.page * kSamplesPerFrame) % 2000;
            // Positions reach 1996 + 27 = 2023 at most, inside the buffer.
            // A sample is taken only when both of its bytes are in the frame.
            const std::size_t whole = std::min<std::size_t>((n - 8) / 2, kSamplesPerFrame);
            auto &buffer = s.samples[channel];
            for (std::size_t k = 0; k < whole; ++k)
                buffer[start + k] = std::int16_t(u16(d + 8 + 2 * k));
        }
        break;
    case ModeCleaning:
        if (n > 8)
            s.cleaningStep = d[8];
        for (int i = 0; i < kChannels && std::size_t(10 + 2 * i) < n; ++i)
            s.cleaningTimes[i] = u16(d + 9 + 2 * i);
        break;
    case ModeChannelEnable: s.cursorChannel = d[0] % kChannels; break;
    case ModeSettings: s.cursorRow = d[0] % 14; break;
    default: break;
    }
}

} // namespace

void decodeFrame(DeviceState &s, const std::uint8_t *d, std::size_t n, DecoderHooks &hooks)
{
    if (!hooks.hasCurrentDevice())
        return;
    hooks.sendKeepAlive();
    hooks.linkAlive();
    storeFrame(s, d, n, hooks);
    hooks.restartKeepAlive();
}

DatagramResult decodeDatagram(DeviceState &s, const std::uint8_t *d, std::size_t n, DecoderHooks &hooks)
{
    if (n < 1 || d[0] != 0xE5)
        return n < 1 ? DatagramResult::Truncated : DatagramResult::WrongSignature;
    if (n < 2)
        return DatagramResult::Truncated;
    if (d[1] != 0x5E)
        return DatagramResult::WrongSignature;
    // Each field is stored as soon as its byte is there; a short datagram stops
    // at the first missing byte and keeps what it already stored.
    if (n < 3)
        return DatagramResult::Truncated;
    s.mode = d[2];
    if (n < 4)
        return DatagramResult::Truncated;
    s.subMode = d[3];
    if (n < 5)
        return DatagramResult::Truncated;
    s.injectorType = d[4];
    if (n < 7)
        return DatagramResult::Truncated; // the 16-bit value is read but not used
    hooks.datagramReceived();
    return DatagramResult::Complete;
}

} // namespace brx
