/*
 * Tests the functions that turn the device state into the page's grids: the fourteen settings
 * names and their values by page, network texts converted from Windows-1251 to UTF-8, the Flow and
 * one-row grids, the injector and channel-enable cells, and the cleaning bars. Each case starts
 * from a fresh ViewState, writes frame bytes or fields through its chained setters and reads the
 * grid back. The injector cells are built after applyUpdateRules, which also sets presentCount.
 * Rows that a settings page does not carry come back as nullopt.
 */
#include "ViewTestSupport.h"

#include "device/UpdateRules.h"
#include "view/Grids.h"
#include "view/IdlePass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace brx;
using namespace brx::view;
using brx::test::ViewState;
using ::testing::ElementsAreArray;

namespace {

std::vector<std::string> cellsOf(const InjGridModel &g)
{
    // cells may hold more entries than columns; only the leading columns are compared.
    return {g.cells.begin(), g.cells.begin() + g.columns};
}

void putText(ViewState &v, int at, const char *bytes, std::size_t n)
{
    // Copies exactly n bytes, embedded NULs included, straight into the frame at offset at.
    std::memcpy(v.s.frame.data() + at, bytes, n);
}

// ---- Parameter names --------------------------------------------------------------

TEST(SettingsGrid, AllFourteenNamesOnEveryPage)
{
    const std::vector<std::string> names = {
        "Прошивка",
        "Тип форсунок",
        "Напряж. питания",
        "Яркость подсветки",
        "Измерит.резистор",
        "\"Расход\"пауза пуска",
        "\"Расход\" стробоскоп",
        "Клавиатура.Чувствит.",
        "\"Чистка\" \x4B\x4C" "1 ШИМ", // Latin K and L
        "\"Расход\" \x4B\x4C" "1 ШИМ",
        "WiFi Port",
        "WiFi IP",
        "WiFi Сеть",
        "WiFi Пароль",
    };
    // Pages 0 and 1 carry values; 2 and 255 lie beyond them and carry names only.
    for (int page : {0, 1, 2, 255}) {
        ViewState v;
        v.s.page = page;
        const PrmGridModel g = settingsGrid(v.s);
        EXPECT_EQ(g.layout, PrmLayout::Settings);
        ASSERT_EQ(g.rows.size(), 14u);
        for (int r = 0; r < 14; ++r) {
            EXPECT_EQ(g.rows[std::size_t(r)].name, names[std::size_t(r)]) << "row " << r;
            EXPECT_EQ(parameterName(r), names[std::size_t(r)]);
        }
        if (page > 1) { // names only: every value keeps what an earlier pass wrote
            for (const PrmRow &row : g.rows)
                EXPECT_EQ(row.value, std::nullopt) << "page " << page << ", " << row.name;
        }
    }
    // Outside 0..13, parameterName gives an empty string.
    EXPECT_STREQ(parameterName(14), "");
    EXPECT_STREQ(parameterName(-1), "");
}

// ---- Settings values ---------------------------------------------------------------

struct SettingCase {
    int at, value;
    bool wide; // a 16-bit value at (at, at + 1)
    int row;
    const char *text;
};

// Each case gets a fresh state so no byte leaks between cases; rows outside firstRow..lastRow must
// stay nullopt on this page.
void expectSettings(int page, const SettingCase *begin, const SettingCase *end, int firstRow, int lastRow)
{
    for (const SettingCase *c = begin; c != end; ++c) {
        SCOPED_TRACE("byte " + std::to_string(c->at) + " = " + std::to_string(c->value));
        ViewState v;
        v.s.page = page;
        if (c->wide)
            v.u16(c->at, c->value);
        else
            v.byte(c->at, c->value);
        const PrmGridModel g = settingsGrid(v.s);
        // An empty expected text means an engaged empty string, not nullopt: the page still writes
        // the row.
        EXPECT_EQ(g.rows[std::size_t(c->row)].value, c->text);
        for (int r = 0; r < 14; ++r) {
            if (r >= firstRow && r <= lastRow)
                continue;
            EXPECT_EQ(g.rows[std::size_t(r)].value, std::nullopt) << "row " << r << " belongs to the other page";
        }
    }
}

TEST(SettingsGrid, Page0Values)
{
    // Byte 8 is read 16 bits wide as hundredths, 105 giving '  1.05'; byte 14 keeps its low six
    // bits, so 0xCA & 0x3F = 10 gives '  0.10 Om'.
    const SettingCase cases[] = {
        {8, 105, true, 0, "  1.05"},
        {8, 0, true, 0, "  0.00"},
        {8, 1234, true, 0, "  12.34"},
        {12, 0, false, 1, "CLASSIC"},
        {12, 2, false, 1, "  FSI  "},
        {12, 4, false, 1, " PIEZO "},
        {12, 5, false, 1, ""}, // no name for 5..13
        {12, 13, false, 1, ""},
        {12, 16, false, 1, "  FSI  "},  // taken modulo 14
        {12, 255, false, 1, "  CDI  "}, // 255 mod 14 = 3
        {10, 1234, true, 2, "  12.34 V"},
        {10, 5, true, 2, "  0.05 V"},
        {13, 80, false, 3, " 80%"},
        {13, 5, false, 3, "  5%"},
        {13, 100, false, 3, " 100%"},
        {14, 0xCA, false, 4, "  0.10 Om"}, // only the low six bits
        {14, 0x3F, false, 4, "  0.63 Om"},
        {14, 0xC0, false, 4, "  0.00 Om"},
        {15, 3, false, 5, "  3 сек."},
        {15, 12, false, 5, "  12 сек."},
        {16, 3, false, 6, "Да"},
        {16, 2, false, 6, "Нет"},
        {17, 7, false, 7, "7"},
        {17, 200, false, 7, "200"},
        {18, 45, false, 8, " 45%"},
        {19, 0, false, 9, "  0%"},
        {19, 100, false, 9, " 100%"},
    };
    // Page 0 owns rows 0..9.
    expectSettings(0, std::begin(cases), std::end(cases), 0, 9);
}

TEST(SettingsGrid, Page1PortAndAddress)
{
    ViewState v;
    v.s.page = 1;
    // The port prints byte 9 and then byte 8 in decimal, so 80 and 80 give '8080'.
    v.byte(8, 80).byte(9, 80).byte(12, 3).byte(13, 2).byte(14, 1).byte(15, 10);
    PrmGridModel g = settingsGrid(v.s);
    EXPECT_EQ(g.rows[10].value, "8080");
    EXPECT_EQ(g.rows[11].value, "10.1.2.3"); // from byte 15 down
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(g.rows[std::size_t(r)].value, std::nullopt) << "row " << r;

    v.byte(8, 0x90).byte(9, 0x1F); // byte 9 first, no separator
    // 0x1F is 31 and 0x90 is 144, hence '31144'; two zero bytes print as '00'.
    EXPECT_EQ(settingsGrid(v.s).rows[10].value, "31144");
    v.byte(8, 0).byte(9, 0);
    EXPECT_EQ(settingsGrid(v.s).rows[10].value, "00");
}

TEST(SettingsGrid, NetworkTextsEndAtNulOrAfterSixteenBytes)
{
    struct Case {
        const char *name;     // 16 bytes at 16..31
        const char *password; // 16 bytes at 32..47
        const char *nameText;
        const char *passwordText;
    };
    const Case cases[] = {
        // Full fields: nothing of the neighbouring field or of byte 48 is appended.
        {"WorkshopNetwork1", "p@ssw0rd-16chars", "WorkshopNetwork1", "p@ssw0rd-16chars"},
        // A NUL ends the text even with more bytes behind it.
        {"Shop1\0ZZZZZZZZZZ", "\0secretsecretsec", "Shop1", ""},
        // Windows-1251 text comes out as UTF-8.
        {"\xD1\xE5\xF2\xFC-2\0\0\0\0\0\0\0\0\0\0", "\xCF\xE0\xF0\xEE\xEB\xFC\xB9" "1\0\0\0\0\0\0\0\0", "Сеть-2",
         "Пароль№1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nameText);
        ViewState v;
        v.s.page = 1;
        // Sixteen bytes go into each field, including the NULs inside the literals.
        putText(v, 16, c.name, 16);
        putText(v, 32, c.password, 16);
        // Byte 48, just past the password, holds 'X' so that any read beyond sixteen bytes would
        // show it.
        v.byte(48, 'X');
        const PrmGridModel g = settingsGrid(v.s);
        EXPECT_EQ(g.rows[12].value, c.nameText);
        EXPECT_EQ(g.rows[13].value, c.passwordText);
    }
}

TEST(Cp1251ToUtf8, AsciiStaysAndTheUpperHalfBecomesItsCharacters)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Net_5 ~", "Net_5 ~"},
        {"\xC0\xC1\xDF\xE0\xFF", "АБЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9\x88\x96\x97", "№€–—"},
        {"\xAA\xBA\xAF\xBF\xB2\xB3\xA5\xB4", "ЄєЇїІіҐґ"},
        {"\x80\x81\x8A\x9F", "ЂЃЉџ"},
        {"\xA0\xAB\xBB\xB0\xB1", "\u00A0«»°±"},
        {"\x98", "\u0098"}, // no character in the code page
    };
    // Lengths come from strlen, so no case here may hold a NUL.
    for (const auto &[in, out] : cases)
        EXPECT_EQ(cp1251ToUtf8(reinterpret_cast<const std::uint8_t *>(in), std::strlen(in)), out);

