/*
 * Reads the seven colours of the settings row and hands them to the scope's six traces and to both
 * etalon series, the one on the etalon chart and the one on the scope.
 */
#include "app/Colours.h"

#include "app/SeriesTable.h"
#include "store/Fields.h"
#include "store/Table.h"
#include "widgets/Chart.h"
#include "widgets/StoredColour.h"

namespace brx {

SettingsColours settingsColours(const store::Table &row)
{
    SettingsColours c;
    // Index 0 reads `color(1)`, so the fields are numbered 1..6 while the channels are 0..5.
    for (int i = 0; i < 6; ++i)
        c.channel[std::size_t(i)] = colorFromValue(row.asInteger(store::settings::color(i + 1)));
    c.etalon = colorFromValue(row.asInteger(store::settings::ColorEt));
    return c;
}

void applySettingsColours(const SettingsColours &c, SeriesTable &series, ChartSeries &exampleEtalon,
                          ChartSeries &scopeEtalon)
{
    // A slot with no trace gives null and keeps its colour.
    for (int ch = 0; ch < 6; ++ch)
        if (ChartSeries *t = series.trace(ch))
            t->setColor(c.channel[std::size_t(ch)]);
    exampleEtalon.setColor(c.etalon);
    scopeEtalon.setColor(c.etalon);
}

} // namespace brx
