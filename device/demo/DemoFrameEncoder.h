#pragma once

#include "device/FrameLayout.h"
#include "device/demo/DemoCurrent.h"
#include "device/demo/DemoState.h"

#include <cstdint>

namespace brx {

// The frames of the simulated bench, written on the frame layout from its
// state, and where its stream stands. By mode:
// - Test (0): one frame per sample block. For each present channel in turn
//   (byte 0 = present ordinal) blocks 0..71 (byte 7), 28 samples each, of the
//   channel's injector current (DemoCurrent). Blocks 1..4 carry the header
//   values in byte 2: resistor, message code and injector type, pulse width,
//   trace length / 10. The curves come whether or not a procedure runs, so the
//   scope has something to show.
// - Flow (1), Cleaning (2), Demagnetisation (3), LPG (4), Channel enable (14):
//   byte 7 cycles 1..4 so the header values keep arriving; the body of the
//   mode. In Channel enable byte 5 holds the per-position switches instead of
//   the injectors.
// - Settings (15): byte 7 is the page of the settings cursor (rows 0..9 are on
//   page 0, rows 10..13 on page 1); every eighth frame carries the other page,
//   so that the program's grid fills both pages. Page 1 frames carry the
//   resistor in byte 2, as page 1 means there.
// While stopped, bytes 3 and 4 cycle through the device-info slots 0..14, one
// slot a frame; while running they hold the seconds since the start. A new
// mode starts its stream from the beginning.
class DemoFrameEncoder {
public:
    static constexpr int kTestPages = 72; // sample blocks per channel sweep

    // Writes the next frame (layout::kFrameSize bytes) for time nowUs and moves the stream on.
    void encode(const DemoState &state, std::int64_t nowUs, std::uint8_t *out);

    // Complete sweeps over the present channels so far.
    std::uint32_t sweep() const { return m_sweep; }

private:
    void header(const DemoState &s, std::int64_t nowUs, int page, std::uint8_t *f);
    void test(const DemoState &s, std::int64_t nowUs, std::uint8_t *f);
    static std::uint8_t status(const DemoState &s, int page, std::int64_t nowUs);
    static void flow(const DemoState &s, std::uint8_t *f);
    static void cleaning(const DemoState &s, std::int64_t nowUs, std::uint8_t *f);
    static void demagnetisation(const DemoState &s, std::int64_t nowUs, std::uint8_t *f);
    static void settings(const DemoState &s, int page, std::uint8_t *f);

    std::uint32_t m_modeEntries = 0;
    int m_testOrdinal = 0;
    int m_testPage = 0;
    std::uint32_t m_sweep = 0;
    int m_headerPage = 1;
    int m_infoSlot = 0;
    std::uint32_t m_settingsFrames = 0;
    InjectorSamples m_samples;
};

} // namespace brx
