#include "etalon/PhotoBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace brx {

QRect fitCentred(QSize picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

namespace {

QImage readFrom(QImageReader &reader, QSize box, qreal dpr)
{
    reader.setDecideFormatFromContent(true);
    if (!box.isEmpty()) {
        const QSize natural = reader.size();
        const QSize wanted = PhotoBox::decodeSize(natural, box, dpr);
        if (natural.isValid() && wanted != natural)
            reader.setScaledSize(wanted);
    }
    return reader.read();
}

} // namespace

QImage readPicture(const QString &file, QSize box, qreal dpr)
{
    QImageReader reader(file);
    return readFrom(reader, box, dpr);
}

QImage readPictureData(const QByteArray &bytes, QSize box, qreal dpr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, box, dpr);
}

PhotoBox::PhotoBox(QWidget *parent) : QWidget(parent) {}

void PhotoBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_shown = QImage();
    update();
}

void PhotoBox::clear()
{
    m_picture = QImage();
    m_shown = QImage();
    update();
}

QRect PhotoBox::pictureRect() const { return fitCentred(m_picture.size(), rect()); }

QSize PhotoBox::decodeSize(QSize natural, QSize box, qreal dpr)
{
    if (natural.isEmpty() || box.isEmpty())
        return natural;
    const qint64 w = qint64(std::ceil(box.width() * dpr)), h = qint64(std::ceil(box.height() * dpr));
    const qint64 nw = natural.width(), nh = natural.height();
    if (w >= nw || h >= nh)
        return natural; // a box this large needs every pixel there is
    // Covering the box in both directions leaves the painter a downscale only;
    // whole numbers, rounded up, so the picture never falls a pixel short.
    if (w * nh >= h * nw)
        return QSize(int(w), int((nh * w + nw - 1) / nw));
    return QSize(int((nw * h + nh - 1) / nh), int(h));
}

void PhotoBox::setEmptyHint(const QString &hint)
{
    m_hint = hint;
    update();
}

void PhotoBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull()) {
        if (m_hint.isEmpty())
            return;
        // Where a photo would be, and how to put one there.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Active, QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Active, QPalette::PlaceholderText));
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_hint);
        return;
    }
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    // The painter's own scaling samples only nearby pixels and turns a reduced
    // photo grainy; a smooth copy at the drawn size, made once, looks right.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qRound(target.width() * dpr), qRound(target.height() * dpr));
    if (m_shown.size() != pixels) {
        m_shown = m_picture.size() == pixels
                      ? m_picture
                      : m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shown.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    p.drawImage(target, m_shown);
}

void PhotoBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        emit mouseUp(event->button());
    event->accept();
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

} // namespace brx
