#include "device/demo/DemoBench.h"

#include "device/Channels.h"
#include "device/DeviceState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brx {
namespace {

// ADC counts per volt over the measuring resistor: 4 A through 0.10 ohm gives
// 500 counts, which the program's gain turns back into about 4 A.
constexpr double kCountsPerVolt = 1250.0;
// Samples beyond one sweep are never sent, so the trace must not be longer.
constexpr int kLongestTrace = 2010;

// One injector as the demo drives it: a peak-and-hold driver lets the current
// rise towards supplyA until it reaches peakA, then chops it down to holdA
// until the drive ends, after which the current decays with fallMs.
struct InjectorModel {
    double peakA;
    double holdA;
    double supplyA; // the current the coil would reach without the driver
    double riseMs;  // time constant of the rise
    double onMs;    // delay from the trace start to the drive
    double fallMs;  // time constant of the decay after the drive
};

constexpr InjectorModel kInjectors[kChannels] = {
    {4.0, 1.00, 6.5, 0.30, 0.10, 0.050},
    {3.6, 0.90, 6.0, 0.26, 0.12, 0.060},
    {4.4, 1.20, 7.0, 0.34, 0.11, 0.045},
    {3.2, 0.80, 5.5, 0.22, 0.13, 0.070},
    {4.8, 1.30, 7.5, 0.38, 0.09, 0.055},
    {2.8, 0.70, 5.0, 0.20, 0.14, 0.065},
};
// The drive lasts this share of the scope window, so the whole curve, fall
// included, lies inside the time axis the program sets from the pulse width.
constexpr double kDriveShare = 0.7;
constexpr double kDropMs = 0.035;  // peak to hold
constexpr double kChopMs = 0.05;   // period of the hold ripple
constexpr double kRipple = 0.06;   // hold ripple, share of the hold current

// Opening times of the cleaning run, by channel, in microseconds.
constexpr int kCleaningBaseUs[kChannels] = {1480, 1630, 1350, 1710, 1560, 1820};
constexpr int kCleaningStep = 25; // 0.25 ms

// Identity bytes of the device-info slots; slot 12 is the model code.
constexpr std::uint8_t kInfo[DemoBench::kInfoSlots] = {
    0x42, 0x58, 0x02, 0x17, 0x2A, 0x00, 0x05, 24, 19, 3, 12, 0, 0, 0x01, 0x00,
};

// Rising and falling saw between -1 and 1, period 1.
double triangle(double x)
{
    const double f = x - std::floor(x);
    return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

void putU16(std::uint8_t *p, int v)
{
    p[0] = std::uint8_t(v & 0xFF);
    p[1] = std::uint8_t((v >> 8) & 0xFF);
}

int clampTo(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

} // namespace

DemoBench::DemoBench()
{
    std::copy(std::begin(kInfo), std::end(kInfo), info_.begin());
}

// ---- Schedule ----------------------------------------------------------------

void DemoBench::setRates(int testFramesPerSecond, int otherFramesPerSecond)
{
    testRate_ = std::max(testFramesPerSecond, 0);
    otherRate_ = std::max(otherFramesPerSecond, 0);
}

int DemoBench::frameRate() const { return mode_ == ModeTest ? testRate_ : otherRate_; }

std::int64_t DemoBench::nextFrameDueUs() const
{
    if (!started_)
        return 0;
    const int rate = frameRate();
    return slotUs_ + (rate > 0 ? 1'000'000 / rate : 0);
}

DemoBench::Frame DemoBench::frameAt(std::int64_t nowUs)
{
    Frame f{};
    frameAt(nowUs, f.data());
    return f;
}

void DemoBench::frameAt(std::int64_t nowUs, std::uint8_t *f)
{
    const std::int64_t due = nextFrameDueUs();
    const std::int64_t period = due - slotUs_;
    // Keep the cadence for a frame taken a little late; start again from this
    // frame when it is far behind (no burst to catch up) or taken early.
    slotUs_ = started_ && nowUs >= due && nowUs < due + period ? due : nowUs;
    started_ = true;
    lastNowUs_ = nowUs;

    advanceFlow(nowUs);
    std::memset(f, 0, kFrameSize);

    switch (mode_) {
    case ModeTest: buildTest(f, nowUs); return;
    case ModeSettings: {
        // Mostly the page of the cursor; now and then the other one, so that
        // the program has seen all fourteen rows.
        const int page = (settingsFrames_++ % 8 == 7) ? 1 - settingsPage() : settingsPage();
        buildHeader(f, nowUs, page);
        f[0] = std::uint8_t(settingsRow_);
        buildSettings(f, page);
        return;
    }
    default: break;
    }

    buildHeader(f, nowUs, headerPage_);
    headerPage_ = headerPage_ % 4 + 1;
    switch (mode_) {
    case ModeFlow: buildFlow(f); break;
    case ModeCleaning: buildCleaning(f, nowUs); break;
    case ModeDemagnetisation: buildDemagnetisation(f, nowUs); break;
    case ModeChannelEnable: f[0] = std::uint8_t(cursorChannel_); break;
    default: break; // LPG and the unnamed modes: header only
    }
}

// ---- Frame parts -------------------------------------------------------------

std::int64_t DemoBench::elapsedUs(std::int64_t nowUs) const { return std::max<std::int64_t>(nowUs - runStartUs_, 0); }

int DemoBench::presentCount() const { return PresentChannels(presentMask()).count(); }

int DemoBench::messageCodeAt(std::int64_t nowUs) const
{
    if (timedMessages_ && nowUs >= kMessagePeriodUs && nowUs % kMessagePeriodUs < kMessageShowUs)
        return (nowUs / kMessagePeriodUs) % 2 == 1 ? 3 : 2;
    // Without injectors the measuring modes have nothing to work on.
    if (mode_ <= ModeDemagnetisation && presentMask() == 0)
        return 2;
    return messageCode_;
}

int DemoBench::traceLength() const
{
    const double samples = std::ceil(pulseWidth_ / 10.0 / kSamplePeriodMs);
    const int tens = int(std::ceil(samples / 10.0));
    return std::min(tens * 10, kLongestTrace);
}

std::uint8_t DemoBench::pageByte2(int page, std::int64_t nowUs) const
{
    switch (page) {
    case 1: return std::uint8_t(resistor_);
    case 2: return std::uint8_t((messageCodeAt(nowUs) << 4) | injectorType_);
    case 3: return std::uint8_t(pulseWidth_);
    case 4: return std::uint8_t(traceLength() / 10);
    default: return 0;
    }
}

void DemoBench::buildHeader(std::uint8_t *f, std::int64_t nowUs, int page)
{
    f[1] = std::uint8_t((mode_ & 0x0F) | ((subMode() & 0x07) << 4) | (running_ ? 0x80 : 0));
    f[2] = pageByte2(page, nowUs);
    if (running_) {
        putU16(f + 3, int((elapsedUs(nowUs) / 1'000'000) & 0xFFFF));
    } else {
        f[3] = std::uint8_t(infoSlot_);
        f[4] = info_[std::size_t(infoSlot_)];
        infoSlot_ = (infoSlot_ + 1) % kInfoSlots;
    }
    // In Channel enable the bench shows its per-position switches where the
    // other modes show the connected injectors.
    f[5] = std::uint8_t(mode_ == ModeChannelEnable ? channelEnable_ : presentMask());
    f[6] = std::uint8_t(enabledMask_);
    f[7] = std::uint8_t(page);
}

void DemoBench::buildTest(std::uint8_t *f, std::int64_t nowUs)
{
    const int count = presentCount();
    if (testOrdinal_ >= std::max(count, 1))
        testOrdinal_ = 0;
    const int channel = PresentChannels(presentMask()).channelOf(testOrdinal_);

    buildHeader(f, nowUs, testPage_);
    f[0] = std::uint8_t(testOrdinal_);
    for (int k = 0; k < kSamplesPerFrame; ++k) {
        // No injector, no current.
        const std::int16_t s = channel < 0 ? std::int16_t(0) : sampleAt(channel, testPage_ * kSamplesPerFrame + k);
        putU16(f + 8 + 2 * k, std::uint16_t(s));
    }

    if (++testPage_ == kTestPages) {
        testPage_ = 0;
        if (++testOrdinal_ >= count) {
            testOrdinal_ = 0;
            ++sweep_;
        }
    }
}

void DemoBench::advanceFlow(std::int64_t nowUs)
{
    if (!running_ || mode_ != ModeFlow || (flowSubMode_ != FlowDynamic && flowSubMode_ != FlowAuto))
        return;
    // Four-stroke engine: one injection every second revolution. Counted in
    // revolution-microseconds so that an rpm that changes during the run
    // (Auto) adds up correctly.
    const std::int64_t dt = std::max<std::int64_t>(nowUs - flowLastUs_, 0);
    flowLastUs_ = nowUs;
    flowRevUs_ += dt * flowRpm();
    flowCycles_ = int(std::min<std::int64_t>(flowRevUs_ / 120'000'000, flowTarget_));
    if (flowCycles_ >= flowTarget_)
        stop(); // the run is complete; the count stays for the program to take
}

int DemoBench::flowRpm() const
{
    switch (flowSubMode_) {
    case FlowDynamic: return flowRpm_;
    case FlowAuto: {
        // The automatic programme steps through four speeds.
        static constexpr int kSteps[4] = {1000, 2500, 4000, 6000};
        const int quarter = flowTarget_ > 0 ? std::min(flowCycles_ * 4 / flowTarget_, 3) : 0;
        return kSteps[quarter];
    }
    default: return 0;
    }
}

void DemoBench::buildFlow(std::uint8_t *f) const
{
    const bool counting = flowSubMode_ == FlowDynamic || flowSubMode_ == FlowAuto;
    putU16(f + 8, running_ ? flowRpm() : 0);
    putU16(f + 10, counting ? flowCycles_ : 0);
    putU16(f + 12, flowPulseUs_);
    f[14] = std::uint8_t(flowCursor_);
    putU16(f + 15, flowVolts_);
    f[17] = std::uint8_t(flowTarget_ > 0 ? flowCycles_ * 100 / flowTarget_ : 0);
}

void DemoBench::buildCleaning(std::uint8_t *f, std::int64_t nowUs) const
{
    f[8] = kCleaningStep;
    // While cleaning, the bench sweeps the pulse up and down every 8 s, and the
    // opening times follow, starting from their resting values.
    const int swing = running_ ? int(std::lround(300 * triangle(double(elapsedUs(nowUs)) / 8e6 + 0.25))) : 0;
    for (const PresentChannel p : PresentChannels(presentMask()))
        putU16(f + 9 + 2 * p.ordinal, kCleaningBaseUs[p.channel] + swing);
}

void DemoBench::buildDemagnetisation(std::uint8_t *f, std::int64_t nowUs) const
{
    // Decaying pulses from 2 ms down to 0.2 ms, over and over, while running.
    const int pulse = running_ ? 2000 - int((elapsedUs(nowUs) / 1000) % 9000) / 5 : 1500;
    putU16(f + 8, pulse);
}

void DemoBench::buildSettings(std::uint8_t *f, int page) const
{
    if (page == 0) {
        putU16(f + 8, firmware_);
        putU16(f + 10, supplyVoltage_);
        f[12] = std::uint8_t(injectorType_);
        f[13] = std::uint8_t(backlight_);
        f[14] = std::uint8_t(resistor_);
        f[15] = std::uint8_t(pauseSeconds_);
        f[16] = std::uint8_t(stroboscope_);
        f[17] = std::uint8_t(sensitivity_);
        f[18] = std::uint8_t(cleaningPwm_);
        f[19] = std::uint8_t(flowPwm_);
        return;
    }
    // Port 8080 as the program prints it: byte 9 then byte 8, in decimal.
    f[8] = 80;
    f[9] = 80;
    // 192.168.4.1, printed from byte 15 down to byte 12.
    f[12] = 1;
    f[13] = 4;
    f[14] = 168;
    f[15] = 192;
    static constexpr char kNetwork[] = "BrovoX-Demo";
    static constexpr char kPassword[] = "12345678";
    std::memcpy(f + 16, kNetwork, sizeof kNetwork - 1);
    std::memcpy(f + 32, kPassword, sizeof kPassword - 1);
}

// ---- Injector model ----------------------------------------------------------

double DemoBench::injectorCurrent(int channel, double tMs) const
{
    const InjectorModel &m = kInjectors[clampTo(channel, 0, kChannels - 1)];
    const double offMs = m.onMs + kDriveShare * pulseWidth_ / 10.0;
    const double peakMs = -m.riseMs * std::log(1 - m.peakA / m.supplyA);
    const auto driven = [&](double u) {
        if (u < peakMs)
            return m.supplyA * (1 - std::exp(-u / m.riseMs));
        const double v = u - peakMs;
        const double settle = std::exp(-v / kDropMs);
        return m.holdA + (m.peakA - m.holdA) * settle + m.holdA * kRipple * triangle(v / kChopMs) * (1 - settle);
    };
    if (tMs < m.onMs)
        return 0;
    if (tMs < offMs)
        return driven(tMs - m.onMs);
    return driven(offMs - m.onMs) * std::exp(-(tMs - offMs) / m.fallMs);
}

std::int16_t DemoBench::sampleAt(int channel, int position) const
{
    const double volts = injectorCurrent(channel, position * kSamplePeriodMs) * resistor_ / 100.0;
    // A couple of counts of noise, the same for the same sweep, channel and position.
    std::uint32_t h = sweep_ * 2654435761u ^ std::uint32_t(channel) * 40503u ^ std::uint32_t(position) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const int noise = int(h % 5) - 2;
    return std::int16_t(clampTo(int(std::lround(volts * kCountsPerVolt)) + noise, -32768, 32767));
}

// ---- Scripting ---------------------------------------------------------------

void DemoBench::setMode(int mode) { enterMode(mode & 0x0F); }

void DemoBench::setSubMode(int subMode)
{
    if ((subMode & 3) != flowSubMode_ && mode_ == ModeFlow)
        stop();
    flowSubMode_ = subMode & 3;
    flowCursor_ = 0;
}

int DemoBench::subMode() const { return mode_ == ModeFlow ? flowSubMode_ : 0; }

void DemoBench::setRunning(bool running, std::int64_t nowUs)
{
    if (running == running_)
        return;
    running_ = running;
    if (running) {
        runStartUs_ = nowUs;
        flowLastUs_ = nowUs;
        flowRevUs_ = 0;
        flowCycles_ = 0;
    }
}

void DemoBench::setPulseWidth(int tenthsOfMs) { pulseWidth_ = clampTo(tenthsOfMs, 10, 140); }

void DemoBench::setSettingsRow(int row) { settingsRow_ = clampTo(row, 0, kSettingsRows - 1); }

void DemoBench::enterMode(int mode)
{
    if (mode == mode_)
        return;
    stop();
    mode_ = mode;
    // A new mode starts its stream from the beginning.
    testOrdinal_ = 0;
    testPage_ = 0;
    headerPage_ = 1;
    settingsFrames_ = 0;
    flowCursor_ = 0;
}

// ---- Commands ----------------------------------------------------------------

void DemoBench::command(std::uint8_t code, std::int64_t nowUs)
{
    ++commandCounts_[code];
    ++totalCommands_;

    if (code >= 0x10 && code < 0x10 + kSettingsRows) {
        if (mode_ == ModeSettings)
            settingsRow_ = code & 0x0F;
        return;
    }
    const bool flowRows = mode_ == ModeFlow && (flowSubMode_ == FlowDynamic || flowSubMode_ == FlowAuto);
    switch (code) {
    case 3: enterMode(ModeTest); break;
    case 7: enterMode(ModeFlow); break;
    case 11: enterMode(ModeCleaning); break;
    case 2: enterMode(ModeDemagnetisation); break;
    case 6:
        if (modelCode() == 100 || modelCode() == 110) // only the LPG models have it
            enterMode(ModeLpg);
        break;
    case 12: enterMode(mode_ == ModeSettings ? ModeChannelEnable : ModeSettings); break;
    case 8:
        if (mode_ <= ModeLpg)
            setRunning(!running_, nowUs);
        break;
    case 10:
        if (mode_ == ModeFlow)
            setSubMode((flowSubMode_ + 1) % 4);
        else if (mode_ == ModeSettings)
            settingsRow_ = settingsPage() == 0 ? 10 : 0;
        break;
    case 5: // up
    case 4: // down
    {
        const int step = code == 5 ? -1 : 1;
        if (mode_ == ModeSettings)
            setSettingsRow(settingsRow_ + step);
        else if (mode_ == ModeChannelEnable)
            channelEnable_ = code == 5 ? channelEnable_ | (1 << cursorChannel_) : channelEnable_ & ~(1 << cursorChannel_);
        else if (flowRows)
            flowCursor_ = clampTo(flowCursor_ + step, 0, flowSubMode_ == FlowAuto ? 1 : 2);
        break;
    }
    case 1: // left
    case 9: // right
    {
        const int step = code == 1 ? -1 : 1;
        if (mode_ == ModeSettings)
            adjustSetting(step);
        else if (mode_ == ModeChannelEnable)
            cursorChannel_ = clampTo(cursorChannel_ + step, 0, kChannels - 1);
        else if (mode_ == ModeTest)
            setPulseWidth(pulseWidth_ + step);
        else if (flowRows) {
            switch (flowCursor_ + (flowSubMode_ == FlowAuto ? 1 : 0)) {
            case 0: flowRpm_ = clampTo(flowRpm_ + 100 * step, 500, 9000); break;
            case 1: flowTarget_ = clampTo(flowTarget_ + 100 * step, 100, 9900); break;
            default: flowPulseUs_ = clampTo(flowPulseUs_ + 100 * step, 500, 20000); break;
            }
        }
        break;
    }
    default: break; // 240, the keep-alive, and unknown codes: counted only
    }
}

void DemoBench::adjustSetting(int step)
{
    switch (settingsRow_) {
    case 1: injectorType_ = clampTo(injectorType_ + step, 0, 4); break;
    case 3: backlight_ = clampTo(backlight_ + 5 * step, 0, 100); break;
    case 4: resistor_ = clampTo(resistor_ + step, 1, 63); break;
    case 5: pauseSeconds_ = clampTo(pauseSeconds_ + step, 0, 9); break;
    case 6: stroboscope_ ^= 1; break;
    case 7: sensitivity_ = clampTo(sensitivity_ + step, 1, 9); break;
    case 8: cleaningPwm_ = clampTo(cleaningPwm_ + 5 * step, 0, 100); break;
    case 9: flowPwm_ = clampTo(flowPwm_ + 5 * step, 0, 100); break;
    default: break; // measured or fixed values
    }
}

} // namespace brx
