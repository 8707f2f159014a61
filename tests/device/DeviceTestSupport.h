#pragma once

// Helpers shared by the device tests: a frame builder, hooks that record what
// the decoder asked of the link, and a field-by-field comparison of two states.

#include "device/DeviceState.h"
#include "device/FrameDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brx::test {

// A frame as the bench sends it: 64 bytes unless a test asks for another length.
struct FrameBytes {
    std::array<std::uint8_t, 128> bytes{};
    std::size_t size = 64;

    // byte 0, byte 1 (mode, sub-mode, run flag), byte 7 (page)
    static FrameBytes header(int byte0, int mode, int page, int subMode = 0, int run = 0)
    {
        FrameBytes f;
        f.bytes[0] = std::uint8_t(byte0);
        f.bytes[1] = std::uint8_t((mode & 0x0F) | ((subMode & 0x07) << 4) | (run ? 0x80 : 0));
        f.bytes[7] = std::uint8_t(page);
        return f;
    }
    FrameBytes &set(std::size_t i, int v)
    {
        bytes[i] = std::uint8_t(v);
        return *this;
    }
    FrameBytes &setU16(std::size_t i, int v)
    {
        bytes[i] = std::uint8_t(v & 0xFF);
        bytes[i + 1] = std::uint8_t((v >> 8) & 0xFF);
        return *this;
    }
    FrameBytes &length(std::size_t n)
    {
        size = n;
        return *this;
    }
};

// Records each request the decoder makes, in order ("message:N" for the message rule).
class RecordingHooks : public DecoderHooks {
public:
    bool device = true;
    std::vector<std::string> calls;
    std::vector<int> messages;

    bool hasCurrentDevice() const override { return device; }
    void sendKeepAlive() override { calls.push_back("keepAlive"); }
    void linkAlive() override { calls.push_back("linkAlive"); }
    void benchMessage(int code) override
    {
        calls.push_back("message:" + std::to_string(code));
        messages.push_back(code);
    }
    void restartKeepAlive() override { calls.push_back("restartKeepAlive"); }
    void datagramReceived() override { calls.push_back("datagramReceived"); }
};

inline void decode(DeviceState &s, const FrameBytes &f, DecoderHooks &hooks)
{
    decodeFrame(s, f.bytes.data(), f.size, hooks);
}

// Names of the fields in which the two states differ, in declaration order.
inline std::vector<std::string> changedFields(const DeviceState &a, const DeviceState &b)
{
    std::vector<std::string> out;
    auto check = [&](const char *name, const auto &x, const auto &y) {
        if (!(x == y))
            out.push_back(name);
    };
    check("frame", a.frame, b.frame);
    check("mode", a.mode, b.mode);
    check("subMode", a.subMode, b.subMode);
    check("runFlag", a.runFlag, b.runFlag);
    check("page", a.page, b.page);
    check("resistor", a.resistor, b.resistor);
    check("injectorType", a.injectorType, b.injectorType);
    check("messageCode", a.messageCode, b.messageCode);
    check("pulseWidth", a.pulseWidth, b.pulseWidth);
    check("traceLength", a.traceLength, b.traceLength);
    check("cleaningStep", a.cleaningStep, b.cleaningStep);
    check("cleaningTimes", a.cleaningTimes, b.cleaningTimes);
    check("cursorChannel", a.cursorChannel, b.cursorChannel);
    check("cursorRow", a.cursorRow, b.cursorRow);
    check("presentMask", a.presentMask, b.presentMask);
    check("enabledMask", a.enabledMask, b.enabledMask);
    check("presentCount", a.presentCount, b.presentCount);
    check("channelMap", a.channelMap, b.channelMap);
    check("flowCycles", a.flowCycles, b.flowCycles);
    check("flowPulse", a.flowPulse, b.flowPulse);
    check("flowVoltage", a.flowVoltage, b.flowVoltage);
    check("samples", a.samples, b.samples);
    check("info", a.info, b.info);
    return out;
}

// A state in which every field holds a value that no test frame writes, so
// that any write shows up in changedFields.
inline void prime(DeviceState &s)
{
    s.frame.fill(0xAA);
    s.mode = 9;
    s.subMode = 5;
    s.runFlag = 0;
    s.page = 200;
    s.resistor = 77;
    s.injectorType = 7;
    s.messageCode = 9;
    s.pulseWidth = 66;
    s.traceLength = 550;
    s.cleaningStep = 44;
    s.cleaningTimes.fill(4242);
    s.cursorChannel = 4;
    s.cursorRow = 11;
    s.presentMask = 0x3F;
    s.enabledMask = 0x15;
    s.presentCount = 6;
    s.channelMap = {0, 1, 2, 3, 4, 5};
    s.flowCycles = 7777;
    s.flowPulse = 8888;
    s.flowVoltage = 99;
    for (auto &buffer : s.samples)
        buffer.fill(-7);
    s.info.fill(0x5A);
}

} // namespace brx::test
