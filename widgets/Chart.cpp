#include "widgets/Chart.h"

namespace brx {

ChartSeries::ChartSeries(QCustomPlot *plot, Kind kind, const QString &name) : m_kind(kind)
{
    if (kind == Kind::FastLine) {
        auto *g = new QCPGraph(plot->xAxis, plot->yAxis);
        g->setAdaptiveSampling(true);
        m_plottable = g;
    } else {
        // A curve keeps its points in the order added, which marked points need.
        auto *c = new QCPCurve(plot->xAxis, plot->yAxis);
        c->setLineStyle(QCPCurve::lsNone);
        c->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
        m_plottable = c;
    }
    m_plottable->setObjectName(name);
    m_plottable->setName(name);
}

QString ChartSeries::name() const { return m_plottable->objectName(); }

void ChartSeries::setColor(const QColor &c)
{
    QPen pen = m_plottable->pen();
    pen.setColor(c);
    m_plottable->setPen(pen);
    if (m_kind == Kind::Point) {
        auto *curve = static_cast<QCPCurve *>(m_plottable);
        QCPScatterStyle s = curve->scatterStyle();
        s.setPen(QPen(c));
        s.setBrush(c);
        curve->setScatterStyle(s);
    }
}

QColor ChartSeries::color() const { return m_plottable->pen().color(); }
void ChartSeries::setTitle(const QString &t) { m_plottable->setName(t); }
QString ChartSeries::title() const { return m_plottable->name(); }
void ChartSeries::setVisible(bool on) { m_plottable->setVisible(on); }
bool ChartSeries::isVisible() const { return m_plottable->visible(); }

int ChartSeries::count() const { return m_plottable->interface1D()->dataCount(); }
double ChartSeries::x(int i) const { return m_plottable->interface1D()->dataMainKey(i); }
double ChartSeries::y(int i) const { return m_plottable->interface1D()->dataMainValue(i); }

void ChartSeries::clear()
{
    if (m_kind == Kind::FastLine)
        static_cast<QCPGraph *>(m_plottable)->data()->clear();
    else
        static_cast<QCPCurve *>(m_plottable)->data()->clear();
}

void ChartSeries::setPoints(const QVector<double> &xs, const QVector<double> &ys)
{
    if (m_kind == Kind::FastLine) {
        static_cast<QCPGraph *>(m_plottable)->setData(xs, ys);
    } else {
        QVector<double> t(xs.size());
        for (int i = 0; i < t.size(); ++i)
            t[i] = i;
        static_cast<QCPCurve *>(m_plottable)->setData(t, xs, ys, true);
    }
}

void ChartSeries::addPoint(double x, double y)
{
    if (m_kind == Kind::FastLine) {
        static_cast<QCPGraph *>(m_plottable)->addData(x, y);
    } else {
        auto *c = static_cast<QCPCurve *>(m_plottable);
        const double t = c->data()->isEmpty() ? 0.0 : (c->data()->constEnd() - 1)->t + 1.0;
        c->addData(t, x, y);
    }
}

void ChartSeries::removeLast()
{
    if (count() == 0)
        return;
    // Each container sorts by its own key (time for lines, insertion order for points).
    if (m_kind == Kind::FastLine) {
        auto d = static_cast<QCPGraph *>(m_plottable)->data();
        d->remove((d->constEnd() - 1)->sortKey());
    } else {
        auto d = static_cast<QCPCurve *>(m_plottable)->data();
        d->remove((d->constEnd() - 1)->sortKey());
    }
}

void ChartSeries::assignFrom(const ChartSeries &other)
{
    m_plottable->setPen(other.m_plottable->pen());
    m_plottable->setVisible(other.m_plottable->visible());
    QVector<double> xs, ys;
    for (int i = 0; i < other.count(); ++i) {
        xs.push_back(other.x(i));
        ys.push_back(other.y(i));
    }
    setPoints(xs, ys);
}

Chart::Chart(QWidget *parent) : QCustomPlot(parent) {}

Chart::~Chart() { qDeleteAll(m_series); }

ChartSeries *Chart::addSeries(ChartSeries::Kind kind, const QString &name)
{
    auto *s = new ChartSeries(this, kind, name);
    m_series.push_back(s);
    return s;
}

ChartSeries *Chart::seriesByName(const QString &name) const
{
    for (auto *s : m_series)
        if (s->name() == name)
            return s;
    return nullptr;
}

void Chart::assignSettings(const Chart &o)
{
    setBackground(o.background());
    for (auto pair : {std::pair{xAxis, o.xAxis}, std::pair{yAxis, o.yAxis}, std::pair{xAxis2, o.xAxis2},
                      std::pair{yAxis2, o.yAxis2}}) {
        QCPAxis *to = pair.first;
        const QCPAxis *from = pair.second;
        to->setVisible(from->visible());
        to->setRange(from->range());
        to->setLabel(from->label());
        to->setLabelFont(from->labelFont());
        to->setTickLabelFont(from->tickLabelFont());
        to->setNumberFormat(from->numberFormat());
        to->setNumberPrecision(from->numberPrecision());
        to->setBasePen(from->basePen());
        to->grid()->setVisible(from->grid()->visible());
        to->grid()->setPen(from->grid()->pen());
    }
    legend->setVisible(o.legend->visible());
    legend->setFont(o.legend->font());
    if (o.plotLayout()->elementCount() > 0 && plotLayout()->elementCount() > 0) {
        // Titles live in extra layout rows; copy the text of a title row when there is one.
        if (auto *title = qobject_cast<QCPTextElement *>(o.plotLayout()->element(0, 0))) {
            auto *mine = qobject_cast<QCPTextElement *>(plotLayout()->element(0, 0));
            if (!mine) {
                plotLayout()->insertRow(0);
                mine = new QCPTextElement(this, title->text(), title->font());
                plotLayout()->addElement(0, 0, mine);
            } else {
                mine->setText(title->text());
                mine->setFont(title->font());
            }
        }
    }
}

QColor colorFromValue(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
int valueFromColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

} // namespace brx
