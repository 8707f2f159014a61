/*
 * Builds the display models for the bench screens from a DeviceState: the parameter rows for the
 * test, flow, cleaning, demagnetisation and settings modes, the injector cells and the cleaning
 * bars. Raw values come from the state's frame at offsets in the layout namespaces and are turned
 * into text through a printf-style helper whose results are capped at 63 characters. Texts stored
 * in the frame are Windows-1251 and are converted to UTF-8 before they reach a model.
 */
#include "view/Grids.h"

#include "device/Channels.h"
#include "device/FrameLayout.h"

#include <cstdarg>
#include <cstdio>

namespace brx::view {

namespace {

#if defined(__GNUC__)
// Lets GCC and Clang check each call's arguments against its format string.
__attribute__((format(printf, 1, 2)))
#endif
std::string format(const char *fmt, ...)
{
    char buf[64];
    va_list args;
    va_start(args, fmt);
    // vsnprintf returns the full length it wanted, so a 70-character result keeps only the 63
    // bytes that fit before the terminator.
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n < 0)
        return {};
    return std::string(buf, std::size_t(n) < sizeof buf ? std::size_t(n) : sizeof buf - 1);
}

int u16(const DeviceState &s, std::size_t at)
{
    return layout::u16(s.frame.data(), at);
}

int byteAt(const DeviceState &s, std::size_t at)
{
    return s.frame[at];
}

// An index outside the table gives an empty name rather than a read past its end; type 7 against
// five names gives "".
template <std::size_t N>
const char *entry(const char *const (&table)[N], int i)
{
    return i >= 0 && std::size_t(i) < N ? table[i] : "";
}

constexpr const char *kInjectorTypes[] = {"CLASSIC", "  LPG  ", "  FSI  ", "  CDI  ", " PIEZO "};

// Indexed by settings row; settingsGrid takes its row names from here, so the order must match the
// rows it fills.
constexpr const char *kParameterNames[kSettingsRows] = {
    "Прошивка",
    "Тип форсунок",
    "Напряж. питания",
    "Яркость подсветки",
    "Измерит.резистор",
    "\"Расход\"пауза пуска",
    "\"Расход\" стробоскоп",
    "Клавиатура.Чувствит.",
    "\"Чистка\" KL1 ШИМ",
    "\"Расход\" KL1 ШИМ",
    "WiFi Port",
    "WiFi IP",
    "WiFi Сеть",
    "WiFi Пароль",
};

constexpr const char *kYesNo[] = {"Нет", "Да"};

// Windows-1251 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 has no
// character in the code page and keeps its own value, as the system conversion does.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Handles only code points up to 0xFFFF, which is all a char16_t holds; U+0410 becomes the bytes
// 0xD0 0x90.
void appendUtf8(std::string &out, char16_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

PrmGridModel oneRow(const char *name, std::string value)
{
    PrmGridModel g;
    g.layout = PrmLayout::OneRow;
    g.rows.push_back({name, std::move(value)});
    return g;
}

std::string percentText(int value)
{
    return format(" %2d%s", value, "%");
}

} // namespace

const char *injectorTypeName(int type)
{
    return entry(kInjectorTypes, type);
}

const char *parameterName(int row)
{
    return entry(kParameterNames, row);
}

std::string cp1251ToUtf8(const std::uint8_t *bytes, std::size_t size)
{
    std::string out;
    // Stops at the first zero byte, so a zero-padded fixed-size field yields only its text.
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80)
            out += char(b);
        else if (b < 0xC0)
            appendUtf8(out, kCp1251High[b - 0x80]);
        else
            appendUtf8(out, char16_t(0x0410 + (b - 0xC0)));
    }
    return out;
}

std::string flowPulseText(int injectorType, int microseconds, int volts)
{
    // 12345 µs splits into 12 whole ms and 3 tenths; the rest of the tenth is dropped, not
    // rounded.
    const int whole = microseconds / 1000;
    const int tenth = (microseconds % 1000) / 100;
    // Types below 5 also show the voltage; others show the time alone, without the tenth above
    // 5000 µs, so 7800 becomes "   7ms ".
    if (injectorType < 5)
        return format("%2d.%dms %3dV", whole, tenth, volts);
    if (microseconds > 5000)
        return format("  %2dms ", whole);
    return format("  %2d.%dms ", whole, tenth);
}

PrmGridModel testGrid(const DeviceState &s)
{
    // pulseWidth counts tenths of a millisecond: 125 is shown as " 12.5 ms".
    return oneRow("Импульс", format(" %2.1f ms", s.pulseWidth / 10.0));
}