    const std::uint8_t withNul[] = {'a', 0, 'b'};
    // A NUL ends the text within the given length, and length 0 gives empty text even though bytes
    // follow.
    EXPECT_EQ(cp1251ToUtf8(withNul, 3), "a");
    EXPECT_EQ(cp1251ToUtf8(withNul, 0), "");
}

// ---- Flow and the other one-row grids -------------------------------------------------

TEST(FlowPulseText, ByInjectorTypeAndPulse)
{
    struct Case {
        int type, us, volts;
        const char *text;
    };
    // In these cases types 0, 2 and 4 append the voltage, while 5, 7, 15 and 255 print the pulse
    // alone with a trailing blank. Tenths are cut, not rounded, so 999 µs is 0.9 and 12345 µs is
    // 12.3. Above 5000 µs only whole milliseconds remain, 7300 giving 7.
    const Case cases[] = {
        {0, 2500, 14, " 2.5ms  14V"},
        {4, 12345, 230, "12.3ms 230V"},
        {0, 0, 0, " 0.0ms   0V"},
        {2, 999, 1000, " 0.9ms 1000V"},
        {7, 7300, 0, "   7ms "},
        {7, 5000, 0, "   5.0ms "}, // up to 5000 µs keeps the tenth
        {5, 5001, 0, "   5ms "},
        {15, 65535, 0, "  65ms "},
        {255, 120, 0, "   0.1ms "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(flowPulseText(c.type, c.us, c.volts), c.text) << c.type << ", " << c.us;
}

TEST(FlowGrid, CyclesRowPrintsTheLonePercentSign)
{
    ViewState v;
    v.mode(ModeFlow, FlowAuto).u16(8, 12345).u16(10, 250).byte(17, 45).u16(12, 7300).u16(15, 0);
    v.s.injectorType = 9; // no voltage text, and the flow pulse keeps its value
    v.s.flowPulse = 77;
    // The rules run first, as in a bench session, and with type 9 they must leave the stored
    // flowPulse at 77.
    applyUpdateRules(v.s);
    const PrmGridModel g = flowGrid(v.s);
    ASSERT_EQ(g.layout, PrmLayout::ThreeRow);
    EXPECT_EQ(g.rows[0].value, "  12345");
    EXPECT_EQ(g.rows[1].value, " 250 45%");
    EXPECT_EQ(g.rows[2].value, "   7ms ");
    EXPECT_EQ(v.s.flowPulse, 77);
}

TEST(OneRowGrids, PulseWidthInTenthsOfAMillisecond)
{
    // pulseWidth counts tenths of a millisecond, 255 giving 25.5; the Test and Cleaning grids
    // share the text under their own row names.
    const std::pair<int, const char *> cases[] = {{25, " 2.5 ms"}, {0, " 0.0 ms"}, {255, " 25.5 ms"}};
    for (const auto &[width, text] : cases) {
        ViewState v;
        v.s.pulseWidth = width;
        EXPECT_EQ(testGrid(v.s).rows, (std::vector<PrmRow>{{"Импульс", text}}));
        EXPECT_EQ(cleaningGrid(v.s).rows, (std::vector<PrmRow>{{"Макс.имп.", text}}));
    }
}

// ---- Injector grid ------------------------------------------------------------------

TEST(InjectorCells, CellsByChannelSignByEnabledOrdinalOneColumnPerMappedChannel)
{
    struct Case {
        int present, enabled;
        std::vector<std::string> cells;
    };
    // enabled is indexed by ordinal among the present channels. In the first case channels 1, 3, 4
    // and 6 are present and ordinals 0 and 2 are enabled, so 1 and 4 show with a blank and 3 and 6
    // with a minus.
    const Case cases[] = {
        {0b101101, 0b0101, {" 1", "-3", " 4", "-6"}},
        {0b111111, 0b111111, {" 1", " 2", " 3", " 4", " 5", " 6"}},
        {0b111111, 0, {"-1", "-2", "-3", "-4", "-5", "-6"}},
        {0b100000, 0b1, {" 6"}}, // ordinal 0 is channel 5
        {0b100000, 0b100000, {"-6"}},
        {0b11000001, 0xFF, {" 1"}}, // bits above 5 name no channel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("present " + std::to_string(c.present) + ", enabled " + std::to_string(c.enabled));
        ViewState v;
        v.channels(c.present, c.enabled);
        applyUpdateRules(v.s);
        const auto g = injectorCells(v.s);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->columns, int(c.cells.size()));
        EXPECT_THAT(cellsOf(*g), ElementsAreArray(c.cells));
        // The count written by the rules equals the number of columns.
        EXPECT_EQ(v.s.presentCount, int(c.cells.size()));
    }
}

TEST(ChannelEnableGrid, SixCellsFromThePresentMaskByChannel)
{
    // Always six cells, one per channel index, with '+' where the present bit is set; 0xFF shows
    // that bits above the sixth are ignored.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0b001001, {"+1", "-2", "-3", "+4", "-5", "-6"}},
        {0, {"-1", "-2", "-3", "-4", "-5", "-6"}},
        {0xFF, {"+1", "+2", "+3", "+4", "+5", "+6"}},
    };
    for (const auto &[present, cells] : cases) {
        ViewState v;
        v.s.presentMask = present;
        v.s.enabledMask = 0; // not consulted here
        const InjGridModel g = channelEnableGrid(v.s);
        EXPECT_EQ(g.columns, 6);
        EXPECT_THAT(cellsOf(g), ElementsAreArray(cells)) << present;
    }
}

