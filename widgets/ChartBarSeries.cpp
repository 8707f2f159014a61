/*
 * Bar series that Chart owns, built on the plot's bar type. ColouredBars keeps a colour, a label
 * and an optional mark text per bar, drawn by bar index. ChartBarSeries appends bars at
 * whole-number places and calls Chart::barsChanged after each change. barsChanged rebuilds the
 * bottom axis's text ticks and range from every bar series of the chart. Chart::addBarSeries
 * creates the shared bar group and ticker when it makes the first bar series, so every later call
 * can rely on both.
 */
#include "widgets/Chart.h"

#include "widgets/chart/Legend.h"
#include "widgets/chart/Marks.h"
#include "widgets/chart/Plot.h"

#include <algorithm>
#include <cmath>

namespace brx {

namespace chart {

// Bars, each in its own colour (framed a shade darker), with its own label
// and an optional mark.
class ColouredBars : public QCPBars {
public:
    using QCPBars::QCPBars;
    // Parallel to data() by index. Places only grow, so the data's sorted order is the order the
    // bars were added.
    QVector<QColor> colours;
    QVector<QString> labels;
    std::function<QString(int)> markText;

protected:
    // Paints each bar with its own colour and ignores the series' pen, which only colours the
    // legend sample.
    void draw(QCPPainter *painter) override
    {
        int i = 0;
        for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
            const QRectF r = getBarRect(it->key, it->value);
            // An index past the colours gives QColor's default.
            painter->setPen(QPen(colours.value(i).darker(130)));
            painter->setBrush(colours.value(i));
            painter->drawRect(r);
        }
        // Marks are drawn in a second pass so that no bar covers a mark drawn beside its
        // neighbour.
        if (!markText)
            return;
        painter->setFont(parentPlot()->font());
        i = 0;
        for (auto it = data()->constBegin(); it != data()->constEnd(); ++it, ++i) {
            const QString text = markText(i);
            if (!text.isEmpty())
                drawBarMark(*painter, text, getBarRect(it->key, it->value), dataPixelPosition(i).y(), it->value < 0);
        }
    }
};

} // namespace chart

// Starts at the single-series width and outside the legend; addBarSeries may reset the width and
// setLegendEntry adds the entry.
ChartBarSeries::ChartBarSeries(Chart *chart, const QString &name)
    : m_chart(chart), m_bars(new chart::ColouredBars(chart->m_plot->xAxis, chart->m_plot->yAxis))
{
    m_bars->setObjectName(name);
    m_bars->setName(name);
    m_bars->setWidth(0.6);
    m_bars->removeFromLegend();
}

void ChartBarSeries::clear()
{
    m_bars->data()->clear();
    m_bars->colours.clear();
    m_bars->labels.clear();
    m_chart->barsChanged();
}

void ChartBarSeries::addBar(double value, const QString &label, const QColor &colour, int place)
{
    // The last place, rounded to an int, or 0 while empty. With bars at 1 and 2, place 0 or 2
    // gives 3 and place 5 gives 5.
    const int last = count() > 0 ? int(std::lround((m_bars->data()->constEnd() - 1)->key)) : 0;
    m_bars->addData(place > last ? place : last + 1, value);
    m_bars->colours.push_back(colour);
    m_bars->labels.push_back(label);
    m_chart->barsChanged();
}

// These accessors take an index from 0 to count() - 1.
int ChartBarSeries::place(int i) const { return int(std::lround((m_bars->data()->constBegin() + i)->key)); }
int ChartBarSeries::count() const { return m_bars->data()->size(); }
double ChartBarSeries::value(int i) const { return (m_bars->data()->constBegin() + i)->value; }
QString ChartBarSeries::label(int i) const { return m_bars->labels.value(i); }
QColor ChartBarSeries::colour(int i) const { return m_bars->colours.value(i); }
QString ChartBarSeries::name() const { return m_bars->objectName(); }

void ChartBarSeries::setLegendEntry(const QString &title, const QColor &colour)
{
    // The name becomes the legend title, while objectName keeps the series name that name()
    // returns.
    m_bars->setName(title);
    m_bars->setPen(QPen(colour));
    chart::setInLegend(*m_chart->m_plot, m_bars, true);
}
void ChartBarSeries::setMarkText(std::function<QString(int)> text) { m_bars->markText = std::move(text); }

QString ChartBarSeries::markText(int i) const
{
    return m_bars->markText && i >= 0 && i < count() ? m_bars->markText(i) : QString();
}

ChartBarSeries *Chart::addBarSeries(const QString &name)
{
    chart::Plot &plot = *m_plot;
    // The first bar series sets up the group that stands bars side by side and the text ticker
    // that names the places.
    if (!plot.barsGroup) {
        plot.barsGroup = new QCPBarsGroup(&plot);
        plot.barsGroup->setSpacing(0);
        plot.barTicker.reset(new QCPAxisTickerText);
        plot.xAxis->setTicker(plot.barTicker);
    }
    auto *s = new ChartBarSeries(this, name);
    m_barSeries.push_back(s);
    plot.barsGroup->append(s->m_bars);
    // One series keeps its bars at 0.6 of a place; more share 0.8 of it.
    const double width = m_barSeries.size() == 1 ? 0.6 : 0.8 / m_barSeries.size();
    for (auto *bars : std::as_const(m_barSeries))
        bars->m_bars->setWidth(width);
    return s;
}

void Chart::barsChanged()
{
    // Rebuilt from scratch, in the order the series were made, so the first series with a bar at a
    // place wins.
    QCPAxisTickerText &ticker = *m_plot->barTicker;
    ticker.clear();
    int places = 0;
    // A place is named by the first series that has a bar there.
    for (const auto *bars : std::as_const(m_barSeries))
        for (int i = 0; i < bars->count(); ++i) {
            const int key = bars->place(i);
            places = std::max(places, key);
            // Label placement example: bars at 1, 2, 3 give a range of 0.4 to 3.6, leaving 0.4 of
            // margin beside the outer bar centres. Without any bar, the range stays as it was.
            if (!ticker.ticks().contains(key))
                ticker.addTick(key, bars->label(i));
        }
    // The bottom axis follows the bars.
    if (places > 0)
        m_plot->xAxis->setRange(0.4, places + 0.6);
}

QMap<double, QString> Chart::placeNames() const
{
    // An empty map until the first bar series exists.
    return m_plot->barTicker ? m_plot->barTicker->ticks() : QMap<double, QString>();
}

} // namespace brx
