#include "widgets/chart/Title.h"

#include <QFontMetrics>

namespace brx::chart {

const Title::Laid &Title::laidOut() const
{
    const QFont font = mainFont();
    if (!m_laid || m_laid->source != mText || m_laid->font != font) {
        const QSize size = QFontMetrics(font).boundingRect(0, 0, 0, 0, Qt::TextDontClip, mText).size();
        m_laid = Laid{mText, font, QStaticText(mText), size};
        m_laid->text.setTextFormat(Qt::PlainText);
        m_laid->text.prepare(QTransform(), font);
    }
    return *m_laid;
}

QSize Title::minimumOuterSizeHint() const
{
    return laidOut().size + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

QSize Title::maximumOuterSizeHint() const
{
    return QSize(QWIDGETSIZE_MAX, laidOut().size.height() + mMargins.top() + mMargins.bottom());
}

void Title::draw(QCPPainter *painter)
{
    // A line that fits only: a text that breaks or wraps, and paper, are
    // drawn as the library draws them.
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || mText.contains(QLatin1Char('\n'))
        || laidOut().size.width() > mRect.width()) {
        QCPTextElement::draw(painter);
        return;
    }
    const Laid &laid = laidOut();
    painter->setFont(laid.font);
    painter->setPen(QPen(mainTextColor()));
    const QPointF at(mRect.left() + (mRect.width() - laid.size.width()) / 2.0,
                     mRect.top() + (mRect.height() - laid.size.height()) / 2.0);
    painter->drawStaticText(at, laid.text);
    mTextBoundingRect = QRect(at.toPoint(), laid.size);
}

} // namespace brx::chart
