/*
 * Builds what one idle pass of the Terminal page shows, as a PageModel, from the device state.
 * Bounds-checked name tables give the mode panel texts. A switch on the mode then fills that
 * mode's grids, bars and visibility flags, and leaves the optional fields of the other modes unset
 * so the widgets keep their earlier state. In Test mode, unless the scope is held, it also
 * rewrites the scope model's traces, using the caller's work buffer. The cursor, channel highlight
 * and LPG key are set after the switch, for every mode.
 */
#include "view/IdlePass.h"

#include "device/BenchTexts.h"
#include "device/UpdateRules.h"
#include "view/Grids.h"
#include "view/Traces.h"

#include <cstdio>

namespace brx::view {

namespace {

constexpr const char *kModeNames[] = {"Тест ", "Расход", "Чистка", "Размагничивание", "LPG"};
// The first letter of "Aвто" is a Latin A, as the bench's own display has it.
constexpr const char *kSubModeNames[] = {"Статич. ", "Динамич.", "Aвто    ", "Течь    "};
constexpr const char *kRunStateNames[] = {"СТОП", "ПУСК"};

template <std::size_t N>
const char *entry(const char *const (&table)[N], int i)
{
    // A negative or past-the-end index gives "", e.g. entry(kModeNames, 5) → "".
    return i >= 0 && std::size_t(i) < N ? table[i] : "";
}

std::string elapsedText(int seconds)
{
    char buf[32];
    // Minutes are not wrapped at 60: 125 s gives "02:05", 3600 s gives "60:00".
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string cleaningModeText(int step)
{
    char buf[64];
    // The step counts hundredths of a millisecond: step 25 prints "+0.25 ms" after the Cleaning
    // name.
    std::snprintf(buf, sizeof buf, "%s   +%1.2f ms", kModeNames[ModeCleaning], step / 100.0);
    return buf;
}

} // namespace

const char *modeName(int mode)
{
    return entry(kModeNames, mode);
}

const char *subModeName(int subMode)
{
    return entry(kSubModeNames, subMode);
}

const char *runStateName(int runFlag)
{
    return entry(kRunStateNames, runFlag);
}

std::string modeText(const DeviceState &s)
{
    switch (s.mode) {
    // An unknown sub-mode adds "", so the text ends in ". ".
    case ModeFlow: return std::string(modeName(ModeFlow)) + ". " + subModeName(s.subMode);
    case ModeChannelEnable: return "Разрешение каналов";
    case ModeSettings: return "Настройки";
    default: return modeName(s.mode);
    }
}

PageModel describePage(const DeviceState &s, ScopeModel &scope, SampleBuffer &work)
{
    PageModel m;
    // Only runFlag exactly 1 counts as running; any other value draws the labels in window text.
    const bool running = s.runFlag == 1;

    // Mode panel labels.
    const TextColour runColour = running ? TextColour::Red : TextColour::WindowText;
    m.lbState = {runStateName(s.runFlag), runColour};
    m.lbMode = {modeText(s), runColour};
    m.lbInj = {injectorTypeName(s.injectorType), running ? TextColour::Blue : TextColour::WindowText};
    m.lbTime.text = elapsedText(elapsedSeconds(s));
    m.labelInj = "Форсунки";
    m.inj = injectorCells(s);
    // Settings moves the wider heading to the left edge of the panel.
    m.lbInjLeft = s.mode == ModeSettings ? 5 : 64;

    switch (s.mode) {
    case ModeTest:
        m.panelCleanVisible = false;
        m.prmVisible = true;
        m.prm = testGrid(s);
        m.injVisible = true;
        // A held scope keeps its traces and its time axis (a zoom stays);
        // the first pass after the release draws the bench again.
        if (scope.held())
            break;
        m.plotTraces = true;
        // The time axis is a tenth of the pulse width: pulseWidth 120 gives 0..12 ms.
        m.timeAxisMax = s.pulseWidth / 10.0;
        plotTestTraces(s, scope, work);
        break;
    case ModeFlow:
        m.prmVisible = true;
        m.prm = flowGrid(s);
        m.injVisible = true;
        break;
    case ModeCleaning:
        // Replaces only the text modeText gave; the run colour stays.
        m.lbMode.text = cleaningModeText(s.cleaningStep);
        m.panelCleanVisible = true;
        m.bars = cleaningBars(s);
        m.prmVisible = true;
        m.prm = cleaningGrid(s);
        m.injVisible = true;
        break;
    case ModeDemagnetisation:
        m.prmVisible = true;
        m.prm = demagnetisationGrid(s);
        m.injVisible = true;
        break;
    case ModeChannelEnable:
        // Channel enable also replaces the injectorCells result set above with its six-cell grid.
        m.lbInj.text.clear();
        m.lbTime.text.clear();
        m.lbState.text.clear();
        m.prmVisible = false;
        m.injVisible = true;
        m.inj = channelEnableGrid(s);
        m.labelInj = "Форсунки. +разрешена -отключена";
        break;
    case ModeSettings: {
        const char *model = modelName(s.modelCode());
        // With no model name the heading is the prefix alone.
        m.lbInj.text = std::string("Настройки ") + (model ? model : "");
        m.lbTime.text.clear();
        m.lbState.text.clear();
        m.prmVisible = true;
        m.prm = settingsGrid(s);
        m.injVisible = false;
        break;
    }
    // All optional fields stay nullopt here, so the page keeps what an earlier pass showed.
    default: // LPG, the unnamed modes and datagram-only values: nothing more
        break;
    }

    // Modes outside these two cases leave prmEnabled unset and so keep its earlier value.
    if (s.mode >= ModeTest && s.mode <= ModeDemagnetisation)
        m.prmEnabled = false;
    else if (s.mode == ModeSettings)
        m.prmEnabled = true;

    m.cursorRow = s.cursorRow;
    m.channelEnable = s.mode == ModeChannelEnable;
    m.cursorChannel = s.cursorChannel;
    // The LPG key shows only for model codes 100 and 110.
    m.lpgKeyVisible = s.modelCode() == 100 || s.modelCode() == 110;
    return m;
}

} // namespace brx::view
