#pragma once

#include <array>
#include <cstddef>

namespace brx {

class ChartSeries;

// The fifteen chart series shared by the live view, the visit curves and the
// report, by name. The slot numbers are kept: stored curve sets and the report
// refer to the series in this order.
enum class SeriesSlot : int {
    Trace1 = 0, // the scope's six channel traces, Trace1 + channel
    Trace6 = 5,
    Report1 = 6, // the report chart's six channel lines, Report1 + channel
    Report6 = 11,
    Unused = 12,
    ReportEtalon = 13, // the report chart's etalon line
    ReportPoints = 14, // the report chart's marked points
};

inline constexpr int kSeriesSlots = 15;

class SeriesTable {
public:
    ChartSeries *&operator[](SeriesSlot slot) { return m_slots[std::size_t(slot)]; }
    ChartSeries *operator[](SeriesSlot slot) const { return m_slots[std::size_t(slot)]; }

    // The scope's trace of channel 0..5, and the report chart's line of it.
    ChartSeries *&trace(int channel) { return m_slots[std::size_t(int(SeriesSlot::Trace1) + channel)]; }
    ChartSeries *trace(int channel) const { return m_slots[std::size_t(int(SeriesSlot::Trace1) + channel)]; }
    ChartSeries *&reportTrace(int channel) { return m_slots[std::size_t(int(SeriesSlot::Report1) + channel)]; }
    ChartSeries *reportTrace(int channel) const { return m_slots[std::size_t(int(SeriesSlot::Report1) + channel)]; }

private:
    std::array<ChartSeries *, kSeriesSlots> m_slots{};
};

} // namespace brx
