#include "widgets/chart/Ticks.h"

#include <QFontMetrics>
#include <qcustomplot.h>

#include <algorithm>

namespace brx::chart {
namespace {

class FormatTicker : public QCPAxisTicker {
public:
    FormatTicker(QCPAxis *axis, std::function<QString(double)> f, double step)
        : m_axis(axis), m_format(std::move(f)), m_step(step)
    {
    }

    QSharedPointer<QCPAxisTicker> copyFor(QCPAxis *axis) const
    {
        return QSharedPointer<QCPAxisTicker>(new FormatTicker(axis, m_format, m_step));
    }

protected:
    QString getTickLabel(double tick, const QLocale &, QChar, int) override { return m_format(tick); }
    double getTickStep(const QCPRange &range) override
    {
        return m_step > 0 ? readableStep(range) : QCPAxisTicker::getTickStep(range);
    }

private:
    double readableStep(const QCPRange &range) const
    {
        const bool horizontal = m_axis->orientation() == Qt::Horizontal;
        const QRect plot = m_axis->axisRect()->rect();
        const int length = horizontal ? plot.width() : plot.height();
        if (length <= 0 || !(range.size() > 0))
            return m_step;
        // The label of the largest magnitude, at one end of the range, is the widest.
        const QFontMetrics fm(m_axis->tickLabelFont());
        const int label = horizontal ? std::max(fm.horizontalAdvance(m_format(range.lower)),
                                                fm.horizontalAdvance(m_format(range.upper)))
                                     : fm.height();
        const double room = label + fm.height(); // a label and a gap as high as the text
        for (double decade = 1; decade < 1e12; decade *= 10)
            for (const int k : {1, 2, 4}) {
                const double step = m_step * k * decade;
                if (step / range.size() * length >= room)
                    return step;
            }
        return m_step;
    }

    QCPAxis *m_axis;
    std::function<QString(double)> m_format;
    double m_step;
};

} // namespace

void setLabelFormat(QCPAxis &axis, std::function<QString(double)> format, double step)
{
    axis.setTicker(QSharedPointer<QCPAxisTicker>(new FormatTicker(&axis, std::move(format), step)));
}

void copyTicks(const QCPAxis &from, QCPAxis &to)
{
    if (const auto *format = dynamic_cast<const FormatTicker *>(from.ticker().data()))
        to.setTicker(format->copyFor(&to));
    else
        to.setTicker(from.ticker());
}

} // namespace brx::chart
