#pragma once

#include <array>
#include <cstddef>

namespace brx {

class ChartSeries;

// The scope's six channel traces by channel, filled at every activation of
// the main window, which gives them the settings' colours. The report draws a
// visit's curves itself, in the colours it reads from the settings row.
class SeriesTable {
public:
    static constexpr int kTraces = 6;

    // The scope's trace of channel 0..5.
    ChartSeries *&trace(int channel) { return m_traces[std::size_t(channel)]; }
    ChartSeries *trace(int channel) const { return m_traces[std::size_t(channel)]; }

private:
    std::array<ChartSeries *, kTraces> m_traces{};
};

} // namespace brx
