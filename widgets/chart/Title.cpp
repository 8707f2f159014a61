#include "widgets/chart/Title.h"

namespace brx::chart {

QSize Title::minimumOuterSizeHint() const
{
    return laidOut().size() + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

QSize Title::maximumOuterSizeHint() const
{
    return QSize(QWIDGETSIZE_MAX, laidOut().size().height() + mMargins.top() + mMargins.bottom());
}

void Title::draw(QCPPainter *painter)
{
    // A line that fits only: a text that breaks or wraps, and paper, are
    // drawn as the library draws them.
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || mText.contains(QLatin1Char('\n'))
        || laidOut().size().width() > mRect.width()) {
        QCPTextElement::draw(painter);
        return;
    }
    const LaidText &laid = laidOut();
    painter->setFont(laid.font());
    painter->setPen(QPen(mainTextColor()));
    const QPointF at(mRect.left() + (mRect.width() - laid.size().width()) / 2.0,
                     mRect.top() + (mRect.height() - laid.size().height()) / 2.0);
    painter->drawStaticText(at, laid.text());
    mTextBoundingRect = QRect(at.toPoint(), laid.size());
}

} // namespace brx::chart
