/*
 * Gives an axis tick labels from a caller's format, with a step that stays readable.
 * setLabelFormat installs a ticker bound to that axis, which the library asks for ticks at each
 * replot. The ticker widens the step until labels fit the axis length, and keeps the last ticks
 * and labels for reuse while nothing in its key changes. copyTicks gives another axis its own copy
 * of such a ticker, so the step is measured on that axis's length.
 */
#include "widgets/chart/Ticks.h"

#include <QFontMetrics>
#include <qcustomplot.h>

#include <algorithm>
#include <optional>

namespace brx::chart {
namespace {

class FormatTicker : public QCPAxisTicker {
public:
    FormatTicker(QCPAxis *axis, std::function<QString(double)> f, double step)
        : m_axis(axis), m_format(std::move(f)), m_step(step)
    {
    }

    // A new ticker bound to the other axis, with the same format and step; its cache starts empty.
    QSharedPointer<QCPAxisTicker> copyFor(QCPAxis *axis) const
    {
        return QSharedPointer<QCPAxisTicker>(new FormatTicker(axis, m_format, m_step));
    }

    // The ticks and labels of the last range, given again while nothing they
    // depend on changed: a scope replots fifty times a second over the same
    // time axis, and working the labels out anew each time cost more than
    // drawing them.
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override
    {
        const QRect plot = m_axis->axisRect()->rect();
        // The key holds everything the result depends on: the range ends, the axis length in
        // pixels, the font, locale, format char and precision, and which outputs were asked for.
        // Results cached for one kind of call are therefore never handed to another.
        Key key{range.lower,
                range.upper,
                m_axis->orientation() == Qt::Horizontal ? plot.width() : plot.height(),
                m_axis->tickLabelFont(),
                locale,
                formatChar,
                precision,
                subTicks != nullptr,
                tickLabels != nullptr};
        if (!m_last || !(m_last->key == key)) {
            QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
            m_last = Last{std::move(key), ticks, subTicks ? *subTicks : QVector<double>(),
                          tickLabels ? *tickLabels : QVector<QString>()};
            return;
        }
        ticks = m_last->ticks;
        if (subTicks)
            *subTicks = m_last->subTicks;
        if (tickLabels)
            *tickLabels = m_last->labels;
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
        // An axis not yet laid out, or an empty or NaN range, falls back to the base step.
        if (length <= 0 || !(range.size() > 0))
            return m_step;
        // The label of the largest magnitude, at one end of the range, is the widest.
        const QFontMetrics fm(m_axis->tickLabelFont());
        const int label = horizontal ? std::max(fm.horizontalAdvance(m_format(range.lower)),
                                                fm.horizontalAdvance(m_format(range.upper)))
                                     : fm.height();
        const double room = label + fm.height(); // a label and a gap as high as the text
        // Tries 1, 2, 4, 10, 20, 40 … times the step until one step spans at least room pixels.
        // For example, with step 1, a range of 100 over 400 pixels and room 30: 1 gives 4 pixels,
        // 2 gives 8, 4 gives 16, and 10 gives 40, so the step is 10.
        for (double decade = 1; decade < 1e12; decade *= 10)
            for (const int k : {1, 2, 4}) {
                const double step = m_step * k * decade;
                if (step / range.size() * length >= room)
                    return step;
            }
        return m_step;
    }

    struct Key {
        double lower, upper;
        int length;
        QFont font;
        QLocale locale;
        QChar formatChar;
        int precision;
        bool subTicks, labels;
        bool operator==(const Key &) const = default;
    };
    struct Last {
        Key key;
        QVector<double> ticks, subTicks;
        QVector<QString> labels;
    };

    QCPAxis *m_axis;
    std::function<QString(double)> m_format;
    double m_step;
    std::optional<Last> m_last;
};

} // namespace

void setLabelFormat(QCPAxis &axis, std::function<QString(double)> format, double step)
{
    axis.setTicker(QSharedPointer<QCPAxisTicker>(new FormatTicker(&axis, std::move(format), step)));
}

void copyTicks(const QCPAxis &from, QCPAxis &to)
{
    // Only this ticker is copied per axis, since it measures the axis it holds; any other ticker
    // is shared between the two axes.
    if (const auto *format = dynamic_cast<const FormatTicker *>(from.ticker().data()))
        to.setTicker(format->copyFor(&to));
    else
        to.setTicker(from.ticker());
}

} // namespace brx::chart
