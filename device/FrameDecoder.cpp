#include "device/FrameDecoder.h"

#include "device/FrameLayout.h"

#include <algorithm>
#include <cstring>

namespace brx {

using namespace layout;

namespace {

// The frame's own content; decodeFrame wraps it in the link hooks.
void storeFrame(DeviceState &s, const std::uint8_t *d, std::size_t n, DecoderHooks &hooks)
{
    // Longer reports keep only what the image holds; nothing the program
    // interprets lies beyond byte 63. An empty report may come without a
    // buffer at all, which memcpy must not be handed.
    if (n > 0)
        std::memcpy(s.frame.data(), d, std::min<std::size_t>(n, kFrameImageSize));

    // Without the mode byte the frame says nothing about its mode, so nothing
    // that depends on the mode can be read from it either.
    if (n <= kModeByte)
        return;
    s.mode = d[kModeByte] & kModeBits;
    s.subMode = (d[kModeByte] >> kSubModeShift) & kSubModeBits;
    s.runFlag = d[kModeByte] >> kRunFlagShift;

    // The page says what the status byte means and where samples go; without
    // it in this frame, neither can be read.
    if (n > kPage) {
        s.page = d[kPage];
        const int status = d[kStatus];
        switch (s.page) {
        case PageResistor: s.resistor = status; break;
        case PageTypeAndMessage:
            s.messageCode = status >> kMessageShift;
            hooks.benchMessage(s.messageCode);
            s.injectorType = status & kInjectorTypeBits;
            break;
        case PagePulseWidth: s.pulseWidth = status; break;
        case PageTraceLength: s.traceLength = status * kTraceLengthUnit; break;
        default: break;
        }
    }

    switch (s.mode) {
    case ModeTest:
        if (n > test::sample(0) + 1) {
            const int channel = s.channelMap[d[kSelector] % kChannels];
            const int start = (s.page * kSamplesPerFrame) % test::kPositionWrap;
            // Positions reach 1996 + 27 = 2023 at most, inside the buffer.
            // A sample is taken only when both of its bytes are in the frame.
            const std::size_t whole = std::min<std::size_t>((n - test::kSamples) / 2, kSamplesPerFrame);
            auto &buffer = s.samples[channel];
            for (std::size_t k = 0; k < whole; ++k)
                buffer[start + k] = std::int16_t(u16(d, test::sample(int(k))));
        }
        break;
    case ModeCleaning:
        if (n > cleaning::kStep)
            s.cleaningStep = d[cleaning::kStep];
        for (int i = 0; i < kChannels && cleaning::time(i) + 1 < n; ++i)
            s.cleaningTimes[i] = u16(d, cleaning::time(i));
        break;
    case ModeChannelEnable: s.cursorChannel = d[kSelector] % kChannels; break;
    case ModeSettings: s.cursorRow = d[kSelector] % kSettingsRows; break;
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
    using namespace layout::datagram;
    if (n <= kSignature || d[kSignature] != kSignatureFirst)
        return n <= kSignature ? DatagramResult::Truncated : DatagramResult::WrongSignature;
    if (n <= kSignature + 1)
        return DatagramResult::Truncated;
    if (d[kSignature + 1] != kSignatureSecond)
        return DatagramResult::WrongSignature;
    // Each field is stored as soon as its byte is there; a short datagram stops
    // at the first missing byte and keeps what it already stored.
    if (n <= kMode)
        return DatagramResult::Truncated;
    s.mode = d[kMode];
    if (n <= kSubMode)
        return DatagramResult::Truncated;
    s.subMode = d[kSubMode];
    if (n <= datagram::kInjectorType)
        return DatagramResult::Truncated;
    s.injectorType = d[datagram::kInjectorType];
    if (n < kSize)
        return DatagramResult::Truncated; // the 16-bit value is read but not used
    hooks.datagramReceived();
    return DatagramResult::Complete;
}

} // namespace brx
