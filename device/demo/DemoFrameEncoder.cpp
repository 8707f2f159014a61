/*
 * Writes each frame of the simulated bench from a DemoState: a shared header through header and
 * status, then the body of the current mode. The encoder's members remember where the stream
 * stands between calls, so each encode moves it on by one frame, and a change in the state's
 * modeEntries restarts it. Test samples come from an InjectorSamples cache.
 */
#include "device/demo/DemoFrameEncoder.h"

#include "device/Channels.h"
#include "device/demo/DemoCurrent.h"

#include <algorithm>
#include <cstring>

namespace brx {

using namespace layout;

void DemoFrameEncoder::encode(const DemoState &s, std::int64_t nowUs, std::uint8_t *f)
{
    // A new mode restarts the test sweep at ordinal 0, block 0, and the header pages at 1. The
    // info slot and the sweep count carry on.
    if (s.modeEntries != m_modeEntries) {
        m_modeEntries = s.modeEntries;
        m_testOrdinal = 0;
        m_testPage = 0;
        m_headerPage = 1;
        m_settingsFrames = 0;
    }
    std::memset(f, 0, kFrameSize);

    switch (s.mode) {
    case ModeTest: test(s, nowUs, f); return;
    case ModeSettings: {
        // Mostly the page of the cursor; now and then the other one, so that
        // the program has seen all fourteen rows.
        const int page = (m_settingsFrames++ % 8 == 7) ? 1 - s.settingsPage() : s.settingsPage();
        header(s, nowUs, page, f);
        f[kSelector] = std::uint8_t(s.settingsRow);
        settings(s, page, f);
        return;
    }
    default: break;
    }

    header(s, nowUs, m_headerPage, f);
    // Cycles from 1 up to PageTraceLength and back to 1: 4 % 4 + 1 = 1.
    m_headerPage = m_headerPage % PageTraceLength + 1;
    switch (s.mode) {
    case ModeFlow: flow(s, f); break;
    case ModeCleaning: cleaning(s, nowUs, f); break;
    case ModeDemagnetisation: demagnetisation(s, nowUs, f); break;
    case ModeChannelEnable: f[kSelector] = std::uint8_t(s.cursorChannel); break;
    default: break; // LPG and the unnamed modes: header only
    }
}

std::uint8_t DemoFrameEncoder::status(const DemoState &s, int page, std::int64_t nowUs)
{
    switch (page) {
    case PageResistor: return std::uint8_t(s.resistor);
    // The message code sits above kMessageShift and the injector type below it. messageCodeAt may
    // give the timed codes instead of the steady one.
    case PageTypeAndMessage: return std::uint8_t((s.messageCodeAt(nowUs) << kMessageShift) | s.injectorType);
    case PagePulseWidth: return std::uint8_t(s.pulseWidth);
    case PageTraceLength: return std::uint8_t(s.traceLength() / kTraceLengthUnit);
    default: return 0;
    }
}

void DemoFrameEncoder::header(const DemoState &s, std::int64_t nowUs, int page, std::uint8_t *f)
{
    f[kModeByte] = std::uint8_t((s.mode & kModeBits) | ((s.subMode() & kSubModeBits) << kSubModeShift) |
                                (s.running ? 1 << kRunFlagShift : 0));
    f[kStatus] = status(s, page, nowUs);
    if (s.running) {
        // Whole seconds kept to 16 bits, so the count wraps after 65535 s.
        putU16(f, kElapsed, int((s.elapsedUs(nowUs) / 1'000'000) & 0xFFFF));
    } else {
        // Stopped frames rotate through one info slot each. The slot index carries over across
        // runs and modes.
        f[kInfoSlot] = std::uint8_t(m_infoSlot);
        f[kInfoValue] = s.info[std::size_t(m_infoSlot)];
        m_infoSlot = (m_infoSlot + 1) % kInfoSlots;
    }
    // In Channel enable the bench shows its per-position switches where the
    // other modes show the connected injectors.
    f[kPresentMask] = std::uint8_t(s.mode == ModeChannelEnable ? s.channelEnable : s.presentMask());
    f[kEnabledMask] = std::uint8_t(s.enabledMask);
    f[kPage] = std::uint8_t(page);
}

void DemoFrameEncoder::test(const DemoState &s, std::int64_t nowUs, std::uint8_t *f)
{
    const PresentChannels present(s.presentMask());
    const int count = present.count();
    // The present set can shrink between frames, so an ordinal past its end goes back to 0. With
    // no injector present, max keeps it at 0.
    if (m_testOrdinal >= std::max(count, 1))
        m_testOrdinal = 0;
    const int channel = present.channelOf(m_testOrdinal);

    // The block number doubles as the header page, so only blocks 1..4 carry status values.
    header(s, nowUs, m_testPage, f);
    f[kSelector] = std::uint8_t(m_testOrdinal);
    // Positions run on across blocks: block 3, with 28 samples a frame, covers positions 84..111.
    for (int k = 0; k < kSamplesPerFrame; ++k) {
        // No injector, no current.
        const std::int16_t v = channel < 0 ? std::int16_t(0)
                                           : m_samples.sample(channel, m_testPage * kSamplesPerFrame + k, s.pulseWidth,
                                                              s.resistor, m_sweep, channel == s.stuckChannel);
        putU16(f, test::sample(k), std::uint16_t(v));
    }

    if (++m_testPage == kTestPages) {
        m_testPage = 0;
        // With no injector present, count is 0, so the sweep counter still moves on every
        // kTestPages frames.
        if (++m_testOrdinal >= count) {
            m_testOrdinal = 0;
            ++m_sweep;
        }
    }
}

void DemoFrameEncoder::flow(const DemoState &s, std::uint8_t *f)
{
    const bool counting = s.flowCounting();
    putU16(f, flow::kRpm, s.running ? s.flowRpm() : 0);
    putU16(f, flow::kCycles, counting ? s.flowCycles : 0);
    putU16(f, flow::kPulse, s.flowPulseUs);
    f[flow::kCursor] = std::uint8_t(s.flowCursor);
    putU16(f, flow::kVoltage, s.flowVolts);
    // Truncated whole percent: 250 of 1000 cycles gives 25. A target of 0 sends 0.
    f[flow::kPercent] = std::uint8_t(s.flowTarget > 0 ? s.flowCycles * 100 / s.flowTarget : 0);
}

void DemoFrameEncoder::cleaning(const DemoState &s, std::int64_t nowUs, std::uint8_t *f)
{
    constexpr int kCleaningStep = 25; // 0.25 ms
    f[cleaning::kStep] = kCleaningStep;
    // Slots go by present ordinal, not by channel. With only channels 0 and 2 present, channel 2
    // fills slot 1.
    for (const PresentChannel p : PresentChannels(s.presentMask()))
        putU16(f, cleaning::time(p.ordinal), cleaningOpeningUs(p.channel, s.running, s.elapsedUs(nowUs)));
}

void DemoFrameEncoder::demagnetisation(const DemoState &s, std::int64_t nowUs, std::uint8_t *f)
{
    // Decaying pulses from 2 ms down to 0.2 ms, over and over, while running.
    const int pulse = s.running ? 2000 - int((s.elapsedUs(nowUs) / 1000) % 9000) / 5 : 1500;
    putU16(f, demagnetisation::kPulse, pulse);
}

void DemoFrameEncoder::settings(const DemoState &s, int page, std::uint8_t *f)
{
    using namespace layout::settings;
    if (page == 0) {
        putU16(f, kFirmware, s.firmware);
        putU16(f, kSupplyVoltage, s.supplyVoltage);
        f[settings::kInjectorType] = std::uint8_t(s.injectorType);
        f[kBacklight] = std::uint8_t(s.backlight);
        f[kResistor] = std::uint8_t(s.resistor);
        f[kFlowPause] = std::uint8_t(s.pauseSeconds);
        f[kStroboscope] = std::uint8_t(s.stroboscope);
        f[kSensitivity] = std::uint8_t(s.sensitivity);
        f[kCleaningPwm] = std::uint8_t(s.cleaningPwm);
        f[kFlowPwm] = std::uint8_t(s.flowPwm);
        return;
    }
    // Port 8080 as the program prints it: the higher byte then the lower, in decimal.
    f[kWifiPort] = 80;
    f[kWifiPort + 1] = 80;
    // 192.168.4.1, printed from the highest byte down.
    f[kWifiIp] = 1;
    f[kWifiIp + 1] = 4;
    f[kWifiIp + 2] = 168;
    f[kWifiIp + 3] = 192;
    static constexpr char kNetwork[] = "BrovoX-Demo";
    static constexpr char kPassword[] = "12345678";
    std::memcpy(f + kWifiNetwork, kNetwork, sizeof kNetwork - 1);
    std::memcpy(f + kWifiPassword, kPassword, sizeof kPassword - 1);
}

} // namespace brx