PrmGridModel flowGrid(const DeviceState &s)
{
    // Submodes other than dynamic and auto flow show a single "Время" row with no value.
    if (s.subMode != FlowDynamic && s.subMode != FlowAuto)
        return oneRow(" Время", std::string());
    PrmGridModel g;
    g.layout = PrmLayout::ThreeRow;
    using namespace layout::flow;
    g.rows.push_back({"Об./мин.", format("  %4d", u16(s, kRpm))});
    g.rows.push_back({"Циклов", format("%4d %2d%%", u16(s, kCycles), byteAt(s, kPercent))});
    g.rows.push_back({"Импульс", flowPulseText(s.injectorType, u16(s, kPulse), u16(s, kVoltage))});
    return g;
}

PrmGridModel cleaningGrid(const DeviceState &s)
{
    return oneRow("Макс.имп.", format(" %2.1f ms", s.pulseWidth / 10.0));
}

PrmGridModel demagnetisationGrid(const DeviceState &s)
{
    // The frame value is divided by 1000 and shown with three decimals: 1500 becomes "1.500 ms".
    return oneRow(" Импульс", format("%.3f ms", u16(s, layout::demagnetisation::kPulse) / 1000.0));
}

PrmGridModel settingsGrid(const DeviceState &s)
{
    PrmGridModel g;
    g.layout = PrmLayout::Settings;
    // Every row exists with its name on both pages; the page decides which values are filled, and
    // the others stay empty.
    g.rows.resize(kSettingsRows);
    for (int r = 0; r < kSettingsRows; ++r)
        g.rows[std::size_t(r)].name = kParameterNames[r];

    auto set = [&g](int row, std::string v) { g.rows[std::size_t(row)].value = std::move(v); };
    using namespace layout::settings;
    if (s.page == 0) {
        set(0, format("  %2.2f", u16(s, kFirmware) / 100.0));
        set(1, injectorTypeName(byteAt(s, kInjectorType) % kInjectorTypeValues));
        set(2, format("  %2.2f V", u16(s, kSupplyVoltage) / 100.0));
        set(3, percentText(byteAt(s, kBacklight)));
        set(4, format("  %1.2f Om", (byteAt(s, kResistor) & kResistorBits) / 100.0));
        set(5, format("  %1d сек.", byteAt(s, kFlowPause)));
        set(6, kYesNo[byteAt(s, kStroboscope) & 1]);
        set(7, format("%d", byteAt(s, kSensitivity)));
        set(8, percentText(byteAt(s, kCleaningPwm)));
        set(9, percentText(byteAt(s, kFlowPwm)));
    } else if (s.page == 1) {
        set(10, format("%d%d", byteAt(s, kWifiPort + 1), byteAt(s, kWifiPort)));
        set(11, format("%d.%d.%d.%d", byteAt(s, kWifiIp + 3), byteAt(s, kWifiIp + 2), byteAt(s, kWifiIp + 1),
                       byteAt(s, kWifiIp)));
        set(12, cp1251ToUtf8(s.frame.data() + kWifiNetwork, kWifiTextSize));
        set(13, cp1251ToUtf8(s.frame.data() + kWifiPassword, kWifiTextSize));
    }
    return g;
}

std::optional<InjGridModel> injectorCells(const DeviceState &s)
{
    // From the channel-enable mode upward there is no injector row; nullopt is also returned when
    // no channel is present.
    if (s.mode >= ModeChannelEnable)
        return std::nullopt;
    InjGridModel g;
    for (const PresentChannel p : PresentChannels(s.presentMask)) {
        const char sign = p.enabledIn(s.enabledMask) ? ' ' : '-';
        // Each present channel fills the cell at its ordinal with its 1-based digit, marked '-'
        // when not enabled; columns ends as the last ordinal plus one.
        g.cells[std::size_t(p.ordinal)] = {sign, char('1' + p.channel)};
        g.columns = p.ordinal + 1;
    }
    if (g.columns == 0)
        return std::nullopt;
    return g;
}

InjGridModel channelEnableGrid(const DeviceState &s)
{
    InjGridModel g;
    g.columns = kChannels;
    for (int c = 0; c < kChannels; ++c)
        g.cells[std::size_t(c)] = {(s.presentMask >> c) & 1 ? '+' : '-', char('1' + c)};
    return g;
}

std::vector<CleaningBar> cleaningBars(const DeviceState &s)
{
    std::vector<CleaningBar> bars;
    // Only present and enabled channels get a bar, with the time read from cleaningTimes at that
    // channel's ordinal and divided by 1000.
    for (const PresentChannel p : PresentChannels(s.presentMask))
        if (p.enabledIn(s.enabledMask))
            bars.push_back({s.cleaningTimes[std::size_t(p.ordinal)] / 1000.0, std::string(1, char('1' + p.channel)),
                            p.channel});
    return bars;
}

} // namespace brx::view
