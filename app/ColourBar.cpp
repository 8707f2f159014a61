#include "app/ColourBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace brx {

ColourBar::ColourBar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ColourBar::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_colour);
    // Half a pixel in, so the one-pixel outline lies on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(r.height() / 2, 3.0);
    p.drawRoundedRect(r, radius, radius);
}

void ColourBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The press grabbed the mouse: a release after dragging off the bar does not count.
    if (rect().contains(event->position().toPoint()))
        emit released(event->button());
    QWidget::mouseReleaseEvent(event);
}

} // namespace brx
