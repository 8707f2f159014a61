#include "etalon/PhotoBox.h"

#include <QBuffer>
#include <QCoreApplication>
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

// What the reader's header says of the picture, measured as the reader
// measures the memory it would take.
QString beyondLimit(QImageReader &reader)
{
    reader.setDecideFormatFromContent(true);
    const QSize natural = reader.size();
    const int limitMb = QImageReader::allocationLimit();
    if (natural.isEmpty() || limitMb <= 0)
        return {};
    const QImage::Format format = reader.imageFormat();
    const qint64 bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 line = (natural.width() * bits + 31) / 32 * 4;
    if ((line * natural.height()) >> 20 <= limitMb)
        return {};
    // At 32 bits a pixel, as photos mostly are.
    const qint64 allowed = qint64(limitMb) << 18;
    const int side = int(std::sqrt(double(allowed)));
    return QCoreApplication::translate("PhotoBox", "The photo is %1 × %2 pixels, more than this program can open: at "
                                                   "most about %3 million pixels, such as %4 × %4. Choose a smaller "
                                                   "photo for the etalon.")
        .arg(natural.width())
        .arg(natural.height())
        .arg(QString::number(double(allowed) / 1e6, 'g', 2))
        .arg(side);
}

} // namespace

QString beyondReadLimit(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return beyondLimit(reader);
}

QString beyondReadLimitOfFile(const QString &file)
{
    QImageReader reader(file);
    return beyondLimit(reader);
}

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
