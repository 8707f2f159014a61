#pragma once

#include <QColor>

#include <array>

namespace brx {

class ChartSeries;
class SeriesTable;
namespace store { class Table; }

// The colours of the settings row: the six channels and the etalon.
struct SettingsColours {
    std::array<QColor, 6> channel;
    QColor etalon;
};

// Reads Color1..Color6 and ColorEt of the settings row.
SettingsColours settingsColours(const store::Table &settingsRow);

// What an activation of the main window does with them: the scope's traces take
// the channel colours (those of its slots that are filled), the etalon chart's
// curve and the scope's etalon trace the etalon colour.
void applySettingsColours(const SettingsColours &colours, SeriesTable &series, ChartSeries &exampleEtalon,
                          ChartSeries &scopeEtalon);

} // namespace brx
