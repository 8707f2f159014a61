#pragma once

#include "device/DeviceState.h"

#include <cstddef>
#include <cstdint>

namespace brx {

// What decoding asks of the rest of the program: the USB link, the keep-alive
// output and the bench message panel. The decoder itself only writes DeviceState.
class DecoderHooks {
public:
    virtual ~DecoderHooks() = default;
    // A frame is only taken while a bench is claimed.
    virtual bool hasCurrentDevice() const = 0;
    // Answer the frame with the keep-alive command (code 240).
    virtual void sendKeepAlive() = 0;
    // Frames are flowing: restart the USB watchdog, show the USB indicator and the mode panel.
    virtual void linkAlive() = 0;
    // Apply the message rule for a page-2 message code (0..15).
    virtual void benchMessage(int code) = 0;
    // Restart the keep-alive timer: the frame was answered just now.
    virtual void restartKeepAlive() = 0;
    // A complete status datagram arrived: restart the WiFi timer.
    virtual void datagramReceived() = 0;
};

// Decodes one frame (an input report's payload without its report ID) into the
// state. Any length is safe: at most kFrameImageSize bytes are kept in the frame
// image, and a field whose bytes lie beyond the frame's end keeps its value;
// that includes the byte that gives the field its meaning (byte 1 for the mode
// body, byte 7 for byte 2 and for the sample position).
// No allocation, no blocking work of its own.
void decodeFrame(DeviceState &state, const std::uint8_t *data, std::size_t size, DecoderHooks &hooks);

enum class DatagramResult {
    WrongSignature, // not E5 5E: ignored
    Truncated,      // ended before byte 6: fields read so far are kept, no timer restart
    Complete,
};

// Decodes a status datagram (E5 5E mode sub-mode injector-type value16).
DatagramResult decodeDatagram(DeviceState &state, const std::uint8_t *data, std::size_t size,
                              DecoderHooks &hooks);

} // namespace brx