// ---- Cleaning bars -------------------------------------------------------------------

TEST(CleaningBars, OneBarPerPresentChannelWhoseOrdinalIsEnabled)
{
    struct Case {
        int present, enabled;
        std::array<int, kChannels> times;
        std::vector<CleaningBar> bars;
    };
    // Times are read by ordinal and divided by 1000: in the first case channel 3 is ordinal 1, so
    // times[1] = 1850 gives 1.85. The third field is the zero-based channel index.
    const Case cases[] = {
        {0b000110, 0b10, {1200, 1850}, {{1.85, "3", 2}}},
        {0, 0b111111, {1, 2, 3, 4, 5, 6}, {}},
        {0b101001, 0b111, {500, 2600, 65535}, {{0.5, "1", 0}, {2.6, "4", 3}, {65.535, "6", 5}}},
        {0b111111, 0b100001, {10, 0, 0, 0, 0, 2000}, {{0.01, "1", 0}, {2.0, "6", 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("present " + std::to_string(c.present) + ", enabled " + std::to_string(c.enabled));
        ViewState v;
        v.s.presentMask = c.present;
        v.s.enabledMask = c.enabled;
        v.s.cleaningTimes = c.times;
        EXPECT_EQ(cleaningBars(v.s), c.bars);
    }
}

} // namespace
