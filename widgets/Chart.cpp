/*
 * Chart is a widget wrapped around a chart::Plot, the QCustomPlot subclass made in the
 * constructor. Nearly every method passes straight through to the plot's axes, legend, axis rect
 * or title. The chart deletes both of its series lists when it is destroyed. Mouse input that
 * reaches the widget goes to the plot's take methods, and only a release the plot accepts comes
 * back out as mouseUp. The plot is kept the size of the widget on every resize. assignSettings
 * copies another chart's look and ranges, but not its series.
 */
#include "widgets/Chart.h"

#include "widgets/chart/Legend.h"
#include "widgets/chart/Plot.h"
#include "widgets/chart/Ticks.h"
#include "widgets/chart/Title.h"
#include "widgets/chart/Zoom.h"

namespace brx {

Chart::Chart(QWidget *parent) : QWidget(parent), m_plot(new chart::Plot(*this))
{
    // A click on the chart is the chart's, never its parent's too, and takes the focus.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::ClickFocus);
    // Every replot the plot finishes, whether immediate or queued, leads to Chart::replotted.
    connect(m_plot, &QCustomPlot::afterReplot, this, &Chart::replotted);
}

Chart::~Chart()
{
    // Both series lists are deleted here, so any pointer to one of these series held elsewhere is
    // left dangling once the chart is gone.
    qDeleteAll(m_series);
    qDeleteAll(m_barSeries);
}

void Chart::setTitle(const QString &title)
{
    chart::Plot &plot = *m_plot;
    // The title row is created on the first call only; later calls just change its text. Inserting
    // row 0 pushes the existing axis rect down by one layout row.
    if (!plot.title) {
        plot.plotLayout()->insertRow(0);
        // The chart's own font with its fall-back families, larger and bold.
        QFont titleFont = font();
        titleFont.setPointSize(11);
        titleFont.setBold(true);
        plot.title = new chart::Title(&plot, title, titleFont);
        plot.title->setObjectName(QStringLiteral("title"));
        plot.plotLayout()->addElement(0, 0, plot.title);
    }
    plot.title->setText(title);
}

// A chart that has never had a title returns an empty string.
QString Chart::title() const { return m_plot->title ? m_plot->title->text() : QString(); }

QRect Chart::titleRect() const
{
    const QCPTextElement *title = m_plot->title;
    // No title, or an empty one, gives an empty rectangle.
    if (!title || title->text().isEmpty())
        return {};
    // The title's row spans the chart, its text in the middle; the row's
    // height is known once laid out, the text's from its font at any time.
    const QFontMetrics fm(title->font());
    const int width = fm.horizontalAdvance(title->text());
    const QRect row = title->outerRect();
    // If the row is 30 pixels high and the font 16, the text's top is row.top + 7. Before layout,
    // a row no taller than the font gives the row's own top. Horizontally the text is centred on
    // the widget: a 100-pixel text in a 400-pixel chart starts at x = 150.
    const int top = row.height() > fm.height() ? row.top() + (row.height() - fm.height()) / 2 : row.top();
    return QRect((this->width() - width) / 2, top, width, fm.height());
}

void Chart::setAxisTitle(Axis axis, const QString &title) { m_plot->axis(axis)->setLabel(title); }
void Chart::setAxisVisible(Axis axis, bool on) { m_plot->axis(axis)->setVisible(on); }
void Chart::setAxisRange(Axis axis, double lower, double upper) { m_plot->axis(axis)->setRange(lower, upper); }
void Chart::setAxisLower(Axis axis, double lower) { m_plot->axis(axis)->setRangeLower(lower); }
void Chart::setAxisUpper(Axis axis, double upper) { m_plot->axis(axis)->setRangeUpper(upper); }

Chart::Range Chart::axisRange(Axis axis) const
{
    const QCPRange r = m_plot->axis(axis)->range();
    return {r.lower, r.upper};
}

void Chart::setLabelFormat(Axis axis, std::function<QString(double)> format, double step)
{
    chart::setLabelFormat(*m_plot->axis(axis), std::move(format), step);
}

void Chart::setAxisFont(Axis axis, const QFont &font)
{
    m_plot->axis(axis)->setTickLabelFont(font);
    m_plot->axis(axis)->setLabelFont(font);
}

QFont Chart::axisFont(Axis axis) const { return m_plot->axis(axis)->tickLabelFont(); }

void Chart::setAxisLook(Axis axis, const AxisLook &look)
{
    QCPAxis *a = m_plot->axis(axis);
    a->setBasePen(look.line);
    a->setTickPen(look.tick);
    a->setSubTickPen(look.subTick);
    // An outward length of 0 makes ticks and subticks reach only inward, into the plot.
    a->setTickLength(look.tickLength, 0);
    a->setSubTickLength(look.subTickLength, 0);
}

void Chart::setGridPen(Axis axis, const QPen &pen) { m_plot->axis(axis)->grid()->setPen(pen); }
QVector<double> Chart::ticks(Axis axis) const { return m_plot->axis(axis)->tickVector(); }
QVector<QString> Chart::tickLabels(Axis axis) const { return m_plot->axis(axis)->tickVectorLabels(); }

void Chart::setLegendVisible(bool on) { m_plot->legend->setVisible(on); }
bool Chart::legendVisible() const { return m_plot->legend->visible(); }
void Chart::setLegendFont(const QFont &font) { m_plot->legend->setFont(font); }
void Chart::showLegendAbovePlot() { chart::placeLegendAbovePlot(*m_plot); }
QRect Chart::legendRect() const { return m_plot->legend->outerRect(); }
int Chart::legendEntryCount() const { return m_plot->legend->itemCount(); }

QRect Chart::legendEntryRect(int i) const
{
    const QCPAbstractLegendItem *item = m_plot->legend->item(i);
    // The item is checked for null, so an index outside the legend gives an empty rectangle.
    return item ? item->outerRect() : QRect();
}

QString Chart::legendEntryTitle(int i) const { return chart::legendEntryTitle(*m_plot, i); }

void Chart::setLegendChecks(bool on) { m_plot->legendChecks = on; }

void Chart::setBackground(const QBrush &brush) { m_plot->setBackground(brush); }
void Chart::setPlotBackground(const QBrush &brush) { m_plot->axisRect()->setBackground(brush); }
QRect Chart::plotRect() const { return m_plot->axisRect()->rect(); }

void Chart::setSeriesAntialiased(bool on)
{
    // Only the set of what is never smoothed is touched, one element at a
    // time: where the library's two sets overlap, its setter of a whole set
    // puts every other element into the opposite one, and "never" wins.
    // Out of it, the series are drawn smooth, as each series says.
    m_plot->setNotAntialiasedElement(QCP::aePlottables, !on);
}

void Chart::setValueAxisAutomatic(bool on) { m_plot->valueAuto = on; }
bool Chart::valueAxisAutomatic() const { return m_plot->valueAuto; }
void Chart::fitValueAxis() { m_plot->fitValueAxis(); }
void Chart::setZoomEnabled(bool on) { m_plot->zoom().setEnabled(on); }
bool Chart::zoomed() const { return m_plot->zoom().zoomed(); }

QPointF Chart::toAxes(const QPointF &pixel) const
{
    return {m_plot->xAxis->pixelToCoord(pixel.x()), m_plot->yAxis->pixelToCoord(pixel.y())};
}

QPointF Chart::toPixel(const QPointF &axes) const
{
    return {m_plot->xAxis->coordToPixel(axes.x()), m_plot->yAxis->coordToPixel(axes.y())};
}

void Chart::replot() { m_plot->replot(); }
// The queued form defers the replot to the event loop, so several requests in one pass cost only
// one redraw.
void Chart::queueReplot() { m_plot->replot(QCustomPlot::rpQueuedReplot); }

void Chart::renderInto(QImage &image)
{
    QCPPainter painter(&image);
    m_plot->toPainter(&painter, image.width(), image.height());
}

QImage Chart::toImage(QSize size)
{
    // The image is opaque and filled with white first, so anything the plot leaves unpainted shows
    // as white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    renderInto(image);
    return image;
}

void Chart::assignSettings(const Chart &other)
{
    chart::Plot &to = *m_plot;
    const chart::Plot &from = *other.m_plot;
    to.setBackground(from.background());
    // Visibility, range, labels, fonts, ticks, base pen and grid are copied for each of the four
    // axes. The series and their data stay as they are.
    for (const Axis axis : {Axis::Bottom, Axis::Left, Axis::Top, Axis::Right}) {
        QCPAxis *a = to.axis(axis);
        const QCPAxis *b = from.axis(axis);
        a->setVisible(b->visible());
        a->setRange(b->range());
        a->setLabel(b->label());
        a->setLabelFont(b->labelFont());
        a->setTickLabelFont(b->tickLabelFont());
        chart::copyTicks(*b, *a);
        a->setBasePen(b->basePen());
        a->grid()->setVisible(b->grid()->visible());
        a->grid()->setPen(b->grid()->pen());
    }
    to.axisRect()->setBackground(from.axisRect()->background());
    to.legend->setVisible(from.legend->visible());
    to.legend->setFont(from.legend->font());
    to.valueAuto = from.valueAuto;
    // If the other chart has an empty title, this chart's title is left alone and no empty title
    // row is created.
    if (!other.title().isEmpty())
        setTitle(other.title());
}

void Chart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The plot is given the widget's whole rectangle, so layout and the pixel coordinates from
    // toAxes and toPixel match the widget's.
    m_plot->setGeometry(rect());
}

// The plot takes no mouse input of its own: whatever reaches the chart goes to it.
void Chart::mousePressEvent(QMouseEvent *event) { m_plot->takePress(event); }
void Chart::mouseMoveEvent(QMouseEvent *event) { m_plot->takeMove(event); }
void Chart::mouseDoubleClickEvent(QMouseEvent *event) { m_plot->takeDoubleClick(event); }
void Chart::wheelEvent(QWheelEvent *event) { m_plot->takeWheel(event); }

void Chart::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that the plot reports as its own is emitted, with the position in the chart's
    // pixels.
    if (m_plot->takeRelease(event))
        emit mouseUp(event->button(), event->position());
}

} // namespace brx
